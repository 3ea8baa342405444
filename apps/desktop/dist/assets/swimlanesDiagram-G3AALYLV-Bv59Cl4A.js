import{c as r,s as e}from"./flowDiagram-23GEKE2U-BqhUk8eM.js";import{_ as a}from"./mermaid.core-DcAB-wG2.js";import"./chunk-5VM5RSS4-DaXrfqoU.js";import"./chunk-XXDRQBXY-emJbXLfM.js";import"./chunk-VR4S4FIN-Cro5VyHT.js";import"./chunk-32BRIVSS-vJTsBuOv.js";import"./channel-DF3AERbD.js";import"./index-BOhBP5G8.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
