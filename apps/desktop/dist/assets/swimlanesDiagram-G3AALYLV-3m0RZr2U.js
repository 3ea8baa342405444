import{c as r,s as e}from"./flowDiagram-23GEKE2U-4qRzBia3.js";import{_ as a}from"./mermaid.core-E3kzt4Ml.js";import"./chunk-5VM5RSS4-C5bS_hSK.js";import"./chunk-XXDRQBXY-C-i_npAj.js";import"./chunk-VR4S4FIN-C3uP5vKI.js";import"./chunk-32BRIVSS-BztrwJsG.js";import"./channel-DOdNr2Tz.js";import"./index-_uvcgwE_.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
