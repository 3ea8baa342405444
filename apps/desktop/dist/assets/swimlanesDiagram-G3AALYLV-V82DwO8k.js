import{c as r,s as e}from"./flowDiagram-23GEKE2U-DLptbacm.js";import{_ as a}from"./mermaid.core-k0YVzs_o.js";import"./chunk-5VM5RSS4-otaQ1I77.js";import"./chunk-XXDRQBXY-D_2Tqb24.js";import"./chunk-VR4S4FIN-BPhFDVlA.js";import"./chunk-32BRIVSS-hdU7j0lM.js";import"./channel-CvTyuoct.js";import"./index-BbJVsLTI.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
