// The diagram and formula libraries, each loaded on first use into a chunk of
// its own. Their input comes from agents: Mermaid runs at its strict
// security level without HTML labels (so no click callbacks and no markup in
// labels), KaTeX with trust off, and what they produce is inserted only after
// anything active has been removed.

import { formatInteger } from "../format/format";
import { Remembered } from "./remembered";

// Larger sources are refused before the parser sees them (the parser's own
// limit would draw a placeholder diagram instead of saying why).
export const MAX_DIAGRAM_SOURCE = 50_000;
// Past these, laying a diagram out stalls the page for seconds (the renderer
// measures label text word by word): a parsed diagram with more shapes, more
// label text, or groups nested deeper, is refused before drawing.
export const MAX_DIAGRAM_NODES = 150;
export const MAX_DIAGRAM_LABELS = 2_000;
export const MAX_DIAGRAM_DEPTH = 10;
export const MAX_DIAGRAM_EDGES = 500;
// Every kind, whatever its parsed form reports: more statements (lines) than
// the shapes and connections allowed together are refused.
export const MAX_DIAGRAM_STATEMENTS = MAX_DIAGRAM_NODES + MAX_DIAGRAM_EDGES;
// KaTeX sets nested fractions and groups in time that grows with their depth,
// which it does not bound itself: a longer formula is refused unread.
export const MAX_FORMULA_SOURCE = 2_000;

type Mermaid = typeof import("mermaid").default;
let mermaidLoad: Promise<Mermaid> | null = null;
let configuredTheme: string | null = null;

export function loadMermaid(): Promise<Mermaid> {
  mermaidLoad ??= import("mermaid")
    .then((m) => m.default)
    .catch((e) => {
      mermaidLoad = null;
      throw e;
    });
  return mermaidLoad;
}

function configure(mermaid: Mermaid, dark: boolean): void {
  const theme = dark ? "dark" : "default";
  if (configuredTheme === theme) return;
  mermaid.initialize({
    startOnLoad: false,
    securityLevel: "strict",
    htmlLabels: false,
    flowchart: { htmlLabels: false },
    maxTextSize: MAX_DIAGRAM_SOURCE,
    maxEdges: MAX_DIAGRAM_EDGES,
    suppressErrorRendering: true,
    theme,
  });
  configuredTheme = theme;
}

// Drops scripts, foreign HTML, event handlers and script links from an SVG text.
export function cleanSvg(svg: string): SVGSVGElement | null {
  const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
  const root = doc.documentElement;
  if (root.nodeName.toLowerCase() !== "svg") return null;
  root.querySelectorAll("script, foreignObject, iframe, object, embed").forEach((n) => n.remove());
  for (const el of [root, ...root.querySelectorAll("*")]) {
    for (const attr of [...el.attributes]) {
      const name = attr.name.toLowerCase();
      const value = attr.value.trim().toLowerCase();
      if (name.startsWith("on") || ((name === "href" || name === "xlink:href") && !value.startsWith("#")))
        el.removeAttribute(attr.name);
    }
  }
  return document.importNode(root, true) as unknown as SVGSVGElement;
}

let diagramCounter = 0;
export type DiagramResult = { svg: SVGSVGElement } | { error: string };

export function sourceTooLarge(source: string, max: number, what: string): string | null {
  return source.length > max
    ? `${what} source is too large: ${formatInteger(source.length)} characters (max ${formatInteger(max)})`
    : null;
}

const drawnDiagrams = new Remembered<DiagramResult>(100);
const diagramKey = (source: string, dark: boolean) => (dark ? "d" : "l") + source;
// Each use gets a drawing of its own: an element is in one place at a time.
const copyOf = (r: DiagramResult): DiagramResult => ("svg" in r ? { svg: r.svg.cloneNode(true) as SVGSVGElement } : r);

// The diagram as drawn before in this theme, if it was.
export function drawnDiagram(source: string, dark: boolean): DiagramResult | undefined {
  const drawn = drawnDiagrams.get(diagramKey(source, dark));
  return drawn && copyOf(drawn);
}

