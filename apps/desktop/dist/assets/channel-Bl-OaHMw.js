import{U as a,V as n}from"./mermaid.core-B1_E50VB.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
