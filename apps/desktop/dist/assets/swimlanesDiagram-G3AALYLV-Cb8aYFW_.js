import{c as r,s as e}from"./flowDiagram-23GEKE2U-B1jXhaiz.js";import{_ as a}from"./mermaid.core-CJ9OC8fK.js";import"./chunk-5VM5RSS4-CEK4uFgP.js";import"./chunk-XXDRQBXY-PcdFtRix.js";import"./chunk-VR4S4FIN-CHkDo2_A.js";import"./chunk-32BRIVSS-DGbdESWy.js";import"./channel-DTp6VNMJ.js";import"./index-DkkShmNX.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
