import{c as r,s as e}from"./flowDiagram-23GEKE2U-CcC_fHnB.js";import{_ as a}from"./mermaid.core-BhF__fBL.js";import"./chunk-5VM5RSS4-DNfF_lcb.js";import"./chunk-XXDRQBXY-CP2blSyD.js";import"./chunk-VR4S4FIN-C42h32RA.js";import"./chunk-32BRIVSS-DMZ96Qct.js";import"./channel-YmeS6SaT.js";import"./index-2PO0XUzg.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
