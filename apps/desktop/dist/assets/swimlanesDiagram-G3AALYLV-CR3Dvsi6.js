import{c as r,s as e}from"./flowDiagram-23GEKE2U-sP5VoiBN.js";import{_ as a}from"./mermaid.core-CJc2u-uZ.js";import"./chunk-5VM5RSS4-DNwD1lPL.js";import"./chunk-XXDRQBXY-CXIWgzao.js";import"./chunk-VR4S4FIN-WfMRKn-b.js";import"./chunk-32BRIVSS-A32IlGZ7.js";import"./channel-ETiNLqsn.js";import"./index-ChE3696Q.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
