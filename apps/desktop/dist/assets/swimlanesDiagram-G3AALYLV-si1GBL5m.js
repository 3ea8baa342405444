import{c as r,s as e}from"./flowDiagram-23GEKE2U-DnR5FG2g.js";import{_ as a}from"./mermaid.core-DEemefOq.js";import"./chunk-5VM5RSS4-DXYVXJRg.js";import"./chunk-XXDRQBXY-1VV8RTYI.js";import"./chunk-VR4S4FIN-B2D2-hh0.js";import"./chunk-32BRIVSS-CA0EyeNH.js";import"./channel-CrWkpJv0.js";import"./index-C4TZuEws.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
