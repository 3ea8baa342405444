import{c as r,s as e}from"./flowDiagram-23GEKE2U-AFUvqDmy.js";import{_ as a}from"./mermaid.core-BAtUNotL.js";import"./chunk-5VM5RSS4-BCMJ40RL.js";import"./chunk-XXDRQBXY-on2O7sru.js";import"./chunk-VR4S4FIN-_c4i3jbj.js";import"./chunk-32BRIVSS-CwIOazXj.js";import"./channel-CoW2zAqt.js";import"./index-i8CQxy0x.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
