import{c as r,s as e}from"./flowDiagram-23GEKE2U-ESVi3KOl.js";import{_ as a}from"./mermaid.core-aKsn79Hu.js";import"./chunk-5VM5RSS4-DlQQYMPJ.js";import"./chunk-XXDRQBXY-CVUJgn0j.js";import"./chunk-VR4S4FIN-Df_5xhtp.js";import"./chunk-32BRIVSS-BUo04rhB.js";import"./channel-CSbyWYRW.js";import"./index-COEJS9GM.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
