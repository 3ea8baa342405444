import{c as r,s as e}from"./flowDiagram-23GEKE2U-DiQ9BV5b.js";import{_ as a}from"./mermaid.core-Dstjm3bp.js";import"./chunk-5VM5RSS4-BFlGt3vD.js";import"./chunk-XXDRQBXY-2ACIrsQ0.js";import"./chunk-VR4S4FIN-Pz6BHU2_.js";import"./chunk-32BRIVSS-D6lcbG_p.js";import"./channel-DakYvyJA.js";import"./index-B4x-8Ujm.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
