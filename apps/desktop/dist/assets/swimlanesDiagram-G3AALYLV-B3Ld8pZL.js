import{c as r,s as e}from"./flowDiagram-23GEKE2U-BEvzHbqT.js";import{_ as a}from"./mermaid.core-Dku0bLIL.js";import"./chunk-5VM5RSS4-CESkomre.js";import"./chunk-XXDRQBXY-D9u7o4fi.js";import"./chunk-VR4S4FIN-D4KK9I3A.js";import"./chunk-32BRIVSS-CGFXG3EH.js";import"./channel-COEhCPou.js";import"./index-CBwiizU5.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
