import{c as r,s as e}from"./flowDiagram-23GEKE2U-DuWrSaX5.js";import{_ as a}from"./mermaid.core-Yz1gOpRS.js";import"./chunk-5VM5RSS4-xn077Cw4.js";import"./chunk-XXDRQBXY-BHfCGvd-.js";import"./chunk-VR4S4FIN-CaNTrKgf.js";import"./chunk-32BRIVSS-sy1hcF4t.js";import"./channel-p6hfgf1t.js";import"./index-CS3cJgL4.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
