import{c as r,s as e}from"./flowDiagram-23GEKE2U-ja4MQolT.js";import{_ as a}from"./mermaid.core-Bpp4oAtO.js";import"./chunk-5VM5RSS4-C_veaGjJ.js";import"./chunk-XXDRQBXY-BV9-TqQX.js";import"./chunk-VR4S4FIN-BgmxiS9x.js";import"./chunk-32BRIVSS-CHRUi7S6.js";import"./channel-C9WWoktO.js";import"./index-aorm0qKx.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
