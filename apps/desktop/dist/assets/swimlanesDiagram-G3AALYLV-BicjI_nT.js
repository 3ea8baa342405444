import{c as r,s as e}from"./flowDiagram-23GEKE2U-MNSziSDJ.js";import{_ as a}from"./mermaid.core-Cn9icwK1.js";import"./chunk-5VM5RSS4-DXu-94Ed.js";import"./chunk-XXDRQBXY-yVNH6Mbj.js";import"./chunk-VR4S4FIN-BxufXQuO.js";import"./chunk-32BRIVSS-Bf-MxzfH.js";import"./channel-B4gLCCA9.js";import"./index-CA7XTvYy.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
