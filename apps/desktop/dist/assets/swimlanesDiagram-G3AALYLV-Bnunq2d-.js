import{c as r,s as e}from"./flowDiagram-23GEKE2U-CN8tPawf.js";import{_ as a}from"./mermaid.core-CZY04wnc.js";import"./chunk-5VM5RSS4-B86HGky4.js";import"./chunk-XXDRQBXY-EfDLjBzh.js";import"./chunk-VR4S4FIN-CA78b1o2.js";import"./chunk-32BRIVSS-BCYX6BVf.js";import"./channel-B-q9FoDI.js";import"./index-CQzjNsIx.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
