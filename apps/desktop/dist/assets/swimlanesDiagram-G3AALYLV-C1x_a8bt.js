import{c as r,s as e}from"./flowDiagram-23GEKE2U-q19WJUl_.js";import{_ as a}from"./mermaid.core-BiE8uy_E.js";import"./chunk-5VM5RSS4-fIZlvBGF.js";import"./chunk-XXDRQBXY-BdRUzmVy.js";import"./chunk-VR4S4FIN-DdvpLkIa.js";import"./chunk-32BRIVSS-CJnd2YUr.js";import"./channel-froNs3aj.js";import"./index-BkOMDqsv.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
