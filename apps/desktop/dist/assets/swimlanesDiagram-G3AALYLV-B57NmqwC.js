import{c as r,s as e}from"./flowDiagram-23GEKE2U-vNXLxz8d.js";import{_ as a}from"./mermaid.core-CQPdrNoL.js";import"./chunk-5VM5RSS4-COdNqQqI.js";import"./chunk-XXDRQBXY-BmD64Bdw.js";import"./chunk-VR4S4FIN-C3TPAfwJ.js";import"./chunk-32BRIVSS-Crd92HLm.js";import"./channel--AuJ8gY-.js";import"./index-CB1sFsvj.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
