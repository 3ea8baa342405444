import{c as r,s as e}from"./flowDiagram-23GEKE2U-er1Z0V21.js";import{_ as a}from"./mermaid.core-CaFM3HUX.js";import"./chunk-5VM5RSS4-CBUyrB0W.js";import"./chunk-XXDRQBXY-ClDbTbB-.js";import"./chunk-VR4S4FIN-30jyYnx1.js";import"./chunk-32BRIVSS-CIt1xeQF.js";import"./channel-Inz5_K9q.js";import"./index-B8X9mUQu.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
