import{c as r,s as e}from"./flowDiagram-23GEKE2U-DWVWWoCy.js";import{_ as a}from"./mermaid.core-DalMEpGj.js";import"./chunk-5VM5RSS4-BKezEBBG.js";import"./chunk-XXDRQBXY-CjlIk4Ce.js";import"./chunk-VR4S4FIN-BFNZeGLV.js";import"./chunk-32BRIVSS-aTlApm_5.js";import"./channel-BZegSUQh.js";import"./index-DLySI4bn.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
