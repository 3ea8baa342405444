import{c as r,s as e}from"./flowDiagram-23GEKE2U-D8h5e3Ua.js";import{_ as a}from"./mermaid.core-CDIDlKtP.js";import"./chunk-5VM5RSS4-Dn24DBxD.js";import"./chunk-XXDRQBXY-BtOh5E0j.js";import"./chunk-VR4S4FIN-Df79TFHn.js";import"./chunk-32BRIVSS-O7U-r73e.js";import"./channel-CrtVL569.js";import"./index-Be_zaQSZ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
