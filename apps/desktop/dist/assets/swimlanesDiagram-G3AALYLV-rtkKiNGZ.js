import{c as r,s as e}from"./flowDiagram-23GEKE2U-BnLDRT6T.js";import{_ as a}from"./mermaid.core-BU4opxXo.js";import"./chunk-5VM5RSS4-OJluHOEi.js";import"./chunk-XXDRQBXY-BSGl46Au.js";import"./chunk-VR4S4FIN-cIgN9Dxx.js";import"./chunk-32BRIVSS-Dkyq2FN5.js";import"./channel-Do_H8LgR.js";import"./index-CtsV6nmZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
