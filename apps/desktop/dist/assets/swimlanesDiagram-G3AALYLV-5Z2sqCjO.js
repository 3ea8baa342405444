import{c as r,s as e}from"./flowDiagram-23GEKE2U-BKUQ2Gzd.js";import{_ as a}from"./mermaid.core-Xkr5u404.js";import"./chunk-5VM5RSS4-BAnluIRz.js";import"./chunk-XXDRQBXY-CqpADgaX.js";import"./chunk-VR4S4FIN-DBAMJBPN.js";import"./chunk-32BRIVSS-BntFw_iE.js";import"./channel-DQKPLLkD.js";import"./index--Ev6Wsh2.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
