<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-2Q5K7J3B-DDTRjc9U.js
import{_ as i}from"./mermaid.core--84ZYeDA.js";var r=class{constructor(t){this.init=t,this.records=this.init()}static{i(this,"ImperativeState")}reset(){this.records=this.init()}};export{r as I};
========
import{_ as i}from"./mermaid.core-D2p43mai.js";var r=class{constructor(t){this.init=t,this.records=this.init()}static{i(this,"ImperativeState")}reset(){this.records=this.init()}};export{r as I};
>>>>>>>> room-model:apps/desktop/dist/assets/chunk-2Q5K7J3B-CSUeg-U1.js
