import{c as r,s as e}from"./flowDiagram-23GEKE2U-C4nIZUP5.js";import{_ as a}from"./mermaid.core-FRtB3dLu.js";import"./chunk-5VM5RSS4-Dv5ys1rx.js";import"./chunk-XXDRQBXY-DGJ12caH.js";import"./chunk-VR4S4FIN-B9U9jsp2.js";import"./chunk-32BRIVSS-CZQhwOfA.js";import"./channel-DwAAfSnQ.js";import"./index-sz5BKV9T.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
