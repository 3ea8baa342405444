import { beforeEach, describe, expect, it } from "vitest";
import type { RoomOrg, RoomPlan } from "../../../bindings";
import {
  attachErrorText,
  attachPlan,
  classifyDrop,
  droppedPaths,
  folderPlans,
  inheritedFrom,
  recentPlans,
  removeFolderPlan,
  storageKey,
  withRecent,
  type AttachDeps,
} from "./attach";
import { archBlock, pickView, planShape, type PlanShape } from "./planShape";

beforeEach(() => localStorage.clear());

describe("dropping a plan file", () => {
  it.each([
    [[], "No file was dropped."],
    [["/a/plan.md", "/a/b.md"], "Drop a single plan (.md) or diagram (.json) file."],
    [["/a/notes.txt"], "Drop a markdown plan (.md) or an arch diagram (.json) — or use the CLI below."],
    [["/a/PLAN.MD"], { path: "/a/PLAN.MD", kind: "markdown", name: "PLAN.MD" }],
    [["/a/p.Markdown"], { path: "/a/p.Markdown", kind: "markdown", name: "p.Markdown" }],
    [["/a/arch.JSON"], { path: "/a/arch.JSON", kind: "diagram", name: "arch.JSON" }],
  ] as const)("%j", (paths, want) => {
    const got = classifyDrop([...paths]);
    expect(got.ok ? got.file : got.error).toEqual(want);
  });

  it("takes local paths from a URI list", () => {
    expect(droppedPaths("file:///home/ada/My%20Plan.md\r\nhttps://x.example/a.md\n# comment\n")).toEqual([
      "/home/ada/My Plan.md",
    ]);
  });
});

describe("read failures", () => {
  it.each([
    [
      "read /p.md: No such file or directory (os error 2)",
      "This plan file can’t be found. It may have been moved, renamed, or deleted. Last known location: /p.md",
    ],
    [
      "Permission denied (os error 13)",
      "This plan file can’t be opened — you don’t have permission to read it. Last known location: /p.md",
    ],
    ["the file is not UTF-8", "the file is not UTF-8"],
  ])("%s", (raw, want) => expect(attachErrorText(raw, "/p.md")).toBe(want));
  it("leaves the location out when it is not known", () => {
    expect(attachErrorText("NO SUCH FILE")).toBe(
      "This plan file can’t be found. It may have been moved, renamed, or deleted.",
    );
  });
});

describe("recent plans", () => {
  it("keeps five, newest first, one per path, per profile", () => {
    let list = withRecent([], { path: "/1.md", kind: "markdown", name: "1.md" }, 1);
    for (let i = 2; i <= 6; i++) list = withRecent(list, { path: `/${i}.md`, kind: "markdown", name: `${i}.md` }, i);
    list = withRecent(list, { path: "/4.md", kind: "markdown", name: "4.md" }, 7);
    expect(list.map((r) => r.path)).toEqual(["/4.md", "/6.md", "/5.md", "/3.md", "/2.md"]);
    expect(storageKey("zel.recentPlans.v1", "default")).toBe("zel.recentPlans.v1");
    expect(storageKey("zel.recentPlans.v1", "work")).toBe("zel.recentPlans.v1:work");
  });
  it("reads nothing from a damaged store", () => {
    localStorage.setItem("zel.recentPlans.v1", "{not json");
    expect(recentPlans("default")).toEqual([]);
    localStorage.setItem(
      "zel.recentPlans.v1",
      JSON.stringify([{ path: 3 }, { path: "/a.md", kind: "markdown", name: "a", at: 1 }]),
    );
    expect(recentPlans("default").map((r) => r.path)).toEqual(["/a.md"]);
  });
});

const source = (path: string) => ({
  raw: path,
  canonical: path,
  label: "",
  attachment_id: "x",
  kind: "markdown" as const,
  event_profile: "",
});
const planOf = (chat: string, path: string | null): RoomPlan => ({
  chat_id: chat,
  source: path ? source(path) : null,
  cache: null,
  last_error: "",
  live_source_state: "snapshot",
  watch_error: "",
  overlay: { states: {}, focus: "" },
  updated_at: 0,
  doc_rev: 0,
});

function fakeRooms(initial: Record<string, string | null>, failing: string[] = []) {
  const plans = { ...initial };
  const calls: string[] = [];
  const set = async (_p: string, chat: string, path: string) => {
    calls.push(chat);
    if (failing.includes(chat)) throw new Error("daemon said no");
    plans[chat] = path;
    return planOf(chat, path);
  };
  const deps: AttachDeps & { clearPlan: (p: string, c: string) => Promise<RoomPlan> } = {
    setPlan: set,
    setDiagramFromPath: set,
    roomPlan: async (chat) => planOf(chat, plans[chat] ?? null),
    clearPlan: async (_p, chat) => {
      plans[chat] = null;
      return planOf(chat, null);
    },
  };
  return { plans, calls, deps };
}

