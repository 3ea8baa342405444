import{c as r,s as e}from"./flowDiagram-23GEKE2U-BScFPHe7.js";import{_ as a}from"./mermaid.core-CsWFt1f-.js";import"./chunk-5VM5RSS4-BUtR4iCT.js";import"./chunk-XXDRQBXY-bu0RWS3I.js";import"./chunk-VR4S4FIN-Dm8njWLY.js";import"./chunk-32BRIVSS-DUpeE46_.js";import"./channel-DWnHsFjB.js";import"./index-CM_MqVXp.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
