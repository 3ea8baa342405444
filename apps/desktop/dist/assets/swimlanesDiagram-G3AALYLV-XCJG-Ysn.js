import{c as r,s as e}from"./flowDiagram-23GEKE2U-CUUixTUm.js";import{_ as a}from"./mermaid.core-CO8CQUNK.js";import"./chunk-5VM5RSS4-B2D196IA.js";import"./chunk-XXDRQBXY-_CUumPvq.js";import"./chunk-VR4S4FIN-3BwZWnMj.js";import"./chunk-32BRIVSS-_viorGHm.js";import"./channel-BnXpvcA0.js";import"./index-eYol6GWh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
