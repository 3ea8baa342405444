import{c as r,s as e}from"./flowDiagram-23GEKE2U-4Hj2Pv2a.js";import{_ as a}from"./mermaid.core-DPERptij.js";import"./chunk-5VM5RSS4-CbtgX56r.js";import"./chunk-XXDRQBXY-CnEF1d7U.js";import"./chunk-VR4S4FIN-BPxku9Qm.js";import"./chunk-32BRIVSS-D9NHTAbY.js";import"./channel-BK1msiV7.js";import"./index-q2iglHnN.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
