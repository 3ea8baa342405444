import{c as r,s as e}from"./flowDiagram-23GEKE2U-B5Szv7mm.js";import{_ as a}from"./mermaid.core-DOztDd7-.js";import"./chunk-5VM5RSS4-DpVmV4l9.js";import"./chunk-XXDRQBXY-CYsv1ZTg.js";import"./chunk-VR4S4FIN-YBVlFHqR.js";import"./chunk-32BRIVSS-B_xSku-e.js";import"./channel-Bk6l4gIQ.js";import"./index-7i-WVN2T.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
