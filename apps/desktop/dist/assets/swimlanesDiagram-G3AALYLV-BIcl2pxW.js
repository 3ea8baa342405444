import{c as r,s as e}from"./flowDiagram-23GEKE2U-Q3tVjOS9.js";import{_ as a}from"./mermaid.core-wjouW3RD.js";import"./chunk-5VM5RSS4-BGASFK4C.js";import"./chunk-XXDRQBXY-DPLsA85r.js";import"./chunk-VR4S4FIN-D7vfWt8F.js";import"./chunk-32BRIVSS-DDGQwaDE.js";import"./channel-BlmMY4A1.js";import"./index-fEAFLFCU.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
