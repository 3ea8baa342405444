import{c as r,s as e}from"./flowDiagram-23GEKE2U-D-D6NANd.js";import{_ as a}from"./mermaid.core-C8kt4aYw.js";import"./chunk-5VM5RSS4-BytsvbPa.js";import"./chunk-XXDRQBXY-h6CLBrkD.js";import"./chunk-VR4S4FIN-m8haO3Hs.js";import"./chunk-32BRIVSS-CAiOFCbm.js";import"./channel-BUy1SsiH.js";import"./index-DXrH0i3u.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
