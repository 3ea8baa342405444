import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dpiba8QQ.js";import{_ as a}from"./mermaid.core-DhJVnZ4S.js";import"./chunk-5VM5RSS4-DIOZldrr.js";import"./chunk-XXDRQBXY-BakFo0Sg.js";import"./chunk-VR4S4FIN-Bs9AqBAj.js";import"./chunk-32BRIVSS-C-a_HbGE.js";import"./channel-Cw02gr_l.js";import"./index-BqrqHNud.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
