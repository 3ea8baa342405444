import{c as r,s as e}from"./flowDiagram-23GEKE2U-BHIH3FCu.js";import{_ as a}from"./mermaid.core--84ZYeDA.js";import"./chunk-5VM5RSS4-ULkVC0CS.js";import"./chunk-XXDRQBXY-DeYwwPf1.js";import"./chunk-VR4S4FIN-B5snG2Rf.js";import"./chunk-32BRIVSS-CCEuExVA.js";import"./channel-B-UtgKPM.js";import"./index-BLG8qzov.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
