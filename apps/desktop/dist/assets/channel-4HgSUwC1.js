import{U as a,V as n}from"./mermaid.core-Bk1Tz-5t.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
