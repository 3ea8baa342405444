import{c as r,s as e}from"./flowDiagram-23GEKE2U-Cv85ejT6.js";import{_ as a}from"./mermaid.core-BQzl_tR5.js";import"./chunk-5VM5RSS4-DBtkpkSt.js";import"./chunk-XXDRQBXY-sd026u2O.js";import"./chunk-VR4S4FIN-RadxZ-Hl.js";import"./chunk-32BRIVSS-BLOmInl9.js";import"./channel-zFzqTvMD.js";import"./index-g9Q8DBqP.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
