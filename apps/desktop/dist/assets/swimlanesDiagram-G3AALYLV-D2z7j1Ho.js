import{c as r,s as e}from"./flowDiagram-23GEKE2U-BSdGld8r.js";import{_ as a}from"./mermaid.core-CwBBeocq.js";import"./chunk-5VM5RSS4-DeDscfj3.js";import"./chunk-XXDRQBXY-Tt4l5OAy.js";import"./chunk-VR4S4FIN-DMrQ7vBQ.js";import"./chunk-32BRIVSS-vVeUVrYH.js";import"./channel-Bi2eKWox.js";import"./index-BKpEH9--.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
