import{c as r,s as e}from"./flowDiagram-23GEKE2U-D1J_iG9C.js";import{_ as a}from"./mermaid.core-Da4f-neE.js";import"./chunk-5VM5RSS4-BmwkKpc1.js";import"./chunk-XXDRQBXY-uA8NLXG6.js";import"./chunk-VR4S4FIN-1RftwPh_.js";import"./chunk-32BRIVSS-DQ3Bf1HY.js";import"./channel-BJNI6Yr-.js";import"./index-DQyCXNAU.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
