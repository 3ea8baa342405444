import{c as r,s as e}from"./flowDiagram-23GEKE2U-Ct6fqH5Z.js";import{_ as a}from"./mermaid.core-DKUB7vxe.js";import"./chunk-5VM5RSS4-DMMlyCc5.js";import"./chunk-XXDRQBXY-Bya3iVSN.js";import"./chunk-VR4S4FIN-CQoTyFwN.js";import"./chunk-32BRIVSS-D9k0-AQA.js";import"./channel-C4SdGlpP.js";import"./index-DIp6YGQ3.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
