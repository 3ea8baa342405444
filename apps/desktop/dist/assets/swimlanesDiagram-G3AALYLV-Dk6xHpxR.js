import{c as r,s as e}from"./flowDiagram-23GEKE2U-B4CWJgrv.js";import{_ as a}from"./mermaid.core-BRT2jnkz.js";import"./chunk-5VM5RSS4-CRpvGvOA.js";import"./chunk-XXDRQBXY-CA3VAuP8.js";import"./chunk-VR4S4FIN-Dmu05YmX.js";import"./chunk-32BRIVSS-CmxKuaiK.js";import"./channel-DGB4Ff2P.js";import"./index-CNzIIMIh.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