const org = (assignments: Record<string, string>): RoomOrg => ({
  folders: [{ id: "f", name: "Launch" }],
  assignments,
  pinned: [],
  collapsed: [],
  archived: {},
});

describe("folder plans", () => {
  it("goes to the folder's rooms without a plan, once, skipping failures and rooms outside the folder", async () => {
    const rooms = fakeRooms({ r1: null, r2: null, r3: "/other.md", r4: null, r5: null, out: null }, ["r5"]);
    const o = org({ r1: "f", r2: "f", r3: "f", r4: "f", r5: "f", out: "g" });
    const file = { path: "/plan.md", kind: "markdown" as const, name: "plan.md" };
    const first = await attachPlan(rooms.deps, "default", "r1", file, o);
    expect(first.inherited).toEqual(["r2", "r4"]);
    expect(rooms.plans).toMatchObject({
      r1: "/plan.md",
      r2: "/plan.md",
      r3: "/other.md",
      r4: "/plan.md",
      r5: null,
      out: null,
    });
    expect(folderPlans("default")).toEqual({ f: { path: "/plan.md", kind: "markdown" } });
    expect(inheritedFrom("default", o, "r2", planOf("r2", "/plan.md"))).toBe("f");
    expect(inheritedFrom("default", o, "r1", planOf("r1", "/plan.md"))).toBeNull();

    // r4 had it removed; attaching the same plan again does not bring it back there.
    await rooms.deps.clearPlan("default", "r4");
    rooms.calls.length = 0;
    const again = await attachPlan(rooms.deps, "default", "r1", file, o);
    expect(again.inherited).toEqual([]);
    expect(rooms.calls).toEqual(["r1", "r5"]);
    expect(rooms.plans.r4).toBeNull();
  });

  it("is removed from every room of the folder that shows it", async () => {
    const rooms = fakeRooms({ r1: null, r2: null, r3: "/other.md" });
    const o = org({ r1: "f", r2: "f", r3: "f" });
    await attachPlan(rooms.deps, "default", "r1", { path: "/plan.md", kind: "diagram", name: "plan.md" }, o);
    await removeFolderPlan(rooms.deps, "default", o, "f");
    expect(rooms.plans).toEqual({ r1: null, r2: null, r3: "/other.md" });
    expect(folderPlans("default")).toEqual({});
  });
});

const shape = (text: string | null, diagram: string | null): PlanShape => ({
  attached: true,
  cached: true,
  kind: "markdown",
  text,
  diagramSource: diagram,
  diagram: null,
});

describe("plan views", () => {
  it.each([
    ["auto, both parts, wide", "auto", shape("# t", "{}"), 900, { view: "both", note: null }],
    ["auto, both parts, narrow", "auto", shape("# t", "{}"), 500, { view: "plan", note: null }],
    ["auto, diagram only", "auto", shape(null, "{}"), 900, { view: "diagram", note: null }],
    ["auto, text only", "auto", shape("# t", null), 900, { view: "plan", note: null }],
    [
      "both, narrow",
      "both",
      shape("# t", "{}"),
      500,
      { view: "plan", note: "Not enough room here for both — widen the window" },
    ],
    ["diagram chosen", "diagram", shape("# t", null), 500, { view: "diagram", note: null }],
  ] as const)("%s", (_n, choice, s, width, want) => expect(pickView(choice, s, width)).toEqual(want));

  it("finds the arch block of a markdown plan and reads plain diagrams and other types", () => {
    const md = '# Plan\n\n```arch\n{"kind":"grid","layers":[{"id":"a","title":"A"}]}\n```\n';
    expect(archBlock(md)).toBe('{"kind":"grid","layers":[{"id":"a","title":"A"}]}');
    const p = (content_type: string, body: string): RoomPlan => ({
      ...planOf("c", "/p"),
      cache: { body, content_type, fetched_at: 0, bytes: body.length },
    });
    expect(planShape(p("markdown", md))).toMatchObject({ kind: "markdown", diagram: { ok: true } });
    expect(planShape(p("arch", "{]"))).toMatchObject({ kind: "diagram", text: null, diagram: { ok: false } });
    expect(planShape(p("text/csv", "a,b"))).toMatchObject({ kind: "text", text: "a,b", diagramSource: null });
    expect(planShape(planOf("c", "/p"))).toMatchObject({ attached: true, cached: false, kind: "none" });
    expect(planShape(undefined)).toMatchObject({ attached: false, kind: "none" });
  });
});
