import{c as r,s as e}from"./flowDiagram-23GEKE2U-BXf_ofn5.js";import{_ as a}from"./mermaid.core-DIwlA8KG.js";import"./chunk-5VM5RSS4-DXpK_nij.js";import"./chunk-XXDRQBXY-_G-3ctbJ.js";import"./chunk-VR4S4FIN-_Jr5g_E8.js";import"./chunk-32BRIVSS-Bp7WWVFV.js";import"./channel-DZvUhSkO.js";import"./index-BmxQHvvd.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
