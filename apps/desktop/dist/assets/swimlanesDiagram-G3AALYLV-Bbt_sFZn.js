import{c as r,s as e}from"./flowDiagram-23GEKE2U-CfHeiIid.js";import{_ as a}from"./mermaid.core-eWWgoa8m.js";import"./chunk-5VM5RSS4-BRK35Dtt.js";import"./chunk-XXDRQBXY-BkmCvooW.js";import"./chunk-VR4S4FIN-D6Jy7lBD.js";import"./chunk-32BRIVSS-C4vTtu-i.js";import"./channel-IpwuNCUE.js";import"./index-L5BeebE5.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
