import{c as r,s as e}from"./flowDiagram-23GEKE2U-D44iZyCC.js";import{_ as a}from"./mermaid.core-DPUz4Z8Q.js";import"./chunk-5VM5RSS4-C8DSLGPd.js";import"./chunk-XXDRQBXY-DgNehEYl.js";import"./chunk-VR4S4FIN-DXie2PEe.js";import"./chunk-32BRIVSS-DDTc2hEh.js";import"./channel-CSm4jCZo.js";import"./index--y3_6oZJ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
