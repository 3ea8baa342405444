import{c as r,s as e}from"./flowDiagram-23GEKE2U-CkbZOYbf.js";import{_ as a}from"./mermaid.core-BUuZ6Ox_.js";import"./chunk-5VM5RSS4-Cizhie5V.js";import"./chunk-XXDRQBXY-m-FkbfsH.js";import"./chunk-VR4S4FIN-Cs6Ojv91.js";import"./chunk-32BRIVSS-79b_V2Ef.js";import"./channel-BZ3Z4UhH.js";import"./index-Cu2KC1Jb.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
