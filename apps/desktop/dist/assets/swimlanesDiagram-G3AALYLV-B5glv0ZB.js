import{c as r,s as e}from"./flowDiagram-23GEKE2U-ivIg4qRG.js";import{_ as a}from"./mermaid.core-y_QlasKt.js";import"./chunk-5VM5RSS4-6_YvCIFu.js";import"./chunk-XXDRQBXY-Dj5m4dUE.js";import"./chunk-VR4S4FIN-Cugx_CmF.js";import"./chunk-32BRIVSS-Dx7hZhu4.js";import"./channel-DGv1HjfK.js";import"./index-BS__cb1m.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
