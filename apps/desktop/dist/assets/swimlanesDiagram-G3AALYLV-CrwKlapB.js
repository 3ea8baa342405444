import{c as r,s as e}from"./flowDiagram-23GEKE2U-DSWZm7G4.js";import{_ as a}from"./mermaid.core-C0bqiRVk.js";import"./chunk-5VM5RSS4-dMN8T2hn.js";import"./chunk-XXDRQBXY-CBhDjTTB.js";import"./chunk-VR4S4FIN-FtllohEN.js";import"./chunk-32BRIVSS-DVNE0cAz.js";import"./channel-C-9zd7jJ.js";import"./index-DIJACY81.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
