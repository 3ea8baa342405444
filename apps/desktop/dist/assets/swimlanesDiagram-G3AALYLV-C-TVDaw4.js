import{c as r,s as e}from"./flowDiagram-23GEKE2U-ByfSwB-J.js";import{_ as a}from"./mermaid.core-C5NXAL2T.js";import"./chunk-5VM5RSS4-BHQgZJ2z.js";import"./chunk-XXDRQBXY-CoEuD32Y.js";import"./chunk-VR4S4FIN-iGouZlkf.js";import"./chunk-32BRIVSS-tPNKjFKu.js";import"./channel-68EApSvm.js";import"./index-V4QRX98T.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
