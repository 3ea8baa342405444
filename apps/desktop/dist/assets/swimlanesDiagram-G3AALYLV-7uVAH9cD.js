import{c as r,s as e}from"./flowDiagram-23GEKE2U-C8svaEQH.js";import{_ as a}from"./mermaid.core-BBGP_AfP.js";import"./chunk-5VM5RSS4-BQxRFn_f.js";import"./chunk-XXDRQBXY-CFFZDYZq.js";import"./chunk-VR4S4FIN-Be8Tmmrq.js";import"./chunk-32BRIVSS-BKMgdWgs.js";import"./channel-CeUEptAe.js";import"./index-QMfxfCif.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
