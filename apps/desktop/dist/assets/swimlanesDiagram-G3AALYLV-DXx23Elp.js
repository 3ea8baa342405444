import{c as r,s as e}from"./flowDiagram-23GEKE2U-9nphaNU8.js";import{_ as a}from"./mermaid.core-7Oxv1dIx.js";import"./chunk-5VM5RSS4-Cqp6s73Q.js";import"./chunk-XXDRQBXY-DbnYw9yf.js";import"./chunk-VR4S4FIN-d-hNV7wc.js";import"./chunk-32BRIVSS-Dpfhncx5.js";import"./channel-CSK6N0Hd.js";import"./index-FskFfhQs.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
