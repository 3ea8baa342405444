import{c as r,s as e}from"./flowDiagram-23GEKE2U-DTJInbZt.js";import{_ as a}from"./mermaid.core-BvUT508D.js";import"./chunk-5VM5RSS4-CIuyrOMl.js";import"./chunk-XXDRQBXY-BIq5nTyU.js";import"./chunk-VR4S4FIN-DDLvYXIc.js";import"./chunk-32BRIVSS-yjlIXoc2.js";import"./channel-DSNB5e5v.js";import"./index-90UpK-aB.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
