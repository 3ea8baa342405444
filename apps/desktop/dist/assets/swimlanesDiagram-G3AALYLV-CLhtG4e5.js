import{c as r,s as e}from"./flowDiagram-23GEKE2U-xMbS2W6T.js";import{_ as a}from"./mermaid.core-BRjZueNa.js";import"./chunk-5VM5RSS4-DzAxlDVl.js";import"./chunk-XXDRQBXY-BNpo6Lm4.js";import"./chunk-VR4S4FIN-DMI1mDL4.js";import"./chunk-32BRIVSS-BcAHbheU.js";import"./channel-Brwq_GcK.js";import"./index-htBmmHKO.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
