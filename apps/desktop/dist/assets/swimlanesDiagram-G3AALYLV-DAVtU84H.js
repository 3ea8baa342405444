import{c as r,s as e}from"./flowDiagram-23GEKE2U-B-_ZOzVk.js";import{_ as a}from"./mermaid.core-UVin4DyP.js";import"./chunk-5VM5RSS4-XvjmeeCR.js";import"./chunk-XXDRQBXY-Du2miY7T.js";import"./chunk-VR4S4FIN-8NRhewSY.js";import"./chunk-32BRIVSS-Ts_uSiH0.js";import"./channel-Dfo6M66n.js";import"./index-BHJyXPsG.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
