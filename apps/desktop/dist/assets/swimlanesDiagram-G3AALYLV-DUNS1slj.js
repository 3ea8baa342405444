import{c as r,s as e}from"./flowDiagram-23GEKE2U-C4rqqi8K.js";import{_ as a}from"./mermaid.core-I7xdjvTX.js";import"./chunk-5VM5RSS4-XQ9imP8Y.js";import"./chunk-XXDRQBXY-D1mVjRtE.js";import"./chunk-VR4S4FIN-Clxoq27K.js";import"./chunk-32BRIVSS-5Rfc34fp.js";import"./channel-epAyDNv5.js";import"./index-CiLyrlXF.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
