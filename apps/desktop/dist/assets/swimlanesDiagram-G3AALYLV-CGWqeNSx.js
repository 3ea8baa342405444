import{c as r,s as e}from"./flowDiagram-23GEKE2U-ll5KiTuD.js";import{_ as a}from"./mermaid.core-dt7nugU5.js";import"./chunk-5VM5RSS4-DeHnD2YP.js";import"./chunk-XXDRQBXY-OAS5gt76.js";import"./chunk-VR4S4FIN-Y1MLl6Nh.js";import"./chunk-32BRIVSS-CAgbjwkH.js";import"./channel-mdnmkOtV.js";import"./index-BpkztlY0.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
