import{c as r,s as e}from"./flowDiagram-23GEKE2U-Tq1mFVgY.js";import{_ as a}from"./mermaid.core-Bn14Wqqo.js";import"./chunk-5VM5RSS4-C2X4hs_S.js";import"./chunk-XXDRQBXY-CKXr82EI.js";import"./chunk-VR4S4FIN-BdfnPboU.js";import"./chunk-32BRIVSS-BIOjomZP.js";import"./channel-Dv5D-mJ3.js";import"./index-COKlJazY.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
