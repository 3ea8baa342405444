import{U as a,V as n}from"./mermaid.core-Dhwn02sW.js";const t=(r,o)=>a.lang.round(n.parse(r)[o]);export{t as c};
