import{c as r,s as e}from"./flowDiagram-23GEKE2U-uhj1k9nR.js";import{_ as a}from"./mermaid.core-BuK0RkAD.js";import"./chunk-5VM5RSS4-3G2XQ5yF.js";import"./chunk-XXDRQBXY-ANS66n0V.js";import"./chunk-VR4S4FIN-Diyqtd19.js";import"./chunk-32BRIVSS-BdENXdpp.js";import"./channel-CKPtos5L.js";import"./index-BsH_Zsdx.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
