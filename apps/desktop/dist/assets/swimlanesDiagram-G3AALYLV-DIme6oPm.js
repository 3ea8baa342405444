import{c as r,s as e}from"./flowDiagram-23GEKE2U-B4qCEnCO.js";import{_ as a}from"./mermaid.core-BuabJDer.js";import"./chunk-5VM5RSS4-KM7H4iQt.js";import"./chunk-XXDRQBXY-ycmHvTkp.js";import"./chunk-VR4S4FIN-EjCT5J1N.js";import"./chunk-32BRIVSS-N6MGMkjc.js";import"./channel-xmKvm29A.js";import"./index-DYSuLDo8.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
