import{c as r,s as e}from"./flowDiagram-23GEKE2U-DJOAM9oO.js";import{_ as a}from"./mermaid.core-DcQJsvG_.js";import"./chunk-5VM5RSS4-CpfrFkg9.js";import"./chunk-XXDRQBXY-QuNU8W_O.js";import"./chunk-VR4S4FIN-BClvKApA.js";import"./chunk-32BRIVSS-D4hKBTbB.js";import"./channel-BvPDAQLT.js";import"./index-C2nScnHH.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
