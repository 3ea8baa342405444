import{U as a,V as n}from"./mermaid.core-gVuSS0_M.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
