<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-XXDRQBXY-bu0RWS3I.js
import{_ as a,d as o}from"./mermaid.core-CsWFt1f-.js";var d=a((t,e)=>{let n;return e==="sandbox"&&(n=o("#i"+t)),(e==="sandbox"?o(n.nodes()[0].contentDocument.body):o("body")).select(`[id="${t}"]`)},"getDiagramElement");export{d as g};
========
import{_ as a,d as o}from"./mermaid.core-k0YVzs_o.js";var d=a((t,e)=>{let n;return e==="sandbox"&&(n=o("#i"+t)),(e==="sandbox"?o(n.nodes()[0].contentDocument.body):o("body")).select(`[id="${t}"]`)},"getDiagramElement");export{d as g};
>>>>>>>> a11y:apps/desktop/dist/assets/chunk-XXDRQBXY-D_2Tqb24.js
