import{c as r,s as e}from"./flowDiagram-23GEKE2U-DoqGQ_r_.js";import{_ as a}from"./mermaid.core--s9GNR5q.js";import"./chunk-5VM5RSS4-CpIqdX1w.js";import"./chunk-XXDRQBXY-nKZ350Co.js";import"./chunk-VR4S4FIN-Dskrm3v2.js";import"./chunk-32BRIVSS-CBoOqqEO.js";import"./channel-Dj6ELxT2.js";import"./index-B8Es7QIc.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
