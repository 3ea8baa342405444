import{U as a,V as n}from"./mermaid.core-BbLbci2f.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
