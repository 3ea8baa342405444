import { describe, expect, it } from "vitest";
import { woff2Only } from "../../../../vite.katex";

describe("formula fonts", () => {
  it.each([
    [
      "three formats: the WOFF2 one stays",
      `@font-face{font-family:KaTeX_Main;src:url(fonts/M.woff2) format("woff2"),url(fonts/M.woff) format("woff"),url(fonts/M.ttf) format("truetype")}`,
      `@font-face{font-family:KaTeX_Main;src:url(fonts/M.woff2) format("woff2")}`,
    ],
    [
      "spaced and single-quoted",
      `@font-face { font-family: X; src: url(a.ttf) format('truetype'), url(a.woff2) format('woff2'); }`,
      `@font-face { font-family: X; src:url(a.woff2) format('woff2'); }`,
    ],
    [
      "no WOFF2: left as it is",
      `@font-face{src:url(a.woff) format("woff")}`,
      `@font-face{src:url(a.woff) format("woff")}`,
    ],
    ["other rules untouched", `.katex{font:normal 1.21em KaTeX_Main}`, `.katex{font:normal 1.21em KaTeX_Main}`],
  ])("%s", (_, css, want) => expect(woff2Only(css)).toBe(want));
});
