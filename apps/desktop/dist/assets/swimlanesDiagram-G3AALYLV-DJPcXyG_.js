import{c as r,s as e}from"./flowDiagram-23GEKE2U-exgcNdCz.js";import{_ as a}from"./mermaid.core-Cfghw0pt.js";import"./chunk-5VM5RSS4-D8oXAeOu.js";import"./chunk-XXDRQBXY-CgcWUMSi.js";import"./chunk-VR4S4FIN-C3zxVnQl.js";import"./chunk-32BRIVSS-3SgcBlUd.js";import"./channel-DWovSMdX.js";import"./index-C5pYkTPD.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
