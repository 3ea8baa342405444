import{c as r,s as e}from"./flowDiagram-23GEKE2U-DoGnOTst.js";import{_ as a}from"./mermaid.core-B16wi2DA.js";import"./chunk-5VM5RSS4-DgkxgA-o.js";import"./chunk-XXDRQBXY-D7_XE74U.js";import"./chunk-VR4S4FIN-CXtg1NTh.js";import"./chunk-32BRIVSS-BCgBB92T.js";import"./channel-BdOF3nkx.js";import"./index-l0XsJTss.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
