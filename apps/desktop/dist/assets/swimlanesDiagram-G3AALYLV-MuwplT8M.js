import{c as r,s as e}from"./flowDiagram-23GEKE2U-CQUq_Ug2.js";import{_ as a}from"./mermaid.core-CgwGuYFB.js";import"./chunk-5VM5RSS4-DfrCwQO_.js";import"./chunk-XXDRQBXY-BIILt-gG.js";import"./chunk-VR4S4FIN-CN7DzWWd.js";import"./chunk-32BRIVSS-CgqVWDBs.js";import"./channel-WSZ2IkrS.js";import"./index-DwyzVF9k.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
