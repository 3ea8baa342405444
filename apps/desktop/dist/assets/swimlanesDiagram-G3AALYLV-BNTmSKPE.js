import{c as r,s as e}from"./flowDiagram-23GEKE2U-Bnr5cR-n.js";import{_ as a}from"./mermaid.core-D1Hujzm-.js";import"./chunk-5VM5RSS4-D81Epn2r.js";import"./chunk-XXDRQBXY-bHU-Aq8R.js";import"./chunk-VR4S4FIN-BjmF8E_r.js";import"./chunk-32BRIVSS-CaY9jMiJ.js";import"./channel-BorJXrna.js";import"./index-DsWdtq18.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
