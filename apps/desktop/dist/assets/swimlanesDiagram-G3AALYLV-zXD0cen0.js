import{c as r,s as e}from"./flowDiagram-23GEKE2U-DXikxGRi.js";import{_ as a}from"./mermaid.core-RmwR2DHU.js";import"./chunk-5VM5RSS4-Ds0ofLYf.js";import"./chunk-XXDRQBXY-DIXq2g82.js";import"./chunk-VR4S4FIN-D9UOqDjA.js";import"./chunk-32BRIVSS-B0HTUE6n.js";import"./channel-e5s7bMPF.js";import"./index-Do110HD6.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
