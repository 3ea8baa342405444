import{c as r,s as e}from"./flowDiagram-23GEKE2U-ISQwM3pp.js";import{_ as a}from"./mermaid.core-4jBKNixa.js";import"./chunk-5VM5RSS4-wrFZI1ab.js";import"./chunk-XXDRQBXY-CiiliL7s.js";import"./chunk-VR4S4FIN-lfMgSD-O.js";import"./chunk-32BRIVSS-B7YOjdOi.js";import"./channel-DVOknXxI.js";import"./index-B1gqvdBZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
