import{c as r,s as e}from"./flowDiagram-23GEKE2U-B_fhcF80.js";import{_ as a}from"./mermaid.core-DcTsJlPW.js";import"./chunk-5VM5RSS4-Kx-6L6iF.js";import"./chunk-XXDRQBXY-B7TEZ02a.js";import"./chunk-VR4S4FIN-HcEthgcj.js";import"./chunk-32BRIVSS-djVbR7Uv.js";import"./channel-CAmQc-I5.js";import"./index-wA6OsMWk.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
