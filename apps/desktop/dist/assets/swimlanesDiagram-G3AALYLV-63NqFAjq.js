import{c as r,s as e}from"./flowDiagram-23GEKE2U-BVksVrsL.js";import{_ as a}from"./mermaid.core-BCzsgOB-.js";import"./chunk-5VM5RSS4-paLc3bOj.js";import"./chunk-XXDRQBXY-F19xuelc.js";import"./chunk-VR4S4FIN-DQoi6Dxv.js";import"./chunk-32BRIVSS-C9KEhY2D.js";import"./channel-DrgdTquy.js";import"./index-BBVEO10L.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
