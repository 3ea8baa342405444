import{c as r,s as e}from"./flowDiagram-23GEKE2U-CZQgn8Hz.js";import{_ as a}from"./mermaid.core-CbzTyird.js";import"./chunk-5VM5RSS4-ToH0gJKA.js";import"./chunk-XXDRQBXY-BZNJtL_S.js";import"./chunk-VR4S4FIN-BiN0NhFx.js";import"./chunk-32BRIVSS-BwIM4ESc.js";import"./channel-C4tXQJta.js";import"./index-CEg5LRyL.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
