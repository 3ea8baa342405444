import{c as r,s as e}from"./flowDiagram-23GEKE2U-DxMwRljn.js";import{_ as a}from"./mermaid.core-CRhf209Z.js";import"./chunk-5VM5RSS4-DqzB4s_a.js";import"./chunk-XXDRQBXY-RQlt4ON-.js";import"./chunk-VR4S4FIN-C7y1hVaE.js";import"./chunk-32BRIVSS-Drrzmvn3.js";import"./channel-CY5meZ-k.js";import"./index-CuyTt_8v.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
