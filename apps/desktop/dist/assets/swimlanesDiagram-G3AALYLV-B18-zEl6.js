import{c as r,s as e}from"./flowDiagram-23GEKE2U-CY7RQwyz.js";import{_ as a}from"./mermaid.core-BApcdT-R.js";import"./chunk-5VM5RSS4-CfyUAGza.js";import"./chunk-XXDRQBXY-BtCS-Waq.js";import"./chunk-VR4S4FIN-DEyUa1kY.js";import"./chunk-32BRIVSS-C9TXsslM.js";import"./channel-2sxFjau5.js";import"./index-CYImTa_-.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
