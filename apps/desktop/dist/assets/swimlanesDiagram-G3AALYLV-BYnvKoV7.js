import{c as r,s as e}from"./flowDiagram-23GEKE2U-Bb3LfQjX.js";import{_ as a}from"./mermaid.core-CUmMCu99.js";import"./chunk-5VM5RSS4-CEVuDuDM.js";import"./chunk-XXDRQBXY-Cg4NKODF.js";import"./chunk-VR4S4FIN-Mypbq8Zh.js";import"./chunk-32BRIVSS-CESbc-AX.js";import"./channel-DmAm2MQ2.js";import"./index-CUcBiusZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
