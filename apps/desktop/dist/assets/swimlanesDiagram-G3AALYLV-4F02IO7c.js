import{c as r,s as e}from"./flowDiagram-23GEKE2U-BuAbEhSQ.js";import{_ as a}from"./mermaid.core-C_ctaht6.js";import"./chunk-5VM5RSS4-DthgQ-zR.js";import"./chunk-XXDRQBXY-Cv6YPOBa.js";import"./chunk-VR4S4FIN-Bqd0_MS8.js";import"./chunk-32BRIVSS-B0cORSak.js";import"./channel-CBEM3WX6.js";import"./index-CA_dR8dA.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
