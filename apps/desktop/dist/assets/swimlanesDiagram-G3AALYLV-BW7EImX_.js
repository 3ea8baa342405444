import{c as r,s as e}from"./flowDiagram-23GEKE2U-CmvRfI8s.js";import{_ as a}from"./mermaid.core-BqqCy6vf.js";import"./chunk-5VM5RSS4-BA6hH-iL.js";import"./chunk-XXDRQBXY-hyhJopcq.js";import"./chunk-VR4S4FIN-CeCuZtOT.js";import"./chunk-32BRIVSS-BiHym_Oj.js";import"./channel-BGML8vL-.js";import"./index-B7yEFaWH.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