// Diagrams are drawn one at a time, each in a task of its own, so that a
// screenful of them lets the page paint and scroll between two.
let drawing: Promise<unknown> = Promise.resolve();
const nextTask = () => new Promise<void>((r) => setTimeout(r, 0));

// Draws the diagram, or answers null when `wanted` says, at its turn, that it
// is no longer needed (its message scrolled away meanwhile).
export function renderMermaid(
  source: string,
  dark: boolean,
  wanted: () => boolean = () => true,
): Promise<DiagramResult | null> {
  const turn = drawing.then(nextTask).then(async () => {
    const drawn = drawnDiagram(source, dark);
    if (drawn) return drawn;
    if (!wanted()) return null;
    const result = await drawMermaid(source, dark);
    // A renderer that could not be loaded may load next time.
    if (!("error" in result && result.error.startsWith(NOT_LOADED)))
      drawnDiagrams.set(diagramKey(source, dark), result);
    return copyOf(result);
  });
  drawing = turn.catch(() => {});
  return turn;
}

const NOT_LOADED = "the diagram renderer could not be loaded";

async function drawMermaid(source: string, dark: boolean): Promise<DiagramResult> {
  const tooLarge = sourceTooLarge(source, MAX_DIAGRAM_SOURCE, "diagram") ?? tooManyStatements(source);
  if (tooLarge) return { error: tooLarge };
  let mermaid: Mermaid;
  try {
    mermaid = await loadMermaid();
  } catch (e) {
    return { error: `${NOT_LOADED}: ${messageOf(e)}` };
  }
  const id = `zel-mermaid-${++diagramCounter}`;
  try {
    configure(mermaid, dark);
    const parsed = await mermaid.mermaidAPI.getDiagramFromText(source);
    const tooLarge = diagramTooLarge(parsed.db);
    if (tooLarge) return { error: tooLarge };
    const { svg } = await mermaid.render(id, source);
    const clean = cleanSvg(svg);
    return clean ? { svg: clean } : { error: "the diagram renderer produced no drawing" };
  } catch (e) {
    return { error: messageOf(e) };
  } finally {
    // A failed render can leave its scratch element behind.
    document.getElementById(id)?.remove();
    document.getElementById(`d${id}`)?.remove();
  }
}

type Text = { text?: unknown };
type Shape = { id?: unknown; parentId?: unknown; label?: unknown; members?: Text[]; methods?: Text[] };
type Layout = { shapes: Shape[]; links: Shape[] };

const listOf = (value: unknown): unknown[] =>
  value instanceof Map ? [...value.values()] : Array.isArray(value) ? value : [];
const textLength = (value: unknown) => (typeof value === "string" ? value.length : 0);

// What a parsed diagram lays out, by the reader its kind offers: the common
// layout's shapes and edges (flowchart, class, state, mindmap, ...), a
// sequence's actors and messages, or the tasks of a gantt, journey or
// timeline. Null for a kind that reports none of these.
function layoutOf(db: unknown): Layout | null {
  const d = (db ?? {}) as Record<string, unknown>;
  const read = (name: string): unknown =>
    typeof d[name] === "function" ? (d[name] as () => unknown).call(d) : undefined;
  if (typeof d.getData === "function") {
    const data = read("getData") as { nodes?: unknown; edges?: unknown } | undefined;
    return { shapes: listOf(data?.nodes) as Shape[], links: listOf(data?.edges) as Shape[] };
  }
  if (typeof d.getActors === "function" && typeof d.getMessages === "function") {
    const actors = listOf(read("getActors")) as { name?: unknown; description?: unknown }[];
    const messages = listOf(read("getMessages")) as { message?: unknown }[];
    return {
      shapes: actors.map((a) => ({ id: a.name, label: a.description })),
      links: messages.map((m) => ({ label: m.message })),
    };
  }
  if (typeof d.getTasks === "function") {
    const tasks = listOf(read("getTasks")) as { task?: unknown }[];
    return { shapes: tasks.map((t) => ({ label: t.task })), links: [] };
  }
  return null;
}

// The text a shape has the renderer measure: its label and a class's members and methods.
function labelText(shape: Shape): number {
  let n = textLength(shape.label);
  for (const line of [
    ...(Array.isArray(shape.members) ? shape.members : []),
    ...(Array.isArray(shape.methods) ? shape.methods : []),
  ])
    n += textLength(line?.text);
  return n;
}

