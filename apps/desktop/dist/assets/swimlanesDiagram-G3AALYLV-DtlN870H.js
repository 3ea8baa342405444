import{c as r,s as e}from"./flowDiagram-23GEKE2U-D-QHUmIp.js";import{_ as a}from"./mermaid.core-BFo_QJt5.js";import"./chunk-5VM5RSS4-BrACiJnF.js";import"./chunk-XXDRQBXY-DJMBHlqm.js";import"./chunk-VR4S4FIN-kdJH1s1m.js";import"./chunk-32BRIVSS-w_i50WS5.js";import"./channel-3EjsprpC.js";import"./index-HZRO3i66.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
