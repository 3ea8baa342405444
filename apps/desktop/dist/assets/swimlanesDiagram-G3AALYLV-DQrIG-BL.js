import{c as r,s as e}from"./flowDiagram-23GEKE2U-CvpvB_7R.js";import{_ as a}from"./mermaid.core-D4MMQaiz.js";import"./chunk-5VM5RSS4-2nVtalJn.js";import"./chunk-XXDRQBXY-Ctg1PfBX.js";import"./chunk-VR4S4FIN-Bkx93LRX.js";import"./chunk-32BRIVSS-DBVnKjrL.js";import"./channel-D9zLPoD5.js";import"./index-Clmc3Xwl.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
