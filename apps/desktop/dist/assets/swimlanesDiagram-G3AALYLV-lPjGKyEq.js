import{c as r,s as e}from"./flowDiagram-23GEKE2U-BnxrCshs.js";import{_ as a}from"./mermaid.core-domTHzfq.js";import"./chunk-5VM5RSS4-V3NuQje2.js";import"./chunk-XXDRQBXY-3-VddfBJ.js";import"./chunk-VR4S4FIN-DbpixGXP.js";import"./chunk-32BRIVSS-DUuTD3wl.js";import"./channel-nFJKBkSg.js";import"./index-ChaAhF77.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
