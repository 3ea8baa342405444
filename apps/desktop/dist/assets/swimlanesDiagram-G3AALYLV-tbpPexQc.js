import{c as r,s as e}from"./flowDiagram-23GEKE2U-DIuMJqvi.js";import{_ as a}from"./mermaid.core-nLayCSdu.js";import"./chunk-5VM5RSS4-Bly5kg8m.js";import"./chunk-XXDRQBXY-Dbw4TuEA.js";import"./chunk-VR4S4FIN-lFxD7LTm.js";import"./chunk-32BRIVSS-BEFhcCtG.js";import"./channel-Tqr0eue9.js";import"./index-CyOQbmGJ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
