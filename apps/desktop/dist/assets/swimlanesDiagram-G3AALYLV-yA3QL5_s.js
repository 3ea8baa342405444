import{c as r,s as e}from"./flowDiagram-23GEKE2U-87CBxVqN.js";import{_ as a}from"./mermaid.core-CBmt4jX-.js";import"./chunk-5VM5RSS4-CVt-fyeZ.js";import"./chunk-XXDRQBXY-BwNJ_3yA.js";import"./chunk-VR4S4FIN-Dpl9CMOe.js";import"./chunk-32BRIVSS-HCtQklXW.js";import"./channel-BM9Q9Qcr.js";import"./index-Cc5MEObB.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
