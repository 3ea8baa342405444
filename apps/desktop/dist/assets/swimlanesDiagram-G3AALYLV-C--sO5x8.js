import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dw4Jg6hl.js";import{_ as a}from"./mermaid.core-BYQN2BLs.js";import"./chunk-5VM5RSS4-BT-ZZNuR.js";import"./chunk-XXDRQBXY-Brf3C--U.js";import"./chunk-VR4S4FIN-KC2WMLIy.js";import"./chunk-32BRIVSS-CGoOiDdg.js";import"./channel-CmHveAT2.js";import"./index-C8A8oP_-.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
