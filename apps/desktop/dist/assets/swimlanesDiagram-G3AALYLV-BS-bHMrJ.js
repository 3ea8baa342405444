import{c as r,s as e}from"./flowDiagram-23GEKE2U-TJiAQxqs.js";import{_ as a}from"./mermaid.core-BDmxYHA-.js";import"./chunk-5VM5RSS4-wAC94n9E.js";import"./chunk-XXDRQBXY-Bpcs2oS-.js";import"./chunk-VR4S4FIN-CHjDrAHy.js";import"./chunk-32BRIVSS-DK25gIDf.js";import"./channel-BLpi93uS.js";import"./index-B8Wi5ART.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
