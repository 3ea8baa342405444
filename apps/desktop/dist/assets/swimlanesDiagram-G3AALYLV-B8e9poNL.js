import{c as r,s as e}from"./flowDiagram-23GEKE2U-Clfbxmu3.js";import{_ as a}from"./mermaid.core-DGswOFX-.js";import"./chunk-5VM5RSS4-D9KAnzCT.js";import"./chunk-XXDRQBXY-Bssjh7FK.js";import"./chunk-VR4S4FIN-CzURL26B.js";import"./chunk-32BRIVSS-d_Cx9efA.js";import"./channel-DdiOZQGm.js";import"./index-Cv1BWIsL.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
