import{c as r,s as e}from"./flowDiagram-23GEKE2U-Bl8cm-sD.js";import{_ as a}from"./mermaid.core-DmiSwEGG.js";import"./chunk-5VM5RSS4-Dsy7P9vg.js";import"./chunk-XXDRQBXY-6QOgxZGl.js";import"./chunk-VR4S4FIN-DtnjvvRK.js";import"./chunk-32BRIVSS-B-yyya9P.js";import"./channel-u0EFLt3V.js";import"./index-BsSDpROL.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
