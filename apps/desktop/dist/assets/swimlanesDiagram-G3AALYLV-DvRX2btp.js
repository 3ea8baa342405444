import{c as r,s as e}from"./flowDiagram-23GEKE2U-hZcVAnQA.js";import{_ as a}from"./mermaid.core-IrvelFCj.js";import"./chunk-5VM5RSS4-DMpck9Vj.js";import"./chunk-XXDRQBXY-Dbh5fnau.js";import"./chunk-VR4S4FIN-Bg_u-_MH.js";import"./chunk-32BRIVSS-vt7_841H.js";import"./channel-Bk8WxR7S.js";import"./index-2tp1lDUw.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
