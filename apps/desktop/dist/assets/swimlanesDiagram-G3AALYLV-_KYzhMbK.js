import{c as r,s as e}from"./flowDiagram-23GEKE2U-7SPmFmu9.js";import{_ as a}from"./mermaid.core-B2TFDtL_.js";import"./chunk-5VM5RSS4-C38Y-K_r.js";import"./chunk-XXDRQBXY-iYYTin83.js";import"./chunk-VR4S4FIN-BPlHYVC9.js";import"./chunk-32BRIVSS-aOxEHj4J.js";import"./channel-2hKEzVKn.js";import"./index-DBpX75k0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
