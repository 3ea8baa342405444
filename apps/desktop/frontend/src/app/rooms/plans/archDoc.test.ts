import { describe, expect, it } from "vitest";
import { nodeIds, parseArchDoc } from "./archDoc";
import { cpuMs } from "../../../test/cpuClock";

const layer = (id: string, items: string[] = []) => ({
  id,
  title: id.toUpperCase(),
  items: items.map((i) => ({ id: i, label: i })),
});
const doc = (over: Record<string, unknown> = {}) =>
  JSON.stringify({ kind: "layered", layers: [layer("ui", ["app"]), layer("core", ["api", "db"])], ...over });
const error = (text: string) => {
  const r = parseArchDoc(text);
  return r.ok ? null : r.error;
};

describe("reading an architecture document", () => {
  it("reads a valid document with its optional texts, treating empty ones as absent", () => {
    const r = parseArchDoc(
      JSON.stringify({
        v: 1,
        kind: "grid",
        title: "",
        layers: [{ id: "a", title: "A", detail: "d", items: [{ id: "b", label: "B", detail: "" }] }],
        flows: [
          { from: "a", to: "b", label: "" },
          { from: "b", to: "zz", label: "calls" },
        ],
      }),
    );
    expect(r).toEqual({
      ok: true,
      doc: {
        kind: "grid",
        title: undefined,
        layers: [{ id: "a", title: "A", detail: "d", items: [{ id: "b", label: "B", detail: undefined }] }],
        flows: [
          { from: "a", to: "b", label: undefined },
          { from: "b", to: "zz", label: "calls" },
        ],
      },
    });
    if (r.ok) expect(nodeIds(r.doc)).toEqual(["a", "b"]);
  });

  it.each([
    ["not JSON", "{kind:", /^not valid JSON: /],
    ["an array", "[1]", "the arch document must be a JSON object"],
    ["a string", '"x"', "the arch document must be a JSON object"],
    ["version 2", doc({ v: 2 }), "unsupported arch version 2 (want 1)"],
    ["version as text", doc({ v: "1" }), 'unsupported arch version "1" (want 1)'],
    ["version null", doc({ v: null }), "unsupported arch version null (want 1)"],
    ["an unknown kind", doc({ kind: "tree" }), 'unknown "kind" "tree" (want "layered" or "grid")'],
    ["no kind", JSON.stringify({ layers: [layer("a")] }), 'unknown "kind" null (want "layered" or "grid")'],
    ["no layers", doc({ layers: undefined }), '"layers" must be a non-empty array'],
    ["empty layers", doc({ layers: [] }), '"layers" must be a non-empty array'],
    ["a layer that is not an object", doc({ layers: [layer("a"), 3] }), "layers[1] must be an object"],
    ["a layer without id", doc({ layers: [{ title: "T" }] }), 'layers[0] needs a non-empty "id"'],
    ["a layer id that is a number", doc({ layers: [{ id: 7, title: "T" }] }), 'layers[0] needs a non-empty "id"'],
    ["a layer without title", doc({ layers: [{ id: "a", title: "" }] }), 'layer "a" needs a non-empty "title"'],
    [
      "items that are not an array",
      doc({ layers: [{ id: "a", title: "A", items: {} }] }),
      'layer "a": "items" must be an array',
    ],
    [
      "an item that is not an object",
      doc({ layers: [{ id: "a", title: "A", items: [null] }] }),
      'layer "a": item must be an object',
    ],
    [
      "an item without id",
      doc({ layers: [{ id: "a", title: "A", items: [{ label: "L" }] }] }),
      'layer "a": item needs a non-empty "id"',
    ],
    [
      "an item without label",
      doc({ layers: [{ id: "a", title: "A", items: [{ id: "x" }] }] }),
      'layer "a": item "x" needs a non-empty "label"',
    ],
    ["a duplicate id across layers", doc({ layers: [layer("a", ["x"]), layer("b", ["x"])] }), 'duplicate node id "x"'],
    ["an item id equal to a layer id", doc({ layers: [layer("a", ["a"])] }), 'duplicate node id "a"'],
    ["a node id of 129 bytes", doc({ layers: [layer("a".repeat(129))] }), "node id is too long: 129 bytes (max 128)"],
    [
      "a node id of 43 three-byte characters",
      doc({ layers: [layer("€".repeat(43))] }),
      "node id is too long: 129 bytes (max 128)",
    ],
    ["flows that are not an array", doc({ flows: {} }), '"flows" must be an array'],
    ["a flow that is not an object", doc({ flows: ["a"] }), "flows[0] must be an object"],
    ["a flow without from", doc({ flows: [{ from: "a", to: "b" }, { to: "b" }] }), 'flows[1] needs a non-empty "from"'],
    ["a flow without to", doc({ flows: [{ from: "a", to: "" }] }), 'flows[0] needs a non-empty "to"'],
  ])("refuses %s", (_name, text, want) => {
    const got = error(text);
    if (want instanceof RegExp) expect(got).toMatch(want);
    else expect(got).toBe(want);
  });

  it("stops at the first failure in the documented order", () => {
    // A bad layer comes before a bad flow, and layer checks come before id checks.
    expect(error(doc({ layers: [layer("a", ["a"]), { id: "b" }], flows: 3 }))).toBe(
      'layer "b" needs a non-empty "title"',
    );
  });

  it("accepts node ids of exactly 128 bytes and counts nodes up to 512", () => {
    expect(parseArchDoc(doc({ layers: [layer("a".repeat(128))] })).ok).toBe(true);
    const ids = (n: number) => Array.from({ length: n }, (_, i) => `n${i}`);
    expect(parseArchDoc(doc({ layers: [layer("l", ids(511))] })).ok).toBe(true);
    expect(error(doc({ layers: [layer("l", ids(512)), layer("m", ["extra"])] }))).toBe(
      "diagram has 515 addressable nodes (max 512)",
    );
  });

  it("accepts 1,024 flows and refuses 1,025", () => {
    const flows = (n: number) => Array.from({ length: n }, () => ({ from: "api", to: "db" }));
    expect(parseArchDoc(doc({ flows: flows(1024) })).ok).toBe(true);
    expect(error(doc({ flows: flows(1025) }))).toBe("diagram has 1025 flows (max 1024)");
  });

  it("reads a 200-node document quickly and a megabyte of garbage without trouble", () => {
    const big = doc({
      layers: Array.from({ length: 10 }, (_, l) =>
        layer(
          `L${l}`,
          Array.from({ length: 19 }, (_, i) => `L${l}-n${i}`),
        ),
      ),
    });
    const t0 = cpuMs();
    expect(parseArchDoc(big).ok).toBe(true);
    expect(cpuMs() - t0).toBeLessThan(200);
    expect(error("{".repeat(1 << 20))).toMatch(/^not valid JSON: /);
  });
});
