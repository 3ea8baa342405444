import{c as r,s as e}from"./flowDiagram-23GEKE2U-DVnhl-as.js";import{_ as a}from"./mermaid.core-DfUI5RbL.js";import"./chunk-5VM5RSS4-PJD5QNMw.js";import"./chunk-XXDRQBXY-CgGXcPtc.js";import"./chunk-VR4S4FIN-BRp3z1jU.js";import"./chunk-32BRIVSS-axU4ePmm.js";import"./channel-P717Ku6V.js";import"./index-H0FzQeoU.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
