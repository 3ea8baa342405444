import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dkb9aZz9.js";import{_ as a}from"./mermaid.core-Cy1RX6Vh.js";import"./chunk-5VM5RSS4-5qFUnyLs.js";import"./chunk-XXDRQBXY-CN2yGjU1.js";import"./chunk-VR4S4FIN-DAYKcSMA.js";import"./chunk-32BRIVSS-0HS5nbyb.js";import"./channel-NHsMlBDu.js";import"./index-yIvIwZd5.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
