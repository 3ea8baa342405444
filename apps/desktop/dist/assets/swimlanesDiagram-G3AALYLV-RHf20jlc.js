import{c as r,s as e}from"./flowDiagram-23GEKE2U-C632gu9A.js";import{_ as a}from"./mermaid.core-CXVLoMyC.js";import"./chunk-5VM5RSS4-1tb3WqRM.js";import"./chunk-XXDRQBXY-DqHB7wqF.js";import"./chunk-VR4S4FIN-DSYcG_B3.js";import"./chunk-32BRIVSS-BeyC5dUN.js";import"./channel-qkpZlTOb.js";import"./index-B4-HEy7N.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
