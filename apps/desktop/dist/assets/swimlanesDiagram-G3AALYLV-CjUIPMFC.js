import{c as r,s as e}from"./flowDiagram-23GEKE2U-DgpF2wht.js";import{_ as a}from"./mermaid.core-P95B7jyM.js";import"./chunk-5VM5RSS4-CC8v2RXD.js";import"./chunk-XXDRQBXY-DRBBpTiX.js";import"./chunk-VR4S4FIN-zz5fSQAd.js";import"./chunk-32BRIVSS-GrRC7Fj8.js";import"./channel-B1VFdOxD.js";import"./index-Ba3uDbi3.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
