import{U as a,V as n}from"./mermaid.core-CkJg5bRn.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
