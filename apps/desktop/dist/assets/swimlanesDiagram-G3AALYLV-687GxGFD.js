import{c as r,s as e}from"./flowDiagram-23GEKE2U-Ne_Xz8af.js";import{_ as a}from"./mermaid.core-DjRYN1cJ.js";import"./chunk-5VM5RSS4-xDvEBo__.js";import"./chunk-XXDRQBXY-BIuiW5B3.js";import"./chunk-VR4S4FIN-BtBFcV_H.js";import"./chunk-32BRIVSS-DIt2eO_3.js";import"./channel-WuPUPEPY.js";import"./index-BvGJgpJ9.js";import"./framework-CEeaee7y.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
