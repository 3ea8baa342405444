import{c as r,s as e}from"./flowDiagram-23GEKE2U-CAa7Uatb.js";import{_ as a}from"./mermaid.core-Al1Wnx2R.js";import"./chunk-5VM5RSS4-DADZhjsq.js";import"./chunk-XXDRQBXY-i0m41Pex.js";import"./chunk-VR4S4FIN-qU9P1Qlx.js";import"./chunk-32BRIVSS-Dv9EOe3T.js";import"./channel-oi4V6IC5.js";import"./index-COB6QR8f.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
