import{c as r,s as e}from"./flowDiagram-23GEKE2U-DDal4Ttt.js";import{_ as a}from"./mermaid.core-B_wcOhmx.js";import"./chunk-5VM5RSS4-BUl_6dXM.js";import"./chunk-XXDRQBXY-B0OGKkGw.js";import"./chunk-VR4S4FIN-mcAdhU3I.js";import"./chunk-32BRIVSS-D1711mbL.js";import"./channel-Byh5-HrI.js";import"./index-6457RAIb.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
