import{c as r,s as e}from"./flowDiagram-23GEKE2U-DfM9fsK5.js";import{_ as a}from"./mermaid.core-NzBe0Gmt.js";import"./chunk-5VM5RSS4-Dk114tIP.js";import"./chunk-XXDRQBXY-YhelzpCS.js";import"./chunk-VR4S4FIN-DTJMLXrh.js";import"./chunk-32BRIVSS-tcjr-ZLU.js";import"./channel-DImPRFqg.js";import"./index-CUfmOXnw.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
