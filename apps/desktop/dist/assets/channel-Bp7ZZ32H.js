import{U as a,V as n}from"./mermaid.core-DymUo0rC.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
