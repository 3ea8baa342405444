import{c as r,s as e}from"./flowDiagram-23GEKE2U-DvPeu_q_.js";import{_ as a}from"./mermaid.core-DaRoE-cD.js";import"./chunk-5VM5RSS4-Ch1QBWs8.js";import"./chunk-XXDRQBXY-D-JlJ28N.js";import"./chunk-VR4S4FIN-DTPaNb9S.js";import"./chunk-32BRIVSS-CgCOAE5B.js";import"./channel-CEsCdQJ6.js";import"./index-BMl2AL73.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
