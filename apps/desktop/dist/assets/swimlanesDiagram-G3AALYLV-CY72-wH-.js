import{c as r,s as e}from"./flowDiagram-23GEKE2U-HKG7vDCi.js";import{_ as a}from"./mermaid.core-DdiauulR.js";import"./chunk-5VM5RSS4-DmtKRDvy.js";import"./chunk-XXDRQBXY-CeWB-hwz.js";import"./chunk-VR4S4FIN-B4V6e-1y.js";import"./chunk-32BRIVSS-DShdYo44.js";import"./channel-DHnCvmnC.js";import"./index-BadZO8uZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
