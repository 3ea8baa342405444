import{c as r,s as e}from"./flowDiagram-23GEKE2U-DIWiMctd.js";import{_ as a}from"./mermaid.core-CoaMctZe.js";import"./chunk-5VM5RSS4-1ai5pVwQ.js";import"./chunk-XXDRQBXY-zAXLl3bX.js";import"./chunk-VR4S4FIN-DOblMQES.js";import"./chunk-32BRIVSS-s1077jj2.js";import"./channel-zAA5yyx1.js";import"./index-CiRnQJrN.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
