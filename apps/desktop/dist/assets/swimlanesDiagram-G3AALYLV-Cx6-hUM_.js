import{c as r,s as e}from"./flowDiagram-23GEKE2U-CPcUhyf9.js";import{_ as a}from"./mermaid.core-00j4rEwl.js";import"./chunk-5VM5RSS4-CFPRvqGf.js";import"./chunk-XXDRQBXY-BrCxeOnS.js";import"./chunk-VR4S4FIN-DaRbnmbX.js";import"./chunk-32BRIVSS-GMCt8Pk9.js";import"./channel-DYBxqVag.js";import"./index-0ZwYOjBy.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
