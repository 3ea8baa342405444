import{c as r,s as e}from"./flowDiagram-23GEKE2U-hxZEQcJk.js";import{_ as a}from"./mermaid.core-D2p43mai.js";import"./chunk-5VM5RSS4-Oru8-5Mj.js";import"./chunk-XXDRQBXY-Duhc5Hy_.js";import"./chunk-VR4S4FIN-DZZ0ir2g.js";import"./chunk-32BRIVSS-DDDzjeZy.js";import"./channel-fEt0wABm.js";import"./index-T07V35Ch.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
