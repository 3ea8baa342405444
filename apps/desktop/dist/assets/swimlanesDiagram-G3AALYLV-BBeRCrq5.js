import{c as r,s as e}from"./flowDiagram-23GEKE2U-gHOQCyLS.js";import{_ as a}from"./mermaid.core-DmN9dCQ9.js";import"./chunk-5VM5RSS4-8lMcLmeE.js";import"./chunk-XXDRQBXY-Cvz3qlX0.js";import"./chunk-VR4S4FIN-ClliMyPg.js";import"./chunk-32BRIVSS-D8AezeTW.js";import"./channel-BYo3cqyW.js";import"./index-CKuVoHiG.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
