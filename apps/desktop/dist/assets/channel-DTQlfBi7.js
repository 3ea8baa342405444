import{U as a,V as n}from"./mermaid.core-E5U6rX14.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
