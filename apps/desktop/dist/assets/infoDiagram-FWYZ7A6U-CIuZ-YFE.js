<<<<<<<< HEAD:apps/desktop/dist/assets/infoDiagram-FWYZ7A6U-AIVxG0Mk.js
import{_ as a,l as s,D as n,e as i}from"./mermaid.core-CsWFt1f-.js";import{p}from"./cynefin-OW5HDTMX-CmLJw1oN.js";import"./index-CM_MqVXp.js";import"./framework-CC2v-G3I.js";var g={parse:a(async r=>{const e=await p("info",r);s.debug(e)},"parse")},v={version:"11.16.0"},d=a(()=>v.version,"getVersion"),m={getVersion:d},c=a((r,e,o)=>{s.debug(`rendering info diagram
========
import{_ as a,l as s,D as n,e as i}from"./mermaid.core-k0YVzs_o.js";import{p}from"./cynefin-OW5HDTMX-DlJjaVtS.js";import"./index-BbJVsLTI.js";import"./framework-CC2v-G3I.js";var g={parse:a(async r=>{const e=await p("info",r);s.debug(e)},"parse")},v={version:"11.16.0"},d=a(()=>v.version,"getVersion"),m={getVersion:d},c=a((r,e,o)=>{s.debug(`rendering info diagram
>>>>>>>> a11y:apps/desktop/dist/assets/infoDiagram-FWYZ7A6U-CIuZ-YFE.js
`+r);const t=n(e);i(t,100,400,!0),t.append("g").append("text").attr("x",100).attr("y",40).attr("class","version").attr("font-size",32).style("text-anchor","middle").text(`v${o}`)},"draw"),l={draw:c},w={parser:g,db:m,renderer:l};export{w as diagram};
