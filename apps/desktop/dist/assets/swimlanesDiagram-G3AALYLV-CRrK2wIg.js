import{c as r,s as e}from"./flowDiagram-23GEKE2U-CNVD3xn6.js";import{_ as a}from"./mermaid.core-BdMqmOlq.js";import"./chunk-5VM5RSS4-BR2nKAkN.js";import"./chunk-XXDRQBXY-CpO7SyCP.js";import"./chunk-VR4S4FIN-Dwm7nxhz.js";import"./chunk-32BRIVSS-sy7CDx7X.js";import"./channel-B5-b9IBf.js";import"./index-ncle6QT2.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
