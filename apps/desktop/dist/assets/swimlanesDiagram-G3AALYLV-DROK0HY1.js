import{c as r,s as e}from"./flowDiagram-23GEKE2U-CFiGKFY3.js";import{_ as a}from"./mermaid.core-Drtc_Yv9.js";import"./chunk-5VM5RSS4-CB2DaeQD.js";import"./chunk-XXDRQBXY-BjZFS7ue.js";import"./chunk-VR4S4FIN-C7AOzFv0.js";import"./chunk-32BRIVSS-CSbniNUZ.js";import"./channel-BMCkhgdH.js";import"./index-D0jNy7Hf.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
