<<<<<<<< HEAD:apps/desktop/dist/assets/chunk-JWPE2WC7-BgIX-Kz5.js
import{_ as i}from"./mermaid.core-CsWFt1f-.js";function t(c,e){c.accDescr&&e.setAccDescription?.(c.accDescr),c.accTitle&&e.setAccTitle?.(c.accTitle),c.title&&e.setDiagramTitle?.(c.title)}i(t,"populateCommonDb");export{t as p};
========
import{_ as i}from"./mermaid.core-k0YVzs_o.js";function t(c,e){c.accDescr&&e.setAccDescription?.(c.accDescr),c.accTitle&&e.setAccTitle?.(c.accTitle),c.title&&e.setDiagramTitle?.(c.title)}i(t,"populateCommonDb");export{t as p};
>>>>>>>> a11y:apps/desktop/dist/assets/chunk-JWPE2WC7-BQ-BsfBc.js
