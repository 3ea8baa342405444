import{c as r,s as e}from"./flowDiagram-23GEKE2U-YFZn_gfm.js";import{_ as a}from"./mermaid.core-j432dI9O.js";import"./chunk-5VM5RSS4--GOtPVgF.js";import"./chunk-XXDRQBXY-CJe9iwuC.js";import"./chunk-VR4S4FIN-D9psMKkZ.js";import"./chunk-32BRIVSS-Cq2YKAu3.js";import"./channel-yz3qtyA5.js";import"./index-C1RphYrO.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
