import{c as r,s as e}from"./flowDiagram-23GEKE2U-ysALV40M.js";import{_ as a}from"./mermaid.core-CZDWE5Km.js";import"./chunk-5VM5RSS4-DPny6bzR.js";import"./chunk-XXDRQBXY-nBgLcU8U.js";import"./chunk-VR4S4FIN-yVU1hPor.js";import"./chunk-32BRIVSS-FDEHVoRJ.js";import"./channel-DzDRDuLl.js";import"./index-OAI8E9vg.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
