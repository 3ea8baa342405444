import{c as r,s as e}from"./flowDiagram-23GEKE2U-CTG-W9l1.js";import{_ as a}from"./mermaid.core-BPMa1lCU.js";import"./chunk-5VM5RSS4-JUl2I9Ts.js";import"./chunk-XXDRQBXY-x70O-a50.js";import"./chunk-VR4S4FIN-ChYmAlvq.js";import"./chunk-32BRIVSS-D-Y7EMtc.js";import"./channel-uk1FNAOK.js";import"./index-BiBFxmq6.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
