import{c as r,s as e}from"./flowDiagram-23GEKE2U-D3U2Yf2r.js";import{_ as a}from"./mermaid.core-DZZwg3sc.js";import"./chunk-5VM5RSS4-B1XHBTfw.js";import"./chunk-XXDRQBXY-4HFlYazk.js";import"./chunk-VR4S4FIN-CvnCwX8s.js";import"./chunk-32BRIVSS-DP2KXlrt.js";import"./channel-B1ThD0pB.js";import"./index-Bf5COMHd.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
