import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cd9qODI4.js";import{_ as a}from"./mermaid.core-BEUWpoI6.js";import"./chunk-5VM5RSS4-BsnNMllK.js";import"./chunk-XXDRQBXY-DED8q6TW.js";import"./chunk-VR4S4FIN-MUi-ja4O.js";import"./chunk-32BRIVSS-C4RWoECE.js";import"./channel-DLmcElCC.js";import"./index-YFA6IiQv.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
