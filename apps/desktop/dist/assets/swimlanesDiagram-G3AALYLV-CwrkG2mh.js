import{c as r,s as e}from"./flowDiagram-23GEKE2U-DIXbFBLE.js";import{_ as a}from"./mermaid.core-BJTHe83I.js";import"./chunk-5VM5RSS4-Byzd6EmB.js";import"./chunk-XXDRQBXY-DNdt42f-.js";import"./chunk-VR4S4FIN-DxVEfKgX.js";import"./chunk-32BRIVSS-De1bs-2i.js";import"./channel-CGbhrdfT.js";import"./index-BV9DWmrk.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
