import{c as r,s as e}from"./flowDiagram-23GEKE2U-DjZIZLEh.js";import{_ as a}from"./mermaid.core-BcAMzhM6.js";import"./chunk-5VM5RSS4-j2JoFlMG.js";import"./chunk-XXDRQBXY-B8Gxxxcc.js";import"./chunk-VR4S4FIN-CYxvc-b8.js";import"./chunk-32BRIVSS-DYlq4_TJ.js";import"./channel-CgMFhoJ-.js";import"./index-BdSr5weL.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
