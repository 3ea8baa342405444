// Tree steps between parsing and drawing: mention tokens, dollar signs that
// are prices rather than formulas, formulas standing alone as display maths,
// and the writing direction of each block.

import type { Element, Root as HastRoot, RootContent as HastContent } from "hast";
import type { Paragraph, PhrasingContent, Root, RootContent, Text } from "mdast";
import type { VFile } from "vfile";

export const MENTION = /@\[\[([^[\]\s]{1,256})\]\]/g;

type Parent = { children: (RootContent | PhrasingContent)[] };

function walk(node: Parent, visit: (parent: Parent, index: number) => number | void): void {
  for (let i = 0; i < node.children.length; i++) {
    const next = visit(node, i);
    if (typeof next === "number") {
      i = next - 1;
      continue;
    }
    const child = node.children[i];
    if ("children" in child) walk(child as Parent, visit);
  }
}

// "@[[id]]" in text becomes an element the renderer draws with the caller's
// mention function; inside code it stays as written.
export function remarkMentions() {
  return (tree: Root) =>
    walk(tree, (parent, i) => {
      const node = parent.children[i];
      if (node.type !== "text" || !node.value.includes("@[[")) return;
      const parts: PhrasingContent[] = [];
      let last = 0;
      for (const m of node.value.matchAll(MENTION)) {
        if (m.index > last) parts.push({ type: "text", value: node.value.slice(last, m.index) });
        parts.push({
          type: "mention",
          data: { hName: "zel-mention", hProperties: { dataId: m[1] } },
          children: [],
        } as never);
        last = m.index + m[0].length;
      }
      if (!parts.length) return;
      if (last < node.value.length) parts.push({ type: "text", value: node.value.slice(last) });
      parent.children.splice(i, 1, ...parts);
      return i + parts.length;
    });
}

const SPACE = /\s/;
const DIGIT = /[0-9]/;

function mathFlow(value: string): RootContent {
  return {
    type: "math",
    value,
    data: {
      hName: "pre",
      hChildren: [
        {
          type: "element",
          tagName: "code",
          properties: { className: ["language-math", "math-display"] },
          children: [{ type: "text", value }],
        },
      ],
    },
  } as RootContent;
}

// Single dollars follow the usual rule for prices: "$5 and $10" is text, so a
// formula must not start or end with a space nor be followed by a digit. A
// paragraph holding only a "$$ … $$" formula is display maths.
export function remarkMathShape() {
  return (tree: Root, file: VFile) => {
    const source = String(file.value);
    walk(tree, (parent, i) => {
      const node = parent.children[i];
      if (node.type === "paragraph") {
        const only = (node as Paragraph).children;
        if (
          only.length === 1 &&
          only[0].type === "inlineMath" &&
          source.startsWith("$$", only[0].position?.start.offset ?? -1)
        ) {
          parent.children.splice(i, 1, mathFlow(only[0].value) as never);
          return i + 1;
        }
        return;
      }
      if (node.type !== "inlineMath") return;
      const start = node.position?.start.offset;
      const end = node.position?.end.offset;
      if (start === undefined || end === undefined || source.startsWith("$$", start)) return;
      const value = node.value;
      if (value && !SPACE.test(value[0]) && !SPACE.test(value[value.length - 1]) && !DIGIT.test(source[end] ?? ""))
        return;
      const text: Text = { type: "text", value: source.slice(start, end) };
      parent.children.splice(i, 1, text);
      return i + 1;
    });
  };
}

const BLOCKS = new Set(["p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "blockquote", "td", "th"]);
const LISTS = new Set(["ul", "ol"]);
const RTL_LETTER = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
const LETTER = /\p{L}/u;

// The direction of a text's first letter that has one, as dir="auto" finds it.
export function firstStrongDirection(text: string): "rtl" | "ltr" | null {
  for (const ch of text) {
    if (RTL_LETTER.test(ch)) return "rtl";
    if (LETTER.test(ch)) return "ltr";
  }
  return null;
}

// Each block takes its direction from its own text, so a right-to-left
// paragraph in a left-to-right message reads from the right. A list takes the
// direction of its items' text, named outright: dir="auto" passes over
// children that carry a dir of their own, as every item does, and would leave
// a right-to-left list's bullets hanging past its column.
export function rehypeDirection() {
  const visit = (nodes: HastContent[]) => {
    for (const n of nodes) {
      if (n.type !== "element") continue;
      if (BLOCKS.has(n.tagName)) (n as Element).properties.dir = "auto";
      else if (LISTS.has(n.tagName))
        (n as Element).properties.dir = firstStrongDirection(ownText(n.children)) ?? "auto";
      visit(n.children);
    }
  };
  return (tree: HastRoot) => visit(tree.children);
}

function ownText(nodes: HastContent[]): string {
  let out = "";
  for (const n of nodes) {
    if (n.type === "text") out += n.value;
    else if (n.type === "element" && n.tagName !== "ul" && n.tagName !== "ol") out += ownText(n.children);
  }
  return out;
}

const classes = (n: Element) => (Array.isArray(n.properties.className) ? n.properties.className.map(String) : []);

// The element whose own children hold a task's box: the item, or (a loose list) its first paragraph.
function taskHolder(item: Element): Element | undefined {
  for (const n of item.children) {
    if (n.type !== "element") continue;
    if (n.tagName === "input" && n.properties.type === "checkbox") return item;
    if (n.tagName === "p") return taskHolder(n);
  }
  return undefined;
}

// A task's box is labelled by the task's own text (its sub-lists left out),
// so a screen reader says what is done or not rather than a bare "checkbox":
// both in one label, as a form labels a box, which names the box and leaves
// the item's own name the text once (a box named apart from its text made the
// item "task task"). A task list, drawn without markers, says it is a list:
// WebKit takes a list without markers for a plain block.
export function rehypeTaskLabels() {
  const visit = (nodes: HastContent[]) => {
    for (const n of nodes) {
      if (n.type !== "element") continue;
      if (LISTS.has(n.tagName) && classes(n).includes("contains-task-list")) n.properties.role = "list";
      const holder = n.tagName === "li" ? taskHolder(n) : undefined;
      if (holder) {
        const sub = holder.children.findIndex((c) => c.type === "element" && LISTS.has(c.tagName));
        const own = sub < 0 ? holder.children : holder.children.slice(0, sub);
        const label: Element = { type: "element", tagName: "label", properties: {}, children: own };
        holder.children = [label, ...holder.children.slice(own.length)];
      }
      visit(n.children);
    }
  };
  return (tree: HastRoot) => visit(tree.children);
}
