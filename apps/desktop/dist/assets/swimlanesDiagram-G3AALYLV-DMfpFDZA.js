import{c as r,s as e}from"./flowDiagram-23GEKE2U-CKodndzU.js";import{_ as a}from"./mermaid.core-00QfJbFd.js";import"./chunk-5VM5RSS4-D_uT4i_T.js";import"./chunk-XXDRQBXY-VV59Oq1g.js";import"./chunk-VR4S4FIN-C5Y4942D.js";import"./chunk-32BRIVSS-Csx7WSHH.js";import"./channel-Dt-yC9PK.js";import"./index-Bd3AUgUZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
