import{c as r,s as e}from"./flowDiagram-23GEKE2U-BbQJfhgb.js";import{_ as a}from"./mermaid.core-DLRZE0Uk.js";import"./chunk-5VM5RSS4-Dq5n6d4W.js";import"./chunk-XXDRQBXY-qNYtsAV2.js";import"./chunk-VR4S4FIN-m2DZpty8.js";import"./chunk-32BRIVSS-BaRqeiMw.js";import"./channel-DXwF_Yls.js";import"./index-9EYmQ2x0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
