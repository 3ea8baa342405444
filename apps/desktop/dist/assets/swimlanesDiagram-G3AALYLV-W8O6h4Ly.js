import{c as r,s as e}from"./flowDiagram-23GEKE2U-D3Rn1aWm.js";import{_ as a}from"./mermaid.core-DENNVPKy.js";import"./chunk-5VM5RSS4-BVBgrUt7.js";import"./chunk-XXDRQBXY-B8Z24YkF.js";import"./chunk-VR4S4FIN-CLNKL438.js";import"./chunk-32BRIVSS-C_vPfO-W.js";import"./channel-DUniNrsu.js";import"./index-BZSOuKN2.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
