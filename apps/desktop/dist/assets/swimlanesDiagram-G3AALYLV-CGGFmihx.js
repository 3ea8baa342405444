import{c as r,s as e}from"./flowDiagram-23GEKE2U-BYw0IqdO.js";import{_ as a}from"./mermaid.core-XucoBqLz.js";import"./chunk-5VM5RSS4-CI9EtuMn.js";import"./chunk-XXDRQBXY-DI37UmtD.js";import"./chunk-VR4S4FIN-CVPSiquK.js";import"./chunk-32BRIVSS-DiOnmrAO.js";import"./channel-y2Aije61.js";import"./index-D879YZLm.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
