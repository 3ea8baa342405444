import{c as r,s as e}from"./flowDiagram-23GEKE2U-Pr3WEthU.js";import{_ as a}from"./mermaid.core-xUasXegx.js";import"./chunk-5VM5RSS4-DQ1YZxlN.js";import"./chunk-XXDRQBXY-DOCtS0e7.js";import"./chunk-VR4S4FIN-DzFrHuK4.js";import"./chunk-32BRIVSS-X5Ap8Sse.js";import"./channel-B1Gk5ePq.js";import"./index-BIwf0R1J.js";import"./framework-CEeaee7y.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
