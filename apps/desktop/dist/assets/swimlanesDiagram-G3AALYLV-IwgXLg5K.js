import{c as r,s as e}from"./flowDiagram-23GEKE2U-rDz7qqOg.js";import{_ as a}from"./mermaid.core-Df0uZcGJ.js";import"./chunk-5VM5RSS4-7sjfXKIU.js";import"./chunk-XXDRQBXY-Hv3Uus9T.js";import"./chunk-VR4S4FIN-CbTNW59v.js";import"./chunk-32BRIVSS-Bje4xfMa.js";import"./channel-yC0Tttfs.js";import"./index-CXdSezN8.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
