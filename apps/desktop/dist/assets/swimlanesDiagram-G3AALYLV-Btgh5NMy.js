import{c as r,s as e}from"./flowDiagram-23GEKE2U-BfFMQoMd.js";import{_ as a}from"./mermaid.core-CPcsews6.js";import"./chunk-5VM5RSS4-BhJqHGQv.js";import"./chunk-XXDRQBXY-B3ZuV5aw.js";import"./chunk-VR4S4FIN-BC3aiwJh.js";import"./chunk-32BRIVSS-D37Bz4AB.js";import"./channel-SLvt-RdD.js";import"./index-Bx8dMOFC.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
