import{c as r,s as e}from"./flowDiagram-23GEKE2U-DD-po-mc.js";import{_ as a}from"./mermaid.core-B_tXy_Q-.js";import"./chunk-5VM5RSS4-BDKy_FKk.js";import"./chunk-XXDRQBXY-imS4G5r2.js";import"./chunk-VR4S4FIN-DAoaCJHQ.js";import"./chunk-32BRIVSS-KWQwk6Yy.js";import"./channel-CsjLRgxg.js";import"./index-Ddw6ctsJ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
