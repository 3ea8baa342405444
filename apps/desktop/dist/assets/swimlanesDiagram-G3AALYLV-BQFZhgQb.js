import{c as r,s as e}from"./flowDiagram-23GEKE2U-DyQqNJxQ.js";import{_ as a}from"./mermaid.core-BqSbRIGZ.js";import"./chunk-5VM5RSS4-k3Z7kI0C.js";import"./chunk-XXDRQBXY-CIa1UPcN.js";import"./chunk-VR4S4FIN-BxESw5dO.js";import"./chunk-32BRIVSS-gjTEkzI4.js";import"./channel-DeV6fF4x.js";import"./index-DVE4u33O.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
