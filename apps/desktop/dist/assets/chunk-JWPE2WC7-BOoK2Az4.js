<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-JWPE2WC7-Q4FdI_Sk.js
import{_ as i}from"./mermaid.core--84ZYeDA.js";function t(c,e){c.accDescr&&e.setAccDescription?.(c.accDescr),c.accTitle&&e.setAccTitle?.(c.accTitle),c.title&&e.setDiagramTitle?.(c.title)}i(t,"populateCommonDb");export{t as p};
========
import{_ as i}from"./mermaid.core-D2p43mai.js";function t(c,e){c.accDescr&&e.setAccDescription?.(c.accDescr),c.accTitle&&e.setAccTitle?.(c.accTitle),c.title&&e.setDiagramTitle?.(c.title)}i(t,"populateCommonDb");export{t as p};
>>>>>>>> room-model:apps/desktop/dist/assets/chunk-JWPE2WC7-BOoK2Az4.js
