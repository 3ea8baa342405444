import{c as r,s as e}from"./flowDiagram-23GEKE2U-DygkhxKa.js";import{_ as a}from"./mermaid.core-DYoq6_WJ.js";import"./chunk-5VM5RSS4-Dv3EtnKp.js";import"./chunk-XXDRQBXY-BIUTlLX-.js";import"./chunk-VR4S4FIN-tEOMsvo-.js";import"./chunk-32BRIVSS-DuPRS3NV.js";import"./channel-DChXL3B9.js";import"./index-BBqgG9Pu.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
