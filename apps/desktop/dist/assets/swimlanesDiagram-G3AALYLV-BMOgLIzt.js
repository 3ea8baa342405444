import{c as r,s as e}from"./flowDiagram-23GEKE2U-FThC-zfx.js";import{_ as a}from"./mermaid.core-BDMImPJs.js";import"./chunk-5VM5RSS4-wPVlq22W.js";import"./chunk-XXDRQBXY-CTjoFCKp.js";import"./chunk-VR4S4FIN-YtuG-kYl.js";import"./chunk-32BRIVSS-CSaBE_PG.js";import"./channel--uAjsgst.js";import"./index-Cy_YfUxS.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
