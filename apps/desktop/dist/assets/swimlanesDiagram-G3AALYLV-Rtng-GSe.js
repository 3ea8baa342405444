import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cm2kK24A.js";import{_ as a}from"./mermaid.core-Ct5rLnEb.js";import"./chunk-5VM5RSS4-V_bwt3Of.js";import"./chunk-XXDRQBXY-DHEjpjfH.js";import"./chunk-VR4S4FIN-DU_81P3T.js";import"./chunk-32BRIVSS-CYRbd34W.js";import"./channel-KwM1_4P-.js";import"./index-BhyW91Ra.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
