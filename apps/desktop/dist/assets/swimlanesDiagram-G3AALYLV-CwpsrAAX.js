import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cinx_tpc.js";import{_ as a}from"./mermaid.core-LGN22gQC.js";import"./chunk-5VM5RSS4-C4qlo_6-.js";import"./chunk-XXDRQBXY-BBwMjxL3.js";import"./chunk-VR4S4FIN-B97kzGR2.js";import"./chunk-32BRIVSS-D1WWoBI_.js";import"./channel-yTWzggah.js";import"./index-Do7FldPJ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
