import { describe, expect, it } from "vitest";
import type { RoomPlan } from "../../../bindings";
import { parseArchDoc, type ArchDoc } from "./archDoc";
import { mergeOverlay, staleNote, statusCounts } from "./overlay";
import { planDocumentChanged } from "../../shared/stores/planChange";

const parsed = parseArchDoc(
  JSON.stringify({
    kind: "layered",
    layers: [
      { id: "ui", title: "UI", items: [{ id: "app", label: "App" }] },
      { id: "core", title: "Core", items: [{ id: "api", label: "API" }] },
    ],
  }),
);
const doc = (parsed as { doc: ArchDoc }).doc;

describe("overlay merging", () => {
  it("gives every node of the diagram its state, focus and note; unannotated nodes have none", () => {
    const m = mergeOverlay(doc, {
      states: { api: { status: "blocked", note: "waiting on keys", at: 5 }, ui: { status: "done", note: "", at: 1 } },
      focus: "api",
    });
    expect(m.focus).toBe("api");
    expect(m.nodes.get("api")).toEqual({
      status: "blocked",
      rawStatus: "blocked",
      note: "waiting on keys",
      at: 5,
      focused: true,
    });
    expect(m.nodes.get("app")).toEqual({ status: null, rawStatus: "", note: "", at: 0, focused: false });
    expect(m.stale).toEqual([]);
    expect(statusCounts(m)).toEqual({ blocked: 1, done: 1 });
  });

  it("keeps idle distinct from never annotated, and reads the one-key object form", () => {
    const m = mergeOverlay(doc, {
      states: { app: { status: "idle", at: 1 }, core: { status: { active: null }, at: 2 } },
      focus: "",
    });
    expect(m.nodes.get("app")?.status).toBe("idle");
    expect(m.nodes.get("core")?.status).toBe("active");
    expect(m.nodes.get("api")?.status).toBeNull();
    expect(m.focus).toBeNull();
  });

  it("shows a status it does not know as unknown, with the text it received", () => {
    const m = mergeOverlay(doc, {
      states: { app: { status: "paused", at: 1 }, api: { status: 42, at: 1 }, ui: { status: "Done", at: 1 } },
    });
    expect(m.nodes.get("app")).toMatchObject({ status: "unknown", rawStatus: "paused" });
    expect(m.nodes.get("api")).toMatchObject({ status: "unknown", rawStatus: "42" });
    expect(m.nodes.get("ui")).toMatchObject({ status: "unknown", rawStatus: "Done" });
  });

  it("names overlay entries and a focus that the diagram does not have", () => {
    const m = mergeOverlay(doc, {
      states: { gone: { status: "done", at: 1 }, app: { status: "done", at: 1 } },
      focus: "removed",
    });
    expect(m.stale).toEqual(["gone", "removed"]);
    expect(m.focus).toBeNull();
    expect(staleNote(m.stale)).toBe(
      "overlay refers to nodes not in this diagram: gone, removed (stale after an architecture edit?)",
    );
    expect(staleNote([])).toBeNull();
  });

  it.each([[null], [undefined], ["x"], [{ states: [] }], [{ states: { app: "done" } }], [{ focus: 3 }]])(
    "ignores a malformed overlay %j",
    (overlay) => {
      const m = mergeOverlay(doc, overlay);
      expect([...m.nodes.values()].every((v) => v.status === null && !v.focused)).toBe(true);
      expect(m.stale).toEqual([]);
    },
  );
});

const plan = (over: Partial<RoomPlan>): RoomPlan => ({
  chat_id: "c",
  source: { raw: "p.md", canonical: "/p.md", label: "", attachment_id: "a1", kind: "markdown", event_profile: "" },
  cache: { body: "# Plan", content_type: "markdown", fetched_at: 1, bytes: 6 },
  last_error: "",
  live_source_state: "live",
  watch_error: "",
  overlay: { states: {}, focus: "" },
  updated_at: 1,
  doc_rev: 3,
  ...over,
});

describe("plan document changes", () => {
  it.each([
    ["the event says the document was written", plan({}), plan({}), true, true],
    [
      "an overlay heartbeat at the same revision",
      plan({}),
      plan({ overlay: { states: {}, focus: "x" }, updated_at: 9 }),
      null,
      false,
    ],
    ["a new revision", plan({}), plan({ doc_rev: 4 }), false, true],
    [
      "records without revisions and a new body",
      plan({ doc_rev: 0 }),
      plan({ doc_rev: 0, cache: { body: "# New", content_type: "markdown", fetched_at: 2, bytes: 5 } }),
      null,
      true,
    ],
    [
      "records without revisions and the same content",
      plan({ doc_rev: 0 }),
      plan({ doc_rev: 0, updated_at: 7 }),
      null,
      false,
    ],
    ["the first record seen", undefined, plan({}), null, false],
  ] as const)("%s", (_name, before, after, write, want) => {
    expect(planDocumentChanged(before, after, write)).toBe(want);
  });
});
