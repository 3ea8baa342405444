import{c as r,s as e}from"./flowDiagram-23GEKE2U-mADGxowd.js";import{_ as a}from"./mermaid.core-CF6yIEb-.js";import"./chunk-5VM5RSS4-CeurrJDh.js";import"./chunk-XXDRQBXY-DgPh4BLp.js";import"./chunk-VR4S4FIN-DqJFc9QH.js";import"./chunk-32BRIVSS-D3zU9iWf.js";import"./channel-DI5LOl9g.js";import"./index-LQWJFxTr.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
