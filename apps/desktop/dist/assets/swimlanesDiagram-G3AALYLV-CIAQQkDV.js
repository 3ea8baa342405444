import{c as r,s as e}from"./flowDiagram-23GEKE2U-DxuHHUhE.js";import{_ as a}from"./mermaid.core-CWgsUNC6.js";import"./chunk-5VM5RSS4-Ccd04MLF.js";import"./chunk-XXDRQBXY-DtVc3wah.js";import"./chunk-VR4S4FIN-D75kGBph.js";import"./chunk-32BRIVSS-BhTBhkuC.js";import"./channel-D8dV-2o4.js";import"./index-Bo-Lz8CW.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
