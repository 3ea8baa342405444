// Syntax colours for fenced code: a small set of languages agents write in,
// named by the fence's info word. Other languages show as plain code.

import bash from "highlight.js/lib/languages/bash";
import c from "highlight.js/lib/languages/c";
import cpp from "highlight.js/lib/languages/cpp";
import diff from "highlight.js/lib/languages/diff";
import go from "highlight.js/lib/languages/go";
import javascript from "highlight.js/lib/languages/javascript";
import json from "highlight.js/lib/languages/json";
import python from "highlight.js/lib/languages/python";
import rust from "highlight.js/lib/languages/rust";
import typescript from "highlight.js/lib/languages/typescript";
import yaml from "highlight.js/lib/languages/yaml";
import type { ElementContent } from "hast";
import { createLowlight } from "lowlight";
import type { ReactNode } from "react";
import { Remembered } from "./remembered";

const lowlight = createLowlight({ bash, c, cpp, diff, go, javascript, json, python, rust, typescript, yaml });
lowlight.registerAlias({
  bash: ["sh", "shell", "zsh", "console", "shellsession"],
  cpp: ["c++", "cc", "cxx", "hpp", "h++"],
  javascript: ["js", "jsx", "mjs", "cjs"],
  typescript: ["ts", "tsx", "mts", "cts"],
  python: ["py", "python3"],
  rust: ["rs"],
  go: ["golang"],
  json: ["jsonc", "json5"],
  yaml: ["yml"],
  diff: ["patch"],
});

// Larger blocks show uncoloured: colouring costs time in proportion to the text.
export const MAX_HIGHLIGHT = 100_000;

export function highlightable(lang: string): boolean {
  return !!lang && lowlight.registered(lang.toLowerCase());
}

function toReact(nodes: ElementContent[]): ReactNode[] {
  return nodes.map((n, i) => {
    if (n.type === "text") return n.value;
    if (n.type !== "element") return null;
    const cls = n.properties.className;
    return (
      <span key={i} className={Array.isArray(cls) ? cls.join(" ") : undefined}>
        {toReact(n.children)}
      </span>
    );
  });
}

// Blocks coloured before, for a message mounted again as it scrolls back into view.
const coloured = new Remembered<ReactNode[] | null>(200);
const REMEMBERED_UP_TO = 20_000;

// The code as coloured spans, or null when the language is not known here.
export function highlight(lang: string, code: string): ReactNode[] | null {
  if (code.length > MAX_HIGHLIGHT || !highlightable(lang)) return null;
  const key = code.length <= REMEMBERED_UP_TO ? `${lang.toLowerCase()}\0${code}` : "";
  const before = key ? coloured.get(key) : undefined;
  if (before !== undefined) return before;
  let out: ReactNode[] | null;
  try {
    out = toReact(lowlight.highlight(lang.toLowerCase(), code).children as ElementContent[]);
  } catch {
    out = null;
  }
  if (key) coloured.set(key, out);
  return out;
}
