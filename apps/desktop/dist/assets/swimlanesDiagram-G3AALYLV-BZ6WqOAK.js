import{c as r,s as e}from"./flowDiagram-23GEKE2U-5sfxVu-L.js";import{_ as a}from"./mermaid.core-CeMfO_Dz.js";import"./chunk-5VM5RSS4-CcCFevqg.js";import"./chunk-XXDRQBXY-jMghGfbD.js";import"./chunk-VR4S4FIN-CwYwOZuo.js";import"./chunk-32BRIVSS-D93Y16Ss.js";import"./channel-DtemCtjx.js";import"./index-Cv3rAGW0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
