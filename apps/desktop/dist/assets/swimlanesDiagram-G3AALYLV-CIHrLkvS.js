import{c as r,s as e}from"./flowDiagram-23GEKE2U-DNlzs5YS.js";import{_ as a}from"./mermaid.core-Lhtcf3dD.js";import"./chunk-5VM5RSS4-DY2L1dQF.js";import"./chunk-XXDRQBXY-CdfXk0ug.js";import"./chunk-VR4S4FIN-BeZ0979h.js";import"./chunk-32BRIVSS-y8qjiF4y.js";import"./channel-BMFHZc1w.js";import"./index-D9bo96iE.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
