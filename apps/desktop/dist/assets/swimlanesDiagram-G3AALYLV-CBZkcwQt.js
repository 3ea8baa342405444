import{c as r,s as e}from"./flowDiagram-23GEKE2U-CpxZ-srJ.js";import{_ as a}from"./mermaid.core-D9MjpFuK.js";import"./chunk-5VM5RSS4-BgRiC5mF.js";import"./chunk-XXDRQBXY-oi45dlVe.js";import"./chunk-VR4S4FIN-CTH6worT.js";import"./chunk-32BRIVSS-Btmfh8a0.js";import"./channel-BU08zoyZ.js";import"./index-DMA2NOtQ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
