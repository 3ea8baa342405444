import{c as r,s as e}from"./flowDiagram-23GEKE2U-Ciodzt1L.js";import{_ as a}from"./mermaid.core-BLTQJHRC.js";import"./chunk-5VM5RSS4-DeA45ZNK.js";import"./chunk-XXDRQBXY-CETo_H0m.js";import"./chunk-VR4S4FIN-DM0uDUrH.js";import"./chunk-32BRIVSS-CoJGFo3t.js";import"./channel-BXC7lj06.js";import"./index-DtPWG2rY.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
