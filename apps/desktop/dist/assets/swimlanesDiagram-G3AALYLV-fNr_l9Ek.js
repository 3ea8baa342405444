import{c as r,s as e}from"./flowDiagram-23GEKE2U-C9i_rF61.js";import{_ as a}from"./mermaid.core-DjhDaboj.js";import"./chunk-5VM5RSS4-Cc-nF5S_.js";import"./chunk-XXDRQBXY-CleOtt_t.js";import"./chunk-VR4S4FIN-uAwICBWt.js";import"./chunk-32BRIVSS-DQs5Om17.js";import"./channel-CyK3rXxD.js";import"./index-B1oxF64e.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
