import{c as r,s as e}from"./flowDiagram-23GEKE2U-Di2krRpL.js";import{_ as a}from"./mermaid.core-CLH0A9x3.js";import"./chunk-5VM5RSS4-Bj3qvk-3.js";import"./chunk-XXDRQBXY-DUpgMwY3.js";import"./chunk-VR4S4FIN-C8noFlE8.js";import"./chunk-32BRIVSS-DwSuVQXp.js";import"./channel-BmIngTxs.js";import"./index-CG2TAzTq.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
