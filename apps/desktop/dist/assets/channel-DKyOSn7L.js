import{U as a,V as n}from"./mermaid.core-Bi_W6q83.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
