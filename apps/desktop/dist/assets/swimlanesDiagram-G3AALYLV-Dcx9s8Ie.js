import{c as r,s as e}from"./flowDiagram-23GEKE2U-BsaiQNBS.js";import{_ as a}from"./mermaid.core-DcAf7FAs.js";import"./chunk-5VM5RSS4-Cwyi_gTl.js";import"./chunk-XXDRQBXY-YmOZJNoI.js";import"./chunk-VR4S4FIN-B6g-Gd4O.js";import"./chunk-32BRIVSS-CqRKDefU.js";import"./channel-B4qR8vfC.js";import"./index-DUqRcWo0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
