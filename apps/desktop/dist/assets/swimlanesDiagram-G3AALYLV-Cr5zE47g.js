import{c as r,s as e}from"./flowDiagram-23GEKE2U-CwjzNWMK.js";import{_ as a}from"./mermaid.core-CFIm50Lm.js";import"./chunk-5VM5RSS4-D9DN1Jg2.js";import"./chunk-XXDRQBXY-CLSLbeEM.js";import"./chunk-VR4S4FIN-CvmRdK1q.js";import"./chunk-32BRIVSS-Bwc-h_Uj.js";import"./channel-CxGTaVwL.js";import"./index-DAoIpFqT.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
