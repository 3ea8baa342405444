import{c as r,s as e}from"./flowDiagram-23GEKE2U-BjJ4SAP6.js";import{_ as a}from"./mermaid.core-DtWw9D2u.js";import"./chunk-5VM5RSS4-KtxA5Mse.js";import"./chunk-XXDRQBXY-CwymdVFC.js";import"./chunk-VR4S4FIN-BKmvJwkg.js";import"./chunk-32BRIVSS-B4ylroI7.js";import"./channel-BSGUhehl.js";import"./index-Cu1YU6r7.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
