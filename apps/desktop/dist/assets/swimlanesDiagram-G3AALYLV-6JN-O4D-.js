import{c as r,s as e}from"./flowDiagram-23GEKE2U-BlXM1f9v.js";import{_ as a}from"./mermaid.core-Dhwn02sW.js";import"./chunk-5VM5RSS4-CjSPzhtA.js";import"./chunk-XXDRQBXY-OtNyOBI3.js";import"./chunk-VR4S4FIN-B0UWshSI.js";import"./chunk-32BRIVSS-BvJeVvl5.js";import"./channel-BcXcahHN.js";import"./index-DvWkFU_U.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
