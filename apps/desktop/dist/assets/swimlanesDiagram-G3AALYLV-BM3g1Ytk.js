import{c as r,s as e}from"./flowDiagram-23GEKE2U-CuRSeERx.js";import{_ as a}from"./mermaid.core-hGuKe98N.js";import"./chunk-5VM5RSS4-Dyi2f5oN.js";import"./chunk-XXDRQBXY-CkxevBko.js";import"./chunk-VR4S4FIN-Cu7ZkYsZ.js";import"./chunk-32BRIVSS-C_-LU0A6.js";import"./channel-BcHaiZuC.js";import"./index-BfSTSMRi.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
