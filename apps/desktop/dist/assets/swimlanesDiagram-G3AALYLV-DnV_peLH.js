import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dl1L03y1.js";import{_ as a}from"./mermaid.core-DczcpITo.js";import"./chunk-5VM5RSS4-DVdeyAdA.js";import"./chunk-XXDRQBXY-CMbNuEZx.js";import"./chunk-VR4S4FIN-DGXWat6c.js";import"./chunk-32BRIVSS-CSzzjDRs.js";import"./channel-CyfSkBy1.js";import"./index-CmHJF3MQ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
