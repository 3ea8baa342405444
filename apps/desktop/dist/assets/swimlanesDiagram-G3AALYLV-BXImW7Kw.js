import{c as r,s as e}from"./flowDiagram-23GEKE2U-BSm5fbrL.js";import{_ as a}from"./mermaid.core-OEVgjrLH.js";import"./chunk-5VM5RSS4-DW6ZAR9c.js";import"./chunk-XXDRQBXY-CBDjlQek.js";import"./chunk-VR4S4FIN-C0liodPr.js";import"./chunk-32BRIVSS-DMHA5RQc.js";import"./channel-rXmgZQmG.js";import"./index-APPd5DyH.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
