import{c as r,s as e}from"./flowDiagram-23GEKE2U-jtqFO5gA.js";import{_ as a}from"./mermaid.core-CDOjEZKA.js";import"./chunk-5VM5RSS4-DAOtC6Vu.js";import"./chunk-XXDRQBXY-DSS1v8nH.js";import"./chunk-VR4S4FIN-Cr_SmAjb.js";import"./chunk-32BRIVSS-BEOp5Cbi.js";import"./channel-y32Sr_Xl.js";import"./index-Cc8xkYwt.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
