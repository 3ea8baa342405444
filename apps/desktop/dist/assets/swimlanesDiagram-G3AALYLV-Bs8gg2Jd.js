import{c as r,s as e}from"./flowDiagram-23GEKE2U-BYBHIYfv.js";import{_ as a}from"./mermaid.core-CxlooK3L.js";import"./chunk-5VM5RSS4-BXjVlJv9.js";import"./chunk-XXDRQBXY-k8-qeq3r.js";import"./chunk-VR4S4FIN-qJAjwHar.js";import"./chunk-32BRIVSS-De5-RU-p.js";import"./channel-Dwwmn30m.js";import"./index-CNs-La4R.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
