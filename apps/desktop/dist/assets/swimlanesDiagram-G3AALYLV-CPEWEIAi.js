import{c as r,s as e}from"./flowDiagram-23GEKE2U-CEiMjXvG.js";import{_ as a}from"./mermaid.core-CU67t96H.js";import"./chunk-5VM5RSS4-Dclol6FA.js";import"./chunk-XXDRQBXY-DY_LQ8Ti.js";import"./chunk-VR4S4FIN-CZR1PQQw.js";import"./chunk-32BRIVSS-J2Kc1-oH.js";import"./channel-Ld8PLLvh.js";import"./index-Cc8MnKfN.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
