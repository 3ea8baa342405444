import{c as r,s as e}from"./flowDiagram-23GEKE2U-D2vbIJN6.js";import{_ as a}from"./mermaid.core-DBoghWgF.js";import"./chunk-5VM5RSS4-DKsCK5Zd.js";import"./chunk-XXDRQBXY-oz6pb8i0.js";import"./chunk-VR4S4FIN-B2yRT1Lq.js";import"./chunk-32BRIVSS-DcudsAMa.js";import"./channel-BGPh3yGn.js";import"./index-Crd1gM0p.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
