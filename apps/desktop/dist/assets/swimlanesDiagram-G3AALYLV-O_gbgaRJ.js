import{c as r,s as e}from"./flowDiagram-23GEKE2U-CGMMpIMA.js";import{_ as a}from"./mermaid.core-Zi4ZSs1L.js";import"./chunk-5VM5RSS4-H7LMvOJC.js";import"./chunk-XXDRQBXY-D0iOBIlV.js";import"./chunk-VR4S4FIN-D9VPqDxL.js";import"./chunk-32BRIVSS-BvbvbWZ5.js";import"./channel-BkfOzr4n.js";import"./index-DpJGKC9M.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
