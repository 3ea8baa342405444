import{c as r,s as e}from"./flowDiagram-23GEKE2U-CqLI-u7j.js";import{_ as a}from"./mermaid.core-E5U6rX14.js";import"./chunk-5VM5RSS4-B7sdY7cF.js";import"./chunk-XXDRQBXY-g8a6J6ka.js";import"./chunk-VR4S4FIN-C6ifBt7U.js";import"./chunk-32BRIVSS-Cy60R6_F.js";import"./channel-DTQlfBi7.js";import"./index-NMnNO4Om.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
