<<<<<<<< HEAD:apps/desktop/dist/assets/infoDiagram-FWYZ7A6U-BUOYBBdc.js
import{_ as a,l as s,D as n,e as i}from"./mermaid.core--84ZYeDA.js";import{p}from"./cynefin-OW5HDTMX-BiaXb6ud.js";import"./index-BLG8qzov.js";import"./framework-CC2v-G3I.js";var g={parse:a(async r=>{const e=await p("info",r);s.debug(e)},"parse")},v={version:"11.16.0"},d=a(()=>v.version,"getVersion"),m={getVersion:d},c=a((r,e,o)=>{s.debug(`rendering info diagram
========
import{_ as a,l as s,D as n,e as i}from"./mermaid.core-D2p43mai.js";import{p}from"./cynefin-OW5HDTMX-C22JgLIa.js";import"./index-T07V35Ch.js";import"./framework-CC2v-G3I.js";var g={parse:a(async r=>{const e=await p("info",r);s.debug(e)},"parse")},v={version:"11.16.0"},d=a(()=>v.version,"getVersion"),m={getVersion:d},c=a((r,e,o)=>{s.debug(`rendering info diagram
>>>>>>>> room-model:apps/desktop/dist/assets/infoDiagram-FWYZ7A6U-CNqVIeSU.js
`+r);const t=n(e);i(t,100,400,!0),t.append("g").append("text").attr("x",100).attr("y",40).attr("class","version").attr("font-size",32).style("text-anchor","middle").text(`v${o}`)},"draw"),l={draw:c},w={parser:g,db:m,renderer:l};export{w as diagram};
