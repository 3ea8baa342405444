import{c as r,s as e}from"./flowDiagram-23GEKE2U-wNsgzvE2.js";import{_ as a}from"./mermaid.core-B9zZVBeh.js";import"./chunk-5VM5RSS4-BWp3tnsf.js";import"./chunk-XXDRQBXY-DLwpse_d.js";import"./chunk-VR4S4FIN-CVi8dLCf.js";import"./chunk-32BRIVSS-CBIJ0KJn.js";import"./channel-BSZyQI6U.js";import"./index-Bwul6coU.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
