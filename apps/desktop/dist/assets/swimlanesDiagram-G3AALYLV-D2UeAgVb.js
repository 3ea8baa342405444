import{c as r,s as e}from"./flowDiagram-23GEKE2U-B5yv_Mgr.js";import{_ as a}from"./mermaid.core-BD9eCXN_.js";import"./chunk-5VM5RSS4-DqJCyJJV.js";import"./chunk-XXDRQBXY-DsvbVa7r.js";import"./chunk-VR4S4FIN-CY9SMYTn.js";import"./chunk-32BRIVSS-CRo1lzqi.js";import"./channel-gwoN7xlX.js";import"./index-Bz_lfNIz.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
