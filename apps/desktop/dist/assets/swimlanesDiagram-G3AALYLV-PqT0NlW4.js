import{c as r,s as e}from"./flowDiagram-23GEKE2U-Bg4S9kKT.js";import{_ as a}from"./mermaid.core-aS2-F0B-.js";import"./chunk-5VM5RSS4-WtfqPZ7T.js";import"./chunk-XXDRQBXY-BWIRmZQy.js";import"./chunk-VR4S4FIN-D14V8g6m.js";import"./chunk-32BRIVSS-B95Czf2I.js";import"./channel-bzTWzAVp.js";import"./index-DzSNsHr8.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
