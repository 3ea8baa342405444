import{c as r,s as e}from"./flowDiagram-23GEKE2U-0R7VXe0B.js";import{_ as a}from"./mermaid.core-bHGXZ1dm.js";import"./chunk-5VM5RSS4-C99KA5ZH.js";import"./chunk-XXDRQBXY-CPY2uAVB.js";import"./chunk-VR4S4FIN-B67DlHNC.js";import"./chunk-32BRIVSS-BO5pf0nc.js";import"./channel-BXW99fFo.js";import"./index-DLNzoJ-K.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
