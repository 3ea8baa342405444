import{c as r,s as e}from"./flowDiagram-23GEKE2U-DW4yaPLs.js";import{_ as a}from"./mermaid.core-DFr9kpb9.js";import"./chunk-5VM5RSS4-BtIe-G6d.js";import"./chunk-XXDRQBXY-vBcaKwBa.js";import"./chunk-VR4S4FIN-BLmPTSYM.js";import"./chunk-32BRIVSS-D7Ea8SEG.js";import"./channel-PIhMYvKU.js";import"./index-B-ecQHqv.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
