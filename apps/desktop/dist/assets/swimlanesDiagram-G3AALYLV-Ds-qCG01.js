import{c as r,s as e}from"./flowDiagram-23GEKE2U-gF9S5h8w.js";import{_ as a}from"./mermaid.core-CZyYsuKp.js";import"./chunk-5VM5RSS4-cDug_24L.js";import"./chunk-XXDRQBXY-D5dDAfxD.js";import"./chunk-VR4S4FIN-CpYIYyoK.js";import"./chunk-32BRIVSS-TiUqsceG.js";import"./channel-Beo59dHc.js";import"./index-iZwMZXZz.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
