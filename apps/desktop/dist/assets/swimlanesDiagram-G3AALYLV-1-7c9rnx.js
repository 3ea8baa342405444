import{c as r,s as e}from"./flowDiagram-23GEKE2U-DhGvJfz1.js";import{_ as a}from"./mermaid.core-zSeZ_j6r.js";import"./chunk-5VM5RSS4-BBw64TTY.js";import"./chunk-XXDRQBXY-DWcg7qiZ.js";import"./chunk-VR4S4FIN-DfLXP43e.js";import"./chunk-32BRIVSS-CFyhzw_S.js";import"./channel-BtF63ctq.js";import"./index-DxstFNhl.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
