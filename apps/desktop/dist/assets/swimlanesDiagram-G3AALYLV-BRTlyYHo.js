import{c as r,s as e}from"./flowDiagram-23GEKE2U-CKe1azWO.js";import{_ as a}from"./mermaid.core-DgpGlVSX.js";import"./chunk-5VM5RSS4-Dci3BlCf.js";import"./chunk-XXDRQBXY-FCHE5ycp.js";import"./chunk-VR4S4FIN-CAd_D4N1.js";import"./chunk-32BRIVSS-Dm4c5Cdm.js";import"./channel-DrzpHDvW.js";import"./index-BOtX1mD0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
