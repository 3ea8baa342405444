import { describe, expect, it } from "vitest";
import type { RoomTask, RoomWorkLane, WorkItem } from "../../../bindings";
import {
  consistencyNotes,
  groupCards,
  privateKey,
  progressText,
  sharedKey,
  toggleArchived,
  type WorkCard,
} from "./work";

const card = (
  id: string,
  status: WorkCard["status"],
  agents: string[],
  createdAt: number,
  nodes: string[] = [],
): WorkCard => ({ key: id, kind: "shared", id, subject: id, status, agents, createdAt, updatedAt: createdAt, nodes });
const item = (id: string, over: Partial<WorkItem> = {}): WorkItem => ({
  id,
  subject: id,
  status: "pending",
  active_form: "",
  owner: "",
  detail: "",
  linked_room_task_uid: "",
  linked_chat_id: null,
  origin_chat_id: null,
  updated_at: 0,
  first_seen_at: 0,
  status_changed_at: 0,
  started_at: 0,
  completed_at: 0,
  blocks: [],
  blocked_by: [],
  metadata: {},
  deleted_at: null,
  ...over,
});
const task = (uid: string, links: [string, string][], over: Partial<RoomTask> = {}): RoomTask => ({
  uid,
  subject: uid,
  detail: "",
  overall: "pending",
  created_by: null,
  created_at: 0,
  updated_at: 0,
  started_at: 0,
  completed_at: 0,
  assignments: links.map(([peer, native]) => ({
    agent: peer,
    peer_id: peer,
    agent_id: "",
    status: "pending",
    linked_native_id: native,
    updated_at: 0,
    status_changed_at: 0,
  })),
  ...over,
});
const lane = (peer: string, items: WorkItem[]): RoomWorkLane => ({
  peer_id: peer,
  lane_id: `L-${peer}`,
  active: true,
  items,
});

const a = card("a", "completed", ["Zed"], 30);
const b = card("b", "pending", [], 10, ["api"]);
const c = card("c", "in_progress", ["Ann", "Zed"], 20, ["api", "db"]);
const d = card("d", "pending", ["Ann"], 10);

describe("board grouping", () => {
  it.each([
    ["oldest first, equal times in daemon order", "none", null, [["", ["b", "d", "c", "a"]]]],
    [
      "status columns in pending, in progress, completed order",
      "status",
      null,
      [
        ["Pending", ["b", "d"]],
        ["In progress", ["c"]],
        ["Completed", ["a"]],
      ],
    ],
    [
      "one card under each of its agents; unassigned last",
      "agent",
      null,
      [
        ["Ann", ["d", "c"]],
        ["Zed", ["c", "a"]],
        ["Unassigned", ["b"]],
      ],
    ],
    [
      "a node filter keeps only the cards that reference it",
      "status",
      "api",
      [
        ["Pending", ["b"]],
        ["In progress", ["c"]],
      ],
    ],
    ["a node nothing references leaves no groups", "agent", "ui", []],
  ] as const)("%s", (_name, by, node, want) => {
    const got = groupCards([a, b, c, d], by, node).map((g) => [g.title, g.cards.map((x) => x.id)]);
    expect(got).toEqual(want);
  });
});

describe("card archive in the room organisation", () => {
  const org = {
    folders: [],
    assignments: {},
    pinned: [],
    collapsed: [],
    archived: { "r1\u0000board\u0000#1": 5, "r1\u0000board\u0000#9": 6, "r2\u0000board\u0000#9": 7 },
  };
  it("archives with the time, restores, and prunes this room's dead keys only", () => {
    const live = new Set(["r1\u0000board\u0000#1", "r1\u0000board\u0000#2"]);
    const archived = toggleArchived(org, "r1", "r1\u0000board\u0000#2", live, 100).archived;
    expect(archived).toEqual({ "r1\u0000board\u0000#1": 5, "r1\u0000board\u0000#2": 100, "r2\u0000board\u0000#9": 7 });
    expect(toggleArchived(org, "r1", "r1\u0000board\u0000#1", live, 100).archived).toEqual({
      "r2\u0000board\u0000#9": 7,
    });
  });
});

describe("lane texts", () => {
  it("counts done items and ignores deleted ones", () => {
    expect(
      progressText([item("1", { status: "completed" }), item("2"), item("3", { status: "completed", deleted_at: 1 })]),
    ).toBe("1 of 2 done");
    expect(progressText([])).toBe("0 of 0 done");
  });
});

describe("shared and private task consistency", () => {
  const name = (p: string) => p.toUpperCase();
  it.each([
    [
      "agreeing links give no notes",
      [task("#1", [["p1", "t1"]])],
      [lane("p1", [item("t1", { linked_room_task_uid: "#1" })])],
      {},
    ],
    [
      "missing private task",
      [task("#1", [["p1", "t9"]])],
      [lane("p1", [])],
      { [sharedKey("r1", "#1")]: ["#1: linked private task t9 was not found for P1"] },
    ],
    [
      "private task not linking back",
      [task("#1", [["p1", "t1"]])],
      [lane("p1", [item("t1")])],
      { [sharedKey("r1", "#1")]: ["#1: private task t1 does not link back to this shared task"] },
    ],
    [
      "declared node lists that differ",
      [task("#1", [["p1", "t1"]], { component_refs_declared: true, component_node_ids: ["api"] })],
      [lane("p1", [item("t1", { linked_room_task_uid: "#1", component_refs: [{ chat_id: "r1", node_id: "db" }] })])],
      { [sharedKey("r1", "#1")]: ["#1: shared and private component references differ"] },
    ],
    [
      "legacy shared task: node lists not compared",
      [task("#1", [["p1", "t1"]], { component_node_ids: ["api"] })],
      [lane("p1", [item("t1", { linked_room_task_uid: "#1" })])],
      {},
    ],
    [
      "shared task not linking back",
      [task("#1", [])],
      [lane("p1", [item("t1", { linked_room_task_uid: "#1" })])],
      { [privateKey("r1", "L-p1", "t1")]: ["t1: shared task #1 does not link back to this private task"] },
    ],
    [
      "shared task missing from the room",
      [],
      [lane("p1", [item("t1", { linked_room_task_uid: "#4" })])],
      { [privateKey("r1", "L-p1", "t1")]: ["t1: linked shared task #4 was not found in this room"] },
    ],
    [
      "a link into another room is not checked here",
      [],
      [lane("p1", [item("t1", { linked_room_task_uid: "#4", linked_chat_id: "r2" })])],
      {},
    ],
    ["an agent whose lane is not loaded is not judged", [task("#1", [["p2", "t1"]])], [], {}],
  ] as const)("%s", (_name, tasks, lanes, want) => {
    expect(Object.fromEntries(consistencyNotes("r1", [...tasks], [...lanes], name))).toEqual(want);
  });
});
