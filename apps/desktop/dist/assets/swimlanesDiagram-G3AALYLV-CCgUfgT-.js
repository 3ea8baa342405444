import{c as r,s as e}from"./flowDiagram-23GEKE2U-CNza6yXs.js";import{_ as a}from"./mermaid.core-eC7vPj1P.js";import"./chunk-5VM5RSS4-BWbZPJEz.js";import"./chunk-XXDRQBXY-LMld7enZ.js";import"./chunk-VR4S4FIN-DhzdYz5m.js";import"./chunk-32BRIVSS-C6LAJRmg.js";import"./channel-DLcgjCIj.js";import"./index-bHG_6Fts.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
