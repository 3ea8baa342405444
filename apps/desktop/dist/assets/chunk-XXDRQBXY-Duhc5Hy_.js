<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-XXDRQBXY-DeYwwPf1.js
import{_ as a,d as o}from"./mermaid.core--84ZYeDA.js";var d=a((t,e)=>{let n;return e==="sandbox"&&(n=o("#i"+t)),(e==="sandbox"?o(n.nodes()[0].contentDocument.body):o("body")).select(`[id="${t}"]`)},"getDiagramElement");export{d as g};
========
import{_ as a,d as o}from"./mermaid.core-D2p43mai.js";var d=a((t,e)=>{let n;return e==="sandbox"&&(n=o("#i"+t)),(e==="sandbox"?o(n.nodes()[0].contentDocument.body):o("body")).select(`[id="${t}"]`)},"getDiagramElement");export{d as g};
>>>>>>>> room-model:apps/desktop/dist/assets/chunk-XXDRQBXY-Duhc5Hy_.js
