import{c as r,s as e}from"./flowDiagram-23GEKE2U-QR-SdJf9.js";import{_ as a}from"./mermaid.core-DyPwLiCz.js";import"./chunk-5VM5RSS4-BLUu9_sN.js";import"./chunk-XXDRQBXY-Dj8Qm4oJ.js";import"./chunk-VR4S4FIN-Bt6PcupW.js";import"./chunk-32BRIVSS-D-7CFaLV.js";import"./channel-DExak2BU.js";import"./index-CfG4Mteb.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
