import{c as r,s as e}from"./flowDiagram-23GEKE2U-D_wNAox3.js";import{_ as a}from"./mermaid.core-BMe4oUCQ.js";import"./chunk-5VM5RSS4-CFt330uW.js";import"./chunk-XXDRQBXY-CWrkhJ15.js";import"./chunk-VR4S4FIN-a_P4q0S7.js";import"./chunk-32BRIVSS-19RsysTW.js";import"./channel-fF2bX8e3.js";import"./index-CYIdyv_E.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
