import{c as r,s as e}from"./flowDiagram-23GEKE2U-ByFD-VyB.js";import{_ as a}from"./mermaid.core-BPN9ZLRo.js";import"./chunk-5VM5RSS4-It2vimrM.js";import"./chunk-XXDRQBXY-DbHDY7dG.js";import"./chunk-VR4S4FIN-B6uXmxTZ.js";import"./chunk-32BRIVSS-BgEtjujh.js";import"./channel-BUJk94oE.js";import"./index-sOQZ62eh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
