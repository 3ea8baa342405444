import{c as r,s as e}from"./flowDiagram-23GEKE2U-CIhueQhe.js";import{_ as a}from"./mermaid.core-DzgxKFXR.js";import"./chunk-5VM5RSS4-BheTaPFD.js";import"./chunk-XXDRQBXY-DOJkJFuc.js";import"./chunk-VR4S4FIN-CuPNZCKA.js";import"./chunk-32BRIVSS-B59fWf0h.js";import"./channel-CIdvLqgD.js";import"./index-0wipFCdy.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
