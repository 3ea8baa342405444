<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-5VM5RSS4-otaQ1I77.js
<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-5VM5RSS4-BUtR4iCT.js
import{_ as e}from"./mermaid.core-CsWFt1f-.js";var l=e(()=>`
========
import{_ as e}from"./mermaid.core-k0YVzs_o.js";var l=e(()=>`
>>>>>>>> a11y:apps/desktop/dist/assets/chunk-5VM5RSS4-otaQ1I77.js
========
import{_ as e}from"./mermaid.core-D2p43mai.js";var l=e(()=>`
>>>>>>>> room-model:apps/desktop/dist/assets/chunk-5VM5RSS4-Oru8-5Mj.js
  /* Font Awesome icon styling - consolidated */
  .label-icon {
    display: inline-block;
    height: 1em;
    overflow: visible;
    vertical-align: -0.125em;
  }
  
  .node .label-icon path {
    fill: currentColor;
    stroke: revert;
    stroke-width: revert;
  }
`,"getIconStyles");export{l as g};
