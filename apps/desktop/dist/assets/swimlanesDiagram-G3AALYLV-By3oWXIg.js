import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cabl3X1q.js";import{_ as a}from"./mermaid.core-vJ_Qy55J.js";import"./chunk-5VM5RSS4-DiHNKnhF.js";import"./chunk-XXDRQBXY-BKIE9jxI.js";import"./chunk-VR4S4FIN-A-_GyKgV.js";import"./chunk-32BRIVSS-D17gXUjM.js";import"./channel-DwViYz53.js";import"./index-CK69g6Lt.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
