import{c as r,s as e}from"./flowDiagram-23GEKE2U-CD3soYiY.js";import{_ as a}from"./mermaid.core-CfacYq_d.js";import"./chunk-5VM5RSS4-dSd1Y9VE.js";import"./chunk-XXDRQBXY-DOWeWZGA.js";import"./chunk-VR4S4FIN-CUQAssz6.js";import"./chunk-32BRIVSS-8Un3QAaR.js";import"./channel-DbgbKDCz.js";import"./index-U8AWJNx_.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
