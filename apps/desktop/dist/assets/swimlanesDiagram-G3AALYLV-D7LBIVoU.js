import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cllonm0-.js";import{_ as a}from"./mermaid.core-Bk1Tz-5t.js";import"./chunk-5VM5RSS4-K28sN0cp.js";import"./chunk-XXDRQBXY-kxvlNUta.js";import"./chunk-VR4S4FIN-C7w6ChGe.js";import"./chunk-32BRIVSS-CA1M4uNS.js";import"./channel-4HgSUwC1.js";import"./index-CPnJvi4x.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
