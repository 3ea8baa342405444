import{c as r,s as e}from"./flowDiagram-23GEKE2U-kQU8H2Bu.js";import{_ as a}from"./mermaid.core-D7hSvrC4.js";import"./chunk-5VM5RSS4-DH8AxZhd.js";import"./chunk-XXDRQBXY-CfPQhi0c.js";import"./chunk-VR4S4FIN-TzPW5C8r.js";import"./chunk-32BRIVSS-BzgZ9I6L.js";import"./channel-YSfWwdh1.js";import"./index-D9kV5N-Q.js";import"./framework-CC2v-G3I.js";var o=a(t=>`${e(t)}
  .swimlane.cluster rect {
    stroke: ${t.clusterBorder} !important;
  }
  [data-look="neo"].cluster rect {
    filter: none;
  }
`,"getStyles"),m=o,y=r({defaultLayout:"swimlane",styles:m});export{y as diagram};
