import{c as r,s as e}from"./flowDiagram-23GEKE2U-CPgQoOfN.js";import{_ as a}from"./mermaid.core-B6vlrg54.js";import"./chunk-5VM5RSS4-D0X1GC8K.js";import"./chunk-XXDRQBXY-BNiMt3PE.js";import"./chunk-VR4S4FIN-C4hoL-O_.js";import"./chunk-32BRIVSS-DQBO0nOw.js";import"./channel-Uc1dMA6C.js";import"./index-CZSuFi_l.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
