import{c as r,s as e}from"./flowDiagram-23GEKE2U-DceLqsty.js";import{_ as a}from"./mermaid.core-DKUZbMzZ.js";import"./chunk-5VM5RSS4-CVHu9K3g.js";import"./chunk-XXDRQBXY-CQXkSbHa.js";import"./chunk-VR4S4FIN-7Zr6q7fc.js";import"./chunk-32BRIVSS-iFxYxB79.js";import"./channel-DisIjCNk.js";import"./index-EYBPkoHD.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
