import{c as r,s as e}from"./flowDiagram-23GEKE2U-BO4sGldb.js";import{_ as a}from"./mermaid.core-CjMiGEUn.js";import"./chunk-5VM5RSS4-Ks7RYXj_.js";import"./chunk-XXDRQBXY-Ci363Apr.js";import"./chunk-VR4S4FIN-DHZqTXqB.js";import"./chunk-32BRIVSS-B0m3yIv2.js";import"./channel-vGj3O5qQ.js";import"./index-EX0WD3KK.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
