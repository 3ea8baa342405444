import{c as r,s as e}from"./flowDiagram-23GEKE2U-cs4QKb61.js";import{_ as a}from"./mermaid.core-BqR-pdg6.js";import"./chunk-5VM5RSS4-CapvoaWt.js";import"./chunk-XXDRQBXY-BCTINaou.js";import"./chunk-VR4S4FIN-BPzB4Z3D.js";import"./chunk-32BRIVSS-KUSc7xvr.js";import"./channel-CnSc2pyp.js";import"./index-CQ8cNqw9.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
