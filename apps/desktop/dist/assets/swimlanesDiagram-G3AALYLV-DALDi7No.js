import{c as r,s as e}from"./flowDiagram-23GEKE2U-BNPadTal.js";import{_ as a}from"./mermaid.core-CjWKEmku.js";import"./chunk-5VM5RSS4-Dd8KSvSY.js";import"./chunk-XXDRQBXY-D9bXrpCl.js";import"./chunk-VR4S4FIN-SAx847Zf.js";import"./chunk-32BRIVSS-DVX-pADG.js";import"./channel-B7FLw9Ay.js";import"./index-C7Hd_r1l.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
