import{_ as i}from"./mermaid.core-DPUz4Z8Q.js";var r=class{constructor(t){this.init=t,this.records=this.init()}static{i(this,"ImperativeState")}reset(){this.records=this.init()}};export{r as I};
