import{c as r,s as e}from"./flowDiagram-23GEKE2U-CA83j-Q_.js";import{_ as a}from"./mermaid.core-DOCWr-qe.js";import"./chunk-5VM5RSS4-CDANFJTq.js";import"./chunk-XXDRQBXY-CMBTNzAv.js";import"./chunk-VR4S4FIN-DEqjMz-n.js";import"./chunk-32BRIVSS-hWhWgTO4.js";import"./channel-7ji-HUkr.js";import"./index-D8L-OA3F.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
