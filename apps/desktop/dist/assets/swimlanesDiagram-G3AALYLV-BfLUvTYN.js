import{c as r,s as e}from"./flowDiagram-23GEKE2U-ByoKHNbK.js";import{_ as a}from"./mermaid.core-taJXg7PM.js";import"./chunk-5VM5RSS4-CIZvtcFq.js";import"./chunk-XXDRQBXY-DxNMfWg8.js";import"./chunk-VR4S4FIN-DhozsoxM.js";import"./chunk-32BRIVSS-BMsu_MVQ.js";import"./channel-imeLCY9_.js";import"./index-BLJsUhSC.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
