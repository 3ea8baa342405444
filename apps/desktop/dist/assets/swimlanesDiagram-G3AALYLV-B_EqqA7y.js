import{c as r,s as e}from"./flowDiagram-23GEKE2U-CFTervmD.js";import{_ as a}from"./mermaid.core-CKrvIOnG.js";import"./chunk-5VM5RSS4-DtvOcjh4.js";import"./chunk-XXDRQBXY-BvUKTUPz.js";import"./chunk-VR4S4FIN-CQIhcgyH.js";import"./chunk-32BRIVSS-Di77WMax.js";import"./channel-D3zMra1n.js";import"./index-DYaom0hr.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
