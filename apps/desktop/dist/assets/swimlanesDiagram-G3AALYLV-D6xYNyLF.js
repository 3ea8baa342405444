import{c as r,s as e}from"./flowDiagram-23GEKE2U-PmR3_v7B.js";import{_ as a}from"./mermaid.core-B1_E50VB.js";import"./chunk-5VM5RSS4-CJ8X2Tlo.js";import"./chunk-XXDRQBXY-B52o5nJO.js";import"./chunk-VR4S4FIN-Cuky2728.js";import"./chunk-32BRIVSS-CGFE8a-9.js";import"./channel-Bl-OaHMw.js";import"./index-CcBl0lmX.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
