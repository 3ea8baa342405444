import{c as r,s as e}from"./flowDiagram-23GEKE2U-DGnzloyQ.js";import{_ as a}from"./mermaid.core-Bj1K7DHT.js";import"./chunk-5VM5RSS4-69cMkJpm.js";import"./chunk-XXDRQBXY-DIRp5Shx.js";import"./chunk-VR4S4FIN-CdrnUlQZ.js";import"./chunk-32BRIVSS-CMWMNWDk.js";import"./channel-DGq_CsH1.js";import"./index-Csgu54-6.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
