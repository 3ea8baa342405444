import{c as r,s as e}from"./flowDiagram-23GEKE2U-CR_Pkisc.js";import{_ as a}from"./mermaid.core-D1eH8FOB.js";import"./chunk-5VM5RSS4-DwzxTljr.js";import"./chunk-XXDRQBXY-TsTZXIg5.js";import"./chunk-VR4S4FIN-BAkv1poq.js";import"./chunk-32BRIVSS-CLYg8izp.js";import"./channel-DzHDTTTO.js";import"./index-BaoUQCKK.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
