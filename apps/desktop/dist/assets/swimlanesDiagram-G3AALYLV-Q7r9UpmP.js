import{c as r,s as e}from"./flowDiagram-23GEKE2U-BPJAnLI5.js";import{_ as a}from"./mermaid.core-DdCl2Y3S.js";import"./chunk-5VM5RSS4-CntT0Ubk.js";import"./chunk-XXDRQBXY-CwwB-b8f.js";import"./chunk-VR4S4FIN-CfcPCNuS.js";import"./chunk-32BRIVSS-BWVSxedU.js";import"./channel-CGi5SL85.js";import"./index-BA4H_NI-.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
