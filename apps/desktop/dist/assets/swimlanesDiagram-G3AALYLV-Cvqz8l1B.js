import{c as r,s as e}from"./flowDiagram-23GEKE2U-BvWeQvMW.js";import{_ as a}from"./mermaid.core-CmKTtTWp.js";import"./chunk-5VM5RSS4-CrdmTleo.js";import"./chunk-XXDRQBXY-BgHxkOhB.js";import"./chunk-VR4S4FIN-iYwQgysV.js";import"./chunk-32BRIVSS-CUsrO_V2.js";import"./channel-D4DiU4rZ.js";import"./index-D52E-FaN.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
