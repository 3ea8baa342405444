import{c as r,s as e}from"./flowDiagram-23GEKE2U-CP-0foxY.js";import{_ as a}from"./mermaid.core-DIJ-d_Rp.js";import"./chunk-5VM5RSS4-CPzs0s74.js";import"./chunk-XXDRQBXY-icEHELBC.js";import"./chunk-VR4S4FIN-CifMEeN0.js";import"./chunk-32BRIVSS-DRcGjA7s.js";import"./channel-JXyxzKq5.js";import"./index-Brz5txMh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
