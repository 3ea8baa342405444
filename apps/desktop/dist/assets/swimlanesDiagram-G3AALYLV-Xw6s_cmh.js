import{c as r,s as e}from"./flowDiagram-23GEKE2U-BnLlreDv.js";import{_ as a}from"./mermaid.core-DXLZOVCs.js";import"./chunk-5VM5RSS4-CKWj2tll.js";import"./chunk-XXDRQBXY-09T9VNoE.js";import"./chunk-VR4S4FIN-B-2cscHV.js";import"./chunk-32BRIVSS-BR-5AHHz.js";import"./channel--Q1IDtqL.js";import"./index-DkwYt2g-.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
