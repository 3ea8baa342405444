import{c as r,s as e}from"./flowDiagram-23GEKE2U-D_wWu5st.js";import{_ as a}from"./mermaid.core-Dcq_MpxP.js";import"./chunk-5VM5RSS4-X94O28sN.js";import"./chunk-XXDRQBXY-DvApQ9gj.js";import"./chunk-VR4S4FIN-DU7d9aOi.js";import"./chunk-32BRIVSS-BIdlKxUg.js";import"./channel-P3z-Iyp8.js";import"./index-B-FgKPDG.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
