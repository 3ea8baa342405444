import{c as r,s as e}from"./flowDiagram-23GEKE2U-ytAJ_jLF.js";import{_ as a}from"./mermaid.core-DbOHBU4q.js";import"./chunk-5VM5RSS4-BbMt3pYl.js";import"./chunk-XXDRQBXY-Cjc0g76i.js";import"./chunk-VR4S4FIN-T-fsoUZ0.js";import"./chunk-32BRIVSS-DzbKlshO.js";import"./channel-5Xq4M5mD.js";import"./index-qy24SzZ0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
