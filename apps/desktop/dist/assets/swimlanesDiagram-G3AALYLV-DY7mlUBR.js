import{c as r,s as e}from"./flowDiagram-23GEKE2U-B_CDCTvP.js";import{_ as a}from"./mermaid.core-Bi_W6q83.js";import"./chunk-5VM5RSS4-CzNWtmhx.js";import"./chunk-XXDRQBXY-DD3Jmpl9.js";import"./chunk-VR4S4FIN-BCnCd_Mt.js";import"./chunk-32BRIVSS-DSVNRAie.js";import"./channel-DKyOSn7L.js";import"./index-DsBHSb_L.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
