import{c as r,s as e}from"./flowDiagram-23GEKE2U-LvOGXRnj.js";import{_ as a}from"./mermaid.core-BPv8nOJs.js";import"./chunk-5VM5RSS4-BszVDHsW.js";import"./chunk-XXDRQBXY-CLASKH94.js";import"./chunk-VR4S4FIN-C549IBXd.js";import"./chunk-32BRIVSS-Vozgomqn.js";import"./channel-cb5HVEDa.js";import"./index-CTcvr2gQ.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
