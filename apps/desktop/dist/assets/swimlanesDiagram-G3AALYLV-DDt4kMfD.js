import{c as r,s as e}from"./flowDiagram-23GEKE2U-CYFcdgwR.js";import{_ as a}from"./mermaid.core-CapNtA8v.js";import"./chunk-5VM5RSS4-CKgt1hNu.js";import"./chunk-XXDRQBXY-BSpz9GO_.js";import"./chunk-VR4S4FIN-quaWGJyI.js";import"./chunk-32BRIVSS-4X2eX-dz.js";import"./channel-wb2__Rgs.js";import"./index-BmcoJ9Um.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
