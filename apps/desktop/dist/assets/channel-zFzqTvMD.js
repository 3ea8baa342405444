import{U as a,V as n}from"./mermaid.core-BQzl_tR5.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
