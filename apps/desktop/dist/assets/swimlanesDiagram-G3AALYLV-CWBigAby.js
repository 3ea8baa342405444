import{c as r,s as e}from"./flowDiagram-23GEKE2U-CG7GZRbG.js";import{_ as a}from"./mermaid.core-C7Rs-OX9.js";import"./chunk-5VM5RSS4-CInt0ebM.js";import"./chunk-XXDRQBXY-DSfrPQ9S.js";import"./chunk-VR4S4FIN-m7ni3H-D.js";import"./chunk-32BRIVSS-TXaNWWlg.js";import"./channel-Bs6JwatA.js";import"./index-DUihCjzt.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
