import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cb6ti1HY.js";import{_ as a}from"./mermaid.core-Ce5sk5t-.js";import"./chunk-5VM5RSS4-Bn-bgIdo.js";import"./chunk-XXDRQBXY-B-2xk4Tc.js";import"./chunk-VR4S4FIN-BsY5XqZR.js";import"./chunk-32BRIVSS-ovYITye_.js";import"./channel-DcXWtITm.js";import"./index-CU7HtVmh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
