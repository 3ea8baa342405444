import{c as r,s as e}from"./flowDiagram-23GEKE2U-BqfHWh7T.js";import{_ as a}from"./mermaid.core-OY_GiXvR.js";import"./chunk-5VM5RSS4-71rqiwo5.js";import"./chunk-XXDRQBXY-B9DKow0e.js";import"./chunk-VR4S4FIN-CaN0ILJK.js";import"./chunk-32BRIVSS-B24MnmjE.js";import"./channel-CLAF7-rE.js";import"./index-DvpZv-3q.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
