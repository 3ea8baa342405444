import{c as r,s as e}from"./flowDiagram-23GEKE2U-5U8adq4e.js";import{_ as a}from"./mermaid.core-DFr7xw5D.js";import"./chunk-5VM5RSS4-CwlDGR1h.js";import"./chunk-XXDRQBXY-CVIndlRV.js";import"./chunk-VR4S4FIN-mleh2kIV.js";import"./chunk-32BRIVSS-BA2HH4L7.js";import"./channel-1rge7C_p.js";import"./index-Dnaq1nYv.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
