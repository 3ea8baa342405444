import{c as r,s as e}from"./flowDiagram-23GEKE2U-DpcioCFu.js";import{_ as a}from"./mermaid.core-DymUo0rC.js";import"./chunk-5VM5RSS4-CNHa6UZd.js";import"./chunk-XXDRQBXY-BpISnWlt.js";import"./chunk-VR4S4FIN-BlmtaFrA.js";import"./chunk-32BRIVSS-C9TBc6Gs.js";import"./channel-Bp7ZZ32H.js";import"./index-B5K-CP6h.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
