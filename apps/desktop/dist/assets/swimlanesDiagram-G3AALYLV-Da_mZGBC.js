import{c as r,s as e}from"./flowDiagram-23GEKE2U-BzyRm-Jx.js";import{_ as a}from"./mermaid.core-BFGAt2OM.js";import"./chunk-5VM5RSS4-BXj7xpkG.js";import"./chunk-XXDRQBXY-CStGZOrO.js";import"./chunk-VR4S4FIN-DN4bzRLt.js";import"./chunk-32BRIVSS-D3bsZ3AZ.js";import"./channel-BUg-sR6L.js";import"./index-BJR_Knyq.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
