import{c as r,s as e}from"./flowDiagram-23GEKE2U-CeX9DlC_.js";import{_ as a}from"./mermaid.core-BKclgICs.js";import"./chunk-5VM5RSS4-CwUlepYZ.js";import"./chunk-XXDRQBXY-UV2bJdLZ.js";import"./chunk-VR4S4FIN-DVf1wa80.js";import"./chunk-32BRIVSS-BlCaw-cz.js";import"./channel-1PywxCmH.js";import"./index-D1ra8Gll.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
