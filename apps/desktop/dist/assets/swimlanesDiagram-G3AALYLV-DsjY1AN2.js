import{c as r,s as e}from"./flowDiagram-23GEKE2U-D3z7HCij.js";import{_ as a}from"./mermaid.core-CwUpzlm7.js";import"./chunk-5VM5RSS4-D9C9vPh6.js";import"./chunk-XXDRQBXY-uQxLUFRO.js";import"./chunk-VR4S4FIN-Cxj1Usa8.js";import"./chunk-32BRIVSS-DLbZJ3VZ.js";import"./channel-BZHRu6ff.js";import"./index-BNEKGax7.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
