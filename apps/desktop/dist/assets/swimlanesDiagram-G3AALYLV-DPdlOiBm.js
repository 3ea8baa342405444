import{c as r,s as e}from"./flowDiagram-23GEKE2U-EjKg9j29.js";import{_ as a}from"./mermaid.core-BvWXMQ-o.js";import"./chunk-5VM5RSS4-BQVfefsa.js";import"./chunk-XXDRQBXY-D_VU06I1.js";import"./chunk-VR4S4FIN-E3Gk93tG.js";import"./chunk-32BRIVSS-BeBc2SGo.js";import"./channel-kh_pzrbR.js";import"./index-DDGSLTgX.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
