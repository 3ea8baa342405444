import{c as r,s as e}from"./flowDiagram-23GEKE2U-DLEcY6f3.js";import{_ as a}from"./mermaid.core-BbLbci2f.js";import"./chunk-5VM5RSS4-CZbjFXZs.js";import"./chunk-XXDRQBXY-BhStMbSH.js";import"./chunk-VR4S4FIN-DWxnZW0_.js";import"./chunk-32BRIVSS-DF_objTQ.js";import"./channel-C8aOSyQ9.js";import"./index-BrHHcblp.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
