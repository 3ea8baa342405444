import{c as r,s as e}from"./flowDiagram-23GEKE2U-CImBiki9.js";import{_ as a}from"./mermaid.core-IF2kxjhw.js";import"./chunk-5VM5RSS4--uAUbgeG.js";import"./chunk-XXDRQBXY-DpXy54HX.js";import"./chunk-VR4S4FIN-HuFO-p52.js";import"./chunk-32BRIVSS-BXDDBhow.js";import"./channel-B40y8l0S.js";import"./index-CZDf6jlM.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
