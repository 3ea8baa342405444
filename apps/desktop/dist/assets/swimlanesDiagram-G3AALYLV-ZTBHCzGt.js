import{c as r,s as e}from"./flowDiagram-23GEKE2U-BKBwDFd7.js";import{_ as a}from"./mermaid.core-Dcuw5mbB.js";import"./chunk-5VM5RSS4-BRBNCNUT.js";import"./chunk-XXDRQBXY-B73Aoc3a.js";import"./chunk-VR4S4FIN-CwOyKKei.js";import"./chunk-32BRIVSS-Ben3Z1dV.js";import"./channel-D8C7WxAB.js";import"./index-BafCDqE7.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
