<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-2Q5K7J3B-CMtDK6EC.js
import{_ as i}from"./mermaid.core-CsWFt1f-.js";var r=class{constructor(t){this.init=t,this.records=this.init()}static{i(this,"ImperativeState")}reset(){this.records=this.init()}};export{r as I};
========
import{_ as i}from"./mermaid.core-k0YVzs_o.js";var r=class{constructor(t){this.init=t,this.records=this.init()}static{i(this,"ImperativeState")}reset(){this.records=this.init()}};export{r as I};
>>>>>>>> a11y:apps/desktop/dist/assets/chunk-2Q5K7J3B-Dz42D2dn.js
