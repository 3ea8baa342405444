import{c as r,s as e}from"./flowDiagram-23GEKE2U-CvGGoGAf.js";import{_ as a}from"./mermaid.core-D4HdZNP1.js";import"./chunk-5VM5RSS4-ChpXJlmt.js";import"./chunk-XXDRQBXY-DID4SSDy.js";import"./chunk-VR4S4FIN-CD3sr8Gp.js";import"./chunk-32BRIVSS-BvI8-VCH.js";import"./channel-BR37mcKX.js";import"./index-DKuB6eZl.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
