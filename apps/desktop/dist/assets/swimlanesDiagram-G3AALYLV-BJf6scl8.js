import{c as r,s as e}from"./flowDiagram-23GEKE2U-lYRnRFk7.js";import{_ as a}from"./mermaid.core-BSYsS1_A.js";import"./chunk-5VM5RSS4-BRP1B8EC.js";import"./chunk-XXDRQBXY-B81gpZEb.js";import"./chunk-VR4S4FIN-DZWJuP2F.js";import"./chunk-32BRIVSS-Bu6F1Stl.js";import"./channel-C3b-7JlD.js";import"./index-OvrhYKgR.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
