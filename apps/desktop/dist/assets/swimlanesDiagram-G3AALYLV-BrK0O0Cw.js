import{c as r,s as e}from"./flowDiagram-23GEKE2U-D-w2xBx2.js";import{_ as a}from"./mermaid.core-CXuW9Vex.js";import"./chunk-5VM5RSS4-b19xbeLi.js";import"./chunk-XXDRQBXY-DPF1jM7P.js";import"./chunk-VR4S4FIN-5cbjb49U.js";import"./chunk-32BRIVSS-BArGf_KX.js";import"./channel-SRWhuDPI.js";import"./index-Bf1yNcB5.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
