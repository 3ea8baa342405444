import{c as r,s as e}from"./flowDiagram-23GEKE2U-DC2tgnc1.js";import{_ as a}from"./mermaid.core-BTXmDU-V.js";import"./chunk-5VM5RSS4-UAR7nkBR.js";import"./chunk-XXDRQBXY-DEVUmLNo.js";import"./chunk-VR4S4FIN-ozevWozO.js";import"./chunk-32BRIVSS-B7ikhF0o.js";import"./channel-CIjX_nrp.js";import"./index-B_3NVO1S.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
