import{V as a,W as n}from"./mermaid.core-D4MMQaiz.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
