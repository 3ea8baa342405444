import{c as r,s as e}from"./flowDiagram-23GEKE2U-DoiZ1mq_.js";import{_ as a}from"./mermaid.core-Bg0zps7m.js";import"./chunk-5VM5RSS4-BcXIlTjq.js";import"./chunk-XXDRQBXY-CTlGSwmk.js";import"./chunk-VR4S4FIN-cUg-MnbM.js";import"./chunk-32BRIVSS--J968TgE.js";import"./channel-DM7jJmCq.js";import"./index-YoU1U3_8.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
