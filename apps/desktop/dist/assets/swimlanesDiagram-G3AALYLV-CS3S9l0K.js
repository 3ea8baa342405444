import{c as r,s as e}from"./flowDiagram-23GEKE2U-tEagh-eH.js";import{_ as a}from"./mermaid.core-yzAsmfOj.js";import"./chunk-5VM5RSS4-B4Uv7yD6.js";import"./chunk-XXDRQBXY-sXytJUjK.js";import"./chunk-VR4S4FIN-DL0PWCAU.js";import"./chunk-32BRIVSS-Du-Wxp_e.js";import"./channel-CGx94Bhs.js";import"./index-BjEYQ_Jg.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
