import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dqa9sPxi.js";import{_ as a}from"./mermaid.core-DKLzKbGL.js";import"./chunk-5VM5RSS4-0FZIoyB8.js";import"./chunk-XXDRQBXY-Bxk6UESK.js";import"./chunk-VR4S4FIN-CpF5gJcG.js";import"./chunk-32BRIVSS-BNw89TLp.js";import"./channel-rkystm-c.js";import"./index-DZd0kEbu.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
