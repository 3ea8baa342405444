import{c as r,s as e}from"./flowDiagram-23GEKE2U-uCwu3209.js";import{_ as a}from"./mermaid.core-CWSduVZC.js";import"./chunk-5VM5RSS4-Bi5-m18t.js";import"./chunk-XXDRQBXY-CdzPOx1X.js";import"./chunk-VR4S4FIN-DdHAuf3V.js";import"./chunk-32BRIVSS-CWMYbUC2.js";import"./channel-Bq1ZquIu.js";import"./index-sw9TQHjj.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
