import{c as r,s as e}from"./flowDiagram-23GEKE2U-DLirg5gF.js";import{_ as a}from"./mermaid.core-BxQF2_u6.js";import"./chunk-5VM5RSS4-DHBmmSuX.js";import"./chunk-XXDRQBXY-CM-IA-G9.js";import"./chunk-VR4S4FIN-DPYvsZkE.js";import"./chunk-32BRIVSS-DyZQk5gl.js";import"./channel-CoaL0toJ.js";import"./index-yW_4kim3.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
