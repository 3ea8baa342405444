import{c as r,s as e}from"./flowDiagram-23GEKE2U-DSLAP16i.js";import{_ as a}from"./mermaid.core-Dz2XsBGF.js";import"./chunk-5VM5RSS4-Du9R2kDt.js";import"./chunk-XXDRQBXY-C0SlLRn8.js";import"./chunk-VR4S4FIN-DJ1C_nxk.js";import"./chunk-32BRIVSS-BkEJc1zv.js";import"./channel-C-JRsO3p.js";import"./index-BLTPHfMK.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
