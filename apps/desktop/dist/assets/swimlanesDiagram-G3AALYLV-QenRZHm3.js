import{c as r,s as e}from"./flowDiagram-23GEKE2U-Bshcv86x.js";import{_ as a}from"./mermaid.core-onZ7QIp6.js";import"./chunk-5VM5RSS4-MCsOWnhf.js";import"./chunk-XXDRQBXY-CknL1SBM.js";import"./chunk-VR4S4FIN-KLi6CH8i.js";import"./chunk-32BRIVSS-De4aYwkV.js";import"./channel-Vl2FSJ2_.js";import"./index-CBlqrZim.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
