import{c as r,s as e}from"./flowDiagram-23GEKE2U-B2-1Ewwh.js";import{_ as a}from"./mermaid.core-CjZq2j7O.js";import"./chunk-5VM5RSS4-Bj1veAx0.js";import"./chunk-XXDRQBXY-CZ-zGrcT.js";import"./chunk-VR4S4FIN-BQ5A5mgx.js";import"./chunk-32BRIVSS-D3hsB5ET.js";import"./channel-C4HwgM_-.js";import"./index-CUM72tdu.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
