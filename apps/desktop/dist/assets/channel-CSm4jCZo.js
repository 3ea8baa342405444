import{U as a,V as n}from"./mermaid.core-DPUz4Z8Q.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
