import{c as r,s as e}from"./flowDiagram-23GEKE2U-s73W88Pe.js";import{_ as a}from"./mermaid.core-Dp6to7Ej.js";import"./chunk-5VM5RSS4-3f6Uk5Nw.js";import"./chunk-XXDRQBXY-Dac-k83j.js";import"./chunk-VR4S4FIN-D8zdV8gD.js";import"./chunk-32BRIVSS-CELeCHC3.js";import"./channel-DOy2M9zA.js";import"./index-DP3Qs0s_.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
