import{c as r,s as e}from"./flowDiagram-23GEKE2U-CSm-METw.js";import{_ as a}from"./mermaid.core-DY47WS8o.js";import"./chunk-5VM5RSS4-BdDGIXgS.js";import"./chunk-XXDRQBXY-fkmf-5XD.js";import"./chunk-VR4S4FIN-DtFox3Gw.js";import"./chunk-32BRIVSS-BcEYEarU.js";import"./channel-BqOm8Fw4.js";import"./index-MWFaVnMV.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
