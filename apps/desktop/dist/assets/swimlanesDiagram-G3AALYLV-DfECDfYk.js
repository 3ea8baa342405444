import{c as r,s as e}from"./flowDiagram-23GEKE2U-BJAT9cm6.js";import{_ as a}from"./mermaid.core-CFYd7OWa.js";import"./chunk-5VM5RSS4-BrWJ3irL.js";import"./chunk-XXDRQBXY-CyBjbkix.js";import"./chunk-VR4S4FIN-CsjFXw1-.js";import"./chunk-32BRIVSS-BmB1yS4n.js";import"./channel-3GKgf0Pe.js";import"./index-DM-upgwu.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
