import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cg-Jxizc.js";import{_ as a}from"./mermaid.core-DRGUR8bl.js";import"./chunk-5VM5RSS4--VvkqA6P.js";import"./chunk-XXDRQBXY-Dgn3II5K.js";import"./chunk-VR4S4FIN-Bi3PpqqP.js";import"./chunk-32BRIVSS-DdxPpLFg.js";import"./channel-C58h0aa8.js";import"./index-CbGGumcS.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
