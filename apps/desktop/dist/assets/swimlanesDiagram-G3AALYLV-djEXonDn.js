import{c as r,s as e}from"./flowDiagram-23GEKE2U-DGmDBy3q.js";import{_ as a}from"./mermaid.core-BCayf9gj.js";import"./chunk-5VM5RSS4-Cqw0SORo.js";import"./chunk-XXDRQBXY-ddldGW7D.js";import"./chunk-VR4S4FIN-C_RKzKno.js";import"./chunk-32BRIVSS-CYrZSVLj.js";import"./channel-D1zzKeXT.js";import"./index-Bu1dDHDt.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
