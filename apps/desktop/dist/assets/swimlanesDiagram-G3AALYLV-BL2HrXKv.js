import{c as r,s as e}from"./flowDiagram-23GEKE2U-WcrYH1ch.js";import{_ as a}from"./mermaid.core-ONpwOINN.js";import"./chunk-5VM5RSS4-BjO1QIz9.js";import"./chunk-XXDRQBXY-_aknJJmm.js";import"./chunk-VR4S4FIN-M4pYO3KI.js";import"./chunk-32BRIVSS-BtQ5V13l.js";import"./channel-CJ9cy-05.js";import"./index-JjdHVxOh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
