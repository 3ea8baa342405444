import{c as r,s as e}from"./flowDiagram-23GEKE2U-BG22kli9.js";import{_ as a}from"./mermaid.core-DAjpfTrW.js";import"./chunk-5VM5RSS4-B6f6v6dz.js";import"./chunk-XXDRQBXY-PSD6api_.js";import"./chunk-VR4S4FIN-iFDxkvFw.js";import"./chunk-32BRIVSS-6l6ZARog.js";import"./channel-D4SEGzXf.js";import"./index-C-LldUq0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