// Every kind is bounded by its number of statements (lines), counted before
// the parser sees it: some parsers take seconds over a source within the size
// limit.
export function tooManyStatements(source: string): string | null {
  let statements = 0;
  for (const line of source.split("\n")) if (line.trim() && !line.trim().startsWith("%%")) statements++;
  return statements > MAX_DIAGRAM_STATEMENTS
    ? `diagram has ${formatInteger(statements)} statements (max ${formatInteger(MAX_DIAGRAM_STATEMENTS)})`
    : null;
}

// Why the parsed diagram is too large to draw, or null. A kind that says what
// it lays out is bounded by its shapes, connections, label text and nesting;
// the others by their statements and the source size alone.
export function diagramTooLarge(db: unknown): string | null {
  const layout = layoutOf(db);
  if (layout) {
    const { shapes, links } = layout;
    if (shapes.length > MAX_DIAGRAM_NODES)
      return `diagram has ${formatInteger(shapes.length)} shapes (max ${formatInteger(MAX_DIAGRAM_NODES)})`;
    if (links.length > MAX_DIAGRAM_EDGES)
      return `diagram has ${formatInteger(links.length)} connections (max ${formatInteger(MAX_DIAGRAM_EDGES)})`;
    let labels = 0;
    for (const shape of [...shapes, ...links]) labels += labelText(shape);
    if (labels > MAX_DIAGRAM_LABELS)
      return `diagram has ${formatInteger(labels)} characters of labels (max ${formatInteger(MAX_DIAGRAM_LABELS)})`;
    const parents = new Map(shapes.map((n) => [n.id, n.parentId]));
    for (const shape of shapes) {
      let depth = 0;
      for (let p = shape.parentId; p !== undefined && depth <= MAX_DIAGRAM_DEPTH; p = parents.get(p)) depth++;
      if (depth > MAX_DIAGRAM_DEPTH) return `diagram nests groups more than ${MAX_DIAGRAM_DEPTH} deep`;
    }
  }
  return null;
}

function messageOf(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (e && typeof e === "object" && "message" in e) return String((e as { message: unknown }).message);
  return String(e);
}

type Katex = typeof import("katex").default;
let katex: Katex | null = null;
let katexLoad: Promise<Katex> | null = null;
export function loadKatex(): Promise<Katex> {
  katexLoad ??= Promise.all([import("katex"), import("katex/dist/katex.min.css")])
    .then(([m]) => (katex = m.default))
    .catch((e) => {
      katexLoad = null;
      throw e;
    });
  return katexLoad;
}

export type FormulaResult = { html: string } | { error: string };

const typeset = new Remembered<FormulaResult>(500);

// The formula typeset now, when the typesetter is loaded; else undefined.
export function typesetFormula(tex: string, display: boolean): FormulaResult | undefined {
  if (!katex) return undefined;
  const key = (display ? "d" : "i") + tex;
  let result = typeset.get(key);
  if (!result) {
    result = typesetWith(katex, tex, display);
    typeset.set(key, result);
  }
  return result;
}

function typesetWith(k: Katex, tex: string, display: boolean): FormulaResult {
  const tooLarge = sourceTooLarge(tex, MAX_FORMULA_SOURCE, "formula");
  if (tooLarge) return { error: tooLarge };
  try {
    return {
      html: k.renderToString(tex, {
        displayMode: display,
        trust: false,
        throwOnError: true,
        strict: "ignore",
        maxSize: 50,
        maxExpand: 1000,
        output: "htmlAndMathml",
      }),
    };
  } catch (e) {
    return { error: messageOf(e) };
  }
}

export async function renderFormula(tex: string, display: boolean): Promise<FormulaResult> {
  const tooLarge = sourceTooLarge(tex, MAX_FORMULA_SOURCE, "formula");
  if (tooLarge) return { error: tooLarge };
  try {
    await loadKatex();
  } catch (e) {
    return { error: messageOf(e) };
  }
  return typesetFormula(tex, display)!;
}
