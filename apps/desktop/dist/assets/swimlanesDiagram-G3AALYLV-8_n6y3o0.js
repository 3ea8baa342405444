import{c as r,s as e}from"./flowDiagram-23GEKE2U-BjDE9LJl.js";import{_ as a}from"./mermaid.core-Ce9cYKg7.js";import"./chunk-5VM5RSS4-CUPYbRe1.js";import"./chunk-XXDRQBXY-aVL2WKVf.js";import"./chunk-VR4S4FIN-CVhr4o1S.js";import"./chunk-32BRIVSS-Dj99oS9Y.js";import"./channel--EVzitsn.js";import"./index-CbYTRhsW.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
