import{c as r,s as e}from"./flowDiagram-23GEKE2U-kpVWo9uq.js";import{_ as a}from"./mermaid.core-DRGU70eI.js";import"./chunk-5VM5RSS4-BEy4a0eO.js";import"./chunk-XXDRQBXY-1pcdW83e.js";import"./chunk-VR4S4FIN-CeijYmUo.js";import"./chunk-32BRIVSS-jAvA2kj2.js";import"./channel-ByXajIjj.js";import"./index-D5dM_GFw.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
