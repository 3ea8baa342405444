// The architecture diagram document: the program's own JSON format for a
// room's layered or grid diagram. Agents write it, so every check below runs
// before anything is drawn, and the first failure is the message shown.

export const MAX_NODE_ID_BYTES = 128;
export const MAX_NODES = 512;
export const MAX_FLOWS = 1024;

export interface ArchItem {
  id: string;
  label: string;
  detail?: string;
}
export interface ArchLayer {
  id: string;
  title: string;
  detail?: string;
  items: ArchItem[];
}
export interface ArchFlow {
  from: string;
  to: string;
  label?: string;
}
export interface ArchDoc {
  kind: "layered" | "grid";
  title?: string;
  layers: ArchLayer[];
  flows: ArchFlow[];
}

export type ArchResult = { ok: true; doc: ArchDoc } | { ok: false; error: string };

export const ARCH_ERROR_PREFIX = "couldn’t parse arch diagram: ";

const q = (s: string) => `"${s}"`;
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const nonEmpty = (v: unknown): v is string => typeof v === "string" && v.length > 0;
// Empty optional texts count as absent; so does a value that is not text.
const optional = (v: unknown): string | undefined => (nonEmpty(v) ? v : undefined);
const utf8Bytes = (s: string) => new TextEncoder().encode(s).length;

class ArchError extends Error {}
const fail = (message: string): never => {
  throw new ArchError(message);
};

function readLayer(raw: unknown, i: number): ArchLayer {
  if (!isObject(raw)) fail(`layers[${i}] must be an object`);
  const layer = raw as Record<string, unknown>;
  if (!nonEmpty(layer.id)) fail(`layers[${i}] needs a non-empty ${q("id")}`);
  const id = layer.id as string;
  if (!nonEmpty(layer.title)) fail(`layer ${q(id)} needs a non-empty ${q("title")}`);
  if (layer.items !== undefined && !Array.isArray(layer.items)) fail(`layer ${q(id)}: ${q("items")} must be an array`);
  const prefix = `layer ${q(id)}`;
  const items = ((layer.items as unknown[] | undefined) ?? []).map((rawItem): ArchItem => {
    if (!isObject(rawItem)) fail(`${prefix}: item must be an object`);
    const item = rawItem as Record<string, unknown>;
    if (!nonEmpty(item.id)) fail(`${prefix}: item needs a non-empty ${q("id")}`);
    if (!nonEmpty(item.label)) fail(`${prefix}: item ${q(item.id as string)} needs a non-empty ${q("label")}`);
    return { id: item.id as string, label: item.label as string, detail: optional(item.detail) };
  });
  return { id, title: layer.title as string, detail: optional(layer.detail), items };
}

function checkNodeIds(layers: ArchLayer[]): void {
  const ids = layers.flatMap((l) => [l.id, ...l.items.map((i) => i.id)]);
  const seen = new Set<string>();
  for (const [n, id] of ids.entries()) {
    if (n === MAX_NODES) fail(`diagram has ${ids.length} addressable nodes (max ${MAX_NODES})`);
    const bytes = utf8Bytes(id);
    if (bytes > MAX_NODE_ID_BYTES) fail(`node id is too long: ${bytes} bytes (max ${MAX_NODE_ID_BYTES})`);
    if (seen.has(id)) fail(`duplicate node id ${q(id)}`);
    seen.add(id);
  }
}

function readFlows(raw: unknown): ArchFlow[] {
  if (raw === undefined) return [];
  if (!Array.isArray(raw)) fail(`${q("flows")} must be an array`);
  const list = raw as unknown[];
  if (list.length > MAX_FLOWS) fail(`diagram has ${list.length} flows (max ${MAX_FLOWS})`);
  return list.map((rawFlow, i): ArchFlow => {
    if (!isObject(rawFlow)) fail(`flows[${i}] must be an object`);
    const flow = rawFlow as Record<string, unknown>;
    if (!nonEmpty(flow.from)) fail(`flows[${i}] needs a non-empty ${q("from")}`);
    if (!nonEmpty(flow.to)) fail(`flows[${i}] needs a non-empty ${q("to")}`);
    return { from: flow.from as string, to: flow.to as string, label: optional(flow.label) };
  });
}

function readDoc(value: unknown): ArchDoc {
  if (!isObject(value)) fail("the arch document must be a JSON object");
  const doc = value as Record<string, unknown>;
  if ("v" in doc && doc.v !== 1) fail(`unsupported arch version ${JSON.stringify(doc.v) ?? "null"} (want 1)`);
  if (doc.kind !== "layered" && doc.kind !== "grid")
    fail(`unknown ${q("kind")} ${JSON.stringify(doc.kind) ?? "null"} (want ${q("layered")} or ${q("grid")})`);
  if (!Array.isArray(doc.layers) || !doc.layers.length) fail(`${q("layers")} must be a non-empty array`);
  const layers = (doc.layers as unknown[]).map(readLayer);
  checkNodeIds(layers);
  const flows = readFlows(doc.flows);
  return { kind: doc.kind as ArchDoc["kind"], title: optional(doc.title), layers, flows };
}

// Reads a document from its text; the error is the message without the prefix.
export function parseArchDoc(text: string): ArchResult {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (e) {
    return { ok: false, error: `not valid JSON: ${e instanceof Error ? e.message : String(e)}` };
  }
  try {
    return { ok: true, doc: readDoc(value) };
  } catch (e) {
    if (e instanceof ArchError) return { ok: false, error: e.message };
    throw e;
  }
}

// Every node id of the document, layers and their items, in document order.
export function nodeIds(doc: ArchDoc): string[] {
  return doc.layers.flatMap((l) => [l.id, ...l.items.map((i) => i.id)]);
}
