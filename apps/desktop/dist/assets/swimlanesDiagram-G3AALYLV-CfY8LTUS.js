import{c as r,s as e}from"./flowDiagram-23GEKE2U-aNumgGXe.js";import{_ as a}from"./mermaid.core-M00o9_Ua.js";import"./chunk-5VM5RSS4-BW8QPzHo.js";import"./chunk-XXDRQBXY-BlZnQnEQ.js";import"./chunk-VR4S4FIN-2YrQY2n8.js";import"./chunk-32BRIVSS-CtckGeyd.js";import"./channel-C9twShJX.js";import"./index-Cd3b0jy5.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
