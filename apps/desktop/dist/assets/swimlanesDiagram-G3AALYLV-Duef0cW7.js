import{c as r,s as e}from"./flowDiagram-23GEKE2U-DU3JdEXw.js";import{_ as a}from"./mermaid.core-gVuSS0_M.js";import"./chunk-5VM5RSS4-DMp0JPyZ.js";import"./chunk-XXDRQBXY-Bx9N3RrC.js";import"./chunk-VR4S4FIN-DsnfoCMj.js";import"./chunk-32BRIVSS-Dw7SksKr.js";import"./channel-B9uk4Atc.js";import"./index-GkiJ9lRJ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
