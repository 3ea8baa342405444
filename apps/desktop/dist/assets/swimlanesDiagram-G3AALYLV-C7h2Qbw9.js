import{c as r,s as e}from"./flowDiagram-23GEKE2U-DNW1eet1.js";import{_ as a}from"./mermaid.core-CbNbw-nW.js";import"./chunk-5VM5RSS4-fj84I2_q.js";import"./chunk-XXDRQBXY-B2fOOPOQ.js";import"./chunk-VR4S4FIN-CsMXx66W.js";import"./chunk-32BRIVSS-gsvZn3WS.js";import"./channel-C5RjA-PD.js";import"./index-Ci8oKfN9.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
