import{c as r,s as e}from"./flowDiagram-23GEKE2U-BZhX0wS7.js";import{_ as a}from"./mermaid.core-B8k2NCkP.js";import"./chunk-5VM5RSS4-Cl_MEFqk.js";import"./chunk-XXDRQBXY-C03G88f6.js";import"./chunk-VR4S4FIN-BYW3_5v-.js";import"./chunk-32BRIVSS-DaCE4EcI.js";import"./channel-CVwBVNu3.js";import"./index-CBeOeGhB.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
