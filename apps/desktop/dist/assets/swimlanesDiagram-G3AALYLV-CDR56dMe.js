import{c as r,s as e}from"./flowDiagram-23GEKE2U-D-mAxkav.js";import{_ as a}from"./mermaid.core-BwvkjO9p.js";import"./chunk-5VM5RSS4-CO2m7o2L.js";import"./chunk-XXDRQBXY-Bebwz-8n.js";import"./chunk-VR4S4FIN-RDSZ1Tf2.js";import"./chunk-32BRIVSS-BXQSIz2a.js";import"./channel-C_wknpHT.js";import"./index-D0dZia5U.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
