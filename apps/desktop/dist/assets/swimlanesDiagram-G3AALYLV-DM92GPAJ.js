import{c as r,s as e}from"./flowDiagram-23GEKE2U-D2oreJlw.js";import{_ as a}from"./mermaid.core-Bnzb-jaz.js";import"./chunk-5VM5RSS4-BZjF6A0E.js";import"./chunk-XXDRQBXY-BuLP3Frm.js";import"./chunk-VR4S4FIN-NWEnwjQx.js";import"./chunk-32BRIVSS-EhmPTl3A.js";import"./channel-ZBCXz7Oq.js";import"./index--fETQA0w.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
