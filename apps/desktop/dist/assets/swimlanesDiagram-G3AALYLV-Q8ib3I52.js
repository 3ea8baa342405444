import{c as r,s as e}from"./flowDiagram-23GEKE2U-DzKCGjH3.js";import{_ as a}from"./mermaid.core-Bw1uDaxv.js";import"./chunk-5VM5RSS4-C5t9axsq.js";import"./chunk-XXDRQBXY-DUNMHw3D.js";import"./chunk-VR4S4FIN-Dvd-saP0.js";import"./chunk-32BRIVSS-Be80K6RN.js";import"./channel-CcZdhV-A.js";import"./index-CZuYfJ9K.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
