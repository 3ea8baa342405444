import{U as a,V as n}from"./mermaid.core-CU67t96H.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
