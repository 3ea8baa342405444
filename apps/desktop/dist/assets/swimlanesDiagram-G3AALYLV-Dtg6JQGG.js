import{c as r,s as e}from"./flowDiagram-23GEKE2U-BDURRBIJ.js";import{_ as a}from"./mermaid.core-DfyeHKhG.js";import"./chunk-5VM5RSS4-Bw-86Ds4.js";import"./chunk-XXDRQBXY-BvtWv8US.js";import"./chunk-VR4S4FIN-D2GT1IeR.js";import"./chunk-32BRIVSS-l5YFOuRV.js";import"./channel-Cf5YkZes.js";import"./index-B8k9WRIv.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
