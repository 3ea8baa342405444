import{c as r,s as e}from"./flowDiagram-23GEKE2U-DLMa8YtQ.js";import{_ as a}from"./mermaid.core-U4OmspAw.js";import"./chunk-5VM5RSS4-OrDWL4Vy.js";import"./chunk-XXDRQBXY-BcQSXw12.js";import"./chunk-VR4S4FIN-DhrNZpKT.js";import"./chunk-32BRIVSS-C2U4n_fr.js";import"./channel-DUXHV0mF.js";import"./index-BNir6FDj.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
