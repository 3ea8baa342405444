import{c as r,s as e}from"./flowDiagram-23GEKE2U-DjQmplxZ.js";import{_ as a}from"./mermaid.core-CgUx4D5h.js";import"./chunk-5VM5RSS4-DmLU0ZK2.js";import"./chunk-XXDRQBXY-DzUBjd3j.js";import"./chunk-VR4S4FIN-DHy87oR3.js";import"./chunk-32BRIVSS-C1e1d4Ti.js";import"./channel-B_1Saxtc.js";import"./index-DVigL5lm.js";import"./framework-CEeaee7y.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
