import{c as r,s as e}from"./flowDiagram-23GEKE2U-D03aTw1t.js";import{_ as a}from"./mermaid.core-D94sXyZZ.js";import"./chunk-5VM5RSS4-DHWtqXh7.js";import"./chunk-XXDRQBXY-ClzvjHhP.js";import"./chunk-VR4S4FIN-BCZ_Tl-E.js";import"./chunk-32BRIVSS-64L79Obv.js";import"./channel-Cwr5Tbvd.js";import"./index-BSUkKI4T.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
