import{c as r,s as e}from"./flowDiagram-23GEKE2U-CmyzhMGu.js";import{_ as a}from"./mermaid.core-DoG9EeD7.js";import"./chunk-5VM5RSS4-DKDUROks.js";import"./chunk-XXDRQBXY-BfphOtvS.js";import"./chunk-VR4S4FIN-BFzI1iQ0.js";import"./chunk-32BRIVSS--PrSeH3Z.js";import"./channel-TB6Tfcjw.js";import"./index-BQ7pi9Hc.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
