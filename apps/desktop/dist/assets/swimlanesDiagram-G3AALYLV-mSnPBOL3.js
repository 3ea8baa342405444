import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dwjdp2rk.js";import{_ as a}from"./mermaid.core-CHksubBD.js";import"./chunk-5VM5RSS4-BLbM33RZ.js";import"./chunk-XXDRQBXY-PLE8hopp.js";import"./chunk-VR4S4FIN-C6M_GtME.js";import"./chunk-32BRIVSS-C1kxmMEE.js";import"./channel-CAXSJf45.js";import"./index-DOrMPzDe.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
