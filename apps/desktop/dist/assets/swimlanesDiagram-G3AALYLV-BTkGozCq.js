import{c as r,s as e}from"./flowDiagram-23GEKE2U-Dkfhb-gP.js";import{_ as a}from"./mermaid.core-CkJg5bRn.js";import"./chunk-5VM5RSS4-CbMqzSVF.js";import"./chunk-XXDRQBXY-5R6qYJam.js";import"./chunk-VR4S4FIN-G4nCgCKv.js";import"./chunk-32BRIVSS-I0SVj9ey.js";import"./channel-DEKIPWro.js";import"./index-suNoMkeM.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
