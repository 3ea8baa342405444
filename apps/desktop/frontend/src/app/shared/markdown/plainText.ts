// Markdown read as plain text, for one-line previews: what a reader sees of
// the formatted text, without its marks. Built from the parser's tree, so
// that code, links and emphasis come out as the renderer would show them.

import type { Nodes } from "mdast";
import remarkGfm from "remark-gfm";
import remarkMath from "remark-math";
import remarkParse from "remark-parse";
import { unified } from "unified";
import { MENTION } from "./plugins";

// A preview shows one line: the start of a message is enough, and a bounded
// input keeps the parser's time small whatever the message holds.
export const PREVIEW_SOURCE = 1_000;

const parser = unified().use(remarkParse).use(remarkGfm, { singleTilde: false }).use(remarkMath).freeze();

function plainOf(node: Nodes, out: string[]): void {
  switch (node.type) {
    case "text":
    case "inlineCode":
    case "code":
    case "html":
    case "inlineMath":
    case "math":
      out.push(node.value);
      return;
    case "image":
    case "imageReference":
      out.push(node.alt ?? "");
      return;
    case "break":
    case "thematicBreak":
      out.push(" ");
      return;
    case "definition":
    case "footnoteDefinition":
    case "footnoteReference":
    case "yaml":
      return;
  }
  if ("children" in node)
    for (const child of node.children as Nodes[]) {
      plainOf(child, out);
      // Blocks, list items and table cells read as separate words.
      if (!PHRASING.has(child.type)) out.push(" ");
    }
}

const PHRASING = new Set([
  "text",
  "emphasis",
  "strong",
  "delete",
  "inlineCode",
  "inlineMath",
  "link",
  "linkReference",
  "image",
  "imageReference",
  "break",
  "html",
]);

// The start of a message as it reads: mention tokens become spaces, and
// whitespace runs one space.
export function markdownPreview(markdown: string): string {
  const out: string[] = [];
  plainOf(parser.parse(markdown.replace(MENTION, " ").slice(0, PREVIEW_SOURCE)), out);
  return out.join("").replace(/\s+/g, " ").trim();
}
