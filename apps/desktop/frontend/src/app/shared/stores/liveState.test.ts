// The store kept current by events alone, with no inbox snapshot: mentions,
// questions, permissions, lanes and agent chats; and the bookkeeping that
// keeps overlapping reads and events in order.

import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../../bridge";
import { installFakeShell, tick } from "../../../test/fakeShell";
import { buildInboxItems } from "../inbox/inboxItems";
import { setConn } from "./accountCache";
import { applyDroppedEvents, applyEvent, daemonCache, resetDaemonCache, resetInboxGenerations } from "./daemonCache";
import { inboxItems, markDone, markRead, markUndone } from "./inboxCache";
import { hydrateRoomParticipants, invalidateParticipantSnapshots } from "./participants";
import { hydrateAgentRoomHistory } from "./peersCache";
import { migratePersistedCache, PERSISTED_NAME } from "./persistedCache";
import { hydrateRoomMessages, loadMoreRoomMessages, roomInstance, roomSequence } from "./roomMessages";
import { setRoomOrg } from "./roomsCache";
import { hydrateRoomArtifacts, hydrateRoomBoard, hydrateWorkItems } from "./workCache";

const ev = (peer: string, kind: Record<string, unknown>) => ({ peer, kind });
const settle = async () => {
  for (let i = 0; i < 10; i++) await tick();
};

const message = (id: string, content: string, sender = "u-bob", at = "2026-12-17T09:00:00Z", chat = "c-1") => ({
  id,
  chat_id: chat,
  content,
  message_type: "text",
  sender_id: sender,
  sender_name: sender,
  sender_type: "user",
  inserted_at: at,
  updated_at: at,
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});

const agent = (scope: string, sessions: { id: string; room: string; runtime?: string }[] = []) => ({
  peer: {
    scope,
    profile: "work",
    cwd: "",
    agent_id: `ag-${scope}`,
    agent_name: scope,
    handle: scope,
    host: "",
    started_at: 0,
    host_sessions: sessions.map((h) => ({
      id: h.id,
      room: h.room,
      binding: "bound",
      runtime: h.runtime ? { session_id: h.runtime } : undefined,
    })),
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
});

const item = (id: string, status = "pending") => ({ id, subject: id, status });
const permission = (id: string, status = "pending") => ({
  request: { id, chat_id: "c-1", session_id: "s", action: `run ${id}`, description: `Run ${id}`, created_at: 1 },
  status,
  decision: null,
  resolved_at: 0,
});

const signedIn = () => daemonCache.set({ whoamiByProfile: { work: "u-ada" } });
const inboxOf = () =>
  buildInboxItems(
    daemonCache.get().inboxByProfile.work,
    [],
    daemonCache.get().peers,
    daemonCache.get().openQuestionsByTask,
  );

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

describe("with no inbox snapshot", () => {
  it("a live mention of the signed-in user reaches the Inbox and the chat's mentions", () => {
    signedIn();
    applyEvents([
      ["m-1", "@[[u-ada]] can you look?", "u-bob"],
      ["m-2", "nobody in particular", "u-bob"],
      ["m-3", "@[[u-ada]] note to self", "u-ada"],
      ["m-4", "@[[u-adam]] someone else", "u-bob"],
      ["m-5", "@[[u-ada]] second one", "u-bob"],
    ]);
    expect(inboxOf().map((i) => [i.kind, i.id])).toEqual([
      ["mention", "m-5"],
      ["mention", "m-1"],
    ]);
    expect(daemonCache.get().inboxMentionsByChat["c-1"].map((m) => m.id)).toEqual(["m-1", "m-5"]);
  });

  it("a live question shows in the Inbox and the task's questions, and leaves when resolved", () => {
    const asked = {
      kind: "agent_questions_asked",
      session: "s",
      room: "c-1",
      task_id: "t-1",
      questions: [
        { id: "q-1", prompt: "Ship it?", options: ["Yes", "No"], multi_select: false },
        { id: "q-2", prompt: "Why?", options: [], multi_select: false },
        { id: "q-1", prompt: "Ship it?", options: ["Yes", "No"], multi_select: false },
      ],
      asked_at: 7,
    };
    applyEvent(ev("work/zeld", asked));
    applyEvent(ev("work/zeld", asked)); // the same ids once, within an event and across two
    const key = "work/zeld\0c-1:t-1";
    expect(daemonCache.get().openQuestionsByTask[key]).toEqual([
      {
        id: "q-1",
        prompt: "Ship it?",
        replyType: "options",
        options: [
          { id: "Yes", label: "Yes" },
          { id: "No", label: "No" },
        ],
        multiSelect: false,
        askedAt: 7,
      },
      { id: "q-2", prompt: "Why?", replyType: "text", options: [], multiSelect: false, askedAt: 7 },
    ]);
    expect(inboxOf().map((i) => [i.kind, i.id, i.chatId])).toEqual([
      ["request", "q-1", "c-1"],
      ["request", "q-2", "c-1"],
    ]);
    const resolved = { kind: "agent_questions_resolved", session: "s", room: "c-1", task_id: "t-1" };
    applyEvent(ev("work/zeld", { ...resolved, question_ids: ["q-1"] }));
    expect(inboxOf().map((i) => i.id)).toEqual(["q-2"]);
    applyEvent(ev("work/zeld", { ...resolved, question_ids: ["q-2"] }));
    expect(inboxOf()).toEqual([]);
    expect(key in daemonCache.get().openQuestionsByTask).toBe(false);
    expect(key in daemonCache.get().inboxByProfile.work.openQuestionsByTask).toBe(false);
  });

  it("a live permission ask shows in the Inbox and the agent's list, and leaves the Inbox when resolved", () => {
    applyEvent(ev("work/zeld", { kind: "runtime_permission_requested", record: permission("p-1") }));
    applyEvent(ev("work/zeld", { kind: "runtime_permission_requested", record: permission("p-2") }));
    expect(inboxOf().map((i) => i.id)).toEqual(["work/zeld\0p-1", "work/zeld\0p-2"].reverse());
    applyEvent(ev("work/zeld", { kind: "runtime_permission_resolved", record: permission("p-1", "resolved") }));
    expect(inboxOf().map((i) => i.id)).toEqual(["work/zeld\0p-2"]);
    // One record per request, newest request first: the resolution takes its
    // request's place, and the other ask is still there.
    expect(daemonCache.get().runtimePermissionsByPeer["work/zeld"].map((r) => [r.request.id, r.status])).toEqual([
      ["p-2", "pending"],
      ["p-1", "resolved"],
    ]);
    // A resolution of a request never seen is added, first.
    applyEvent(ev("work/zeld", { kind: "runtime_permission_resolved", record: permission("p-0", "resolved") }));
    expect(daemonCache.get().runtimePermissionsByPeer["work/zeld"].map((r) => r.request.id)).toEqual([
      "p-0",
      "p-2",
      "p-1",
    ]);
  });

  it("an agent's list keeps every pending ask and the newest settled ones, however many were settled", () => {
    const at = (id: string, created: number, status = "pending") => {
      const p = permission(id, status);
      return { ...p, request: { ...p.request, created_at: created } };
    };
    // One ask stays waiting throughout; 1,000 others are asked and settled one after another.
    applyEvent(ev("work/zeld", { kind: "runtime_permission_requested", record: at("p-first", 0) }));
    for (let i = 1; i <= 1000; i++) {
      applyEvent(ev("work/zeld", { kind: "runtime_permission_requested", record: at(`p-${i}`, i) }));
      applyEvent(ev("work/zeld", { kind: "runtime_permission_resolved", record: at(`p-${i}`, i, "resolved") }));
    }
    const list = () => daemonCache.get().runtimePermissionsByPeer["work/zeld"];
    expect(list().length).toBe(201);
    expect(list()[0].request.id).toBe("p-1000");
    expect(list().at(-1)).toMatchObject({ request: { id: "p-first" }, status: "pending" });
    expect(inboxOf().map((i) => i.id)).toEqual(["work/zeld\0p-first"]);
    // An old ask settled now is read as it leaves the Inbox, whatever its place.
    applyEvent(ev("work/zeld", { kind: "runtime_permission_resolved", record: at("p-first", 0, "resolved") }));
    expect(list().length).toBe(200);
    expect(list().at(-1)).toMatchObject({ request: { id: "p-first" }, status: "resolved" });
    expect(inboxOf()).toEqual([]);
  });

  it("an agent chat whose history is loaded takes the messages the agent receives", async () => {
    const shell = installFakeShell();
    shell.answer("chat_history", [
      {
        id: "h-1",
        chat_id: "c-a",
        content: "hi",
        sender_id: "u",
        sender_name: "U",
        sender_type: "user",
        kind: "",
        at: "2026-12-17T09:00:00.000Z",
      },
    ]);
    const inbound = (id: string, chat: string) =>
      ev("work/zeld", {
        kind: "inbound",
        message: {
          chat_id: chat,
          message_id: id,
          sender_id: "u",
          sender_name: "U",
          sender_handle: "u",
          sender_type: "user",
          content: `text ${id}`,
          enqueued_at: 1797500000,
          addressed_to_user: false,
        },
      });
    applyEvent(inbound("early", "c-a")); // before the history is read: the read brings it
    await hydrateAgentRoomHistory("work/zeld", "c-a");
    applyEvent(inbound("i-1", "c-a"));
    applyEvent(inbound("i-1", "c-a"));
    applyEvent(inbound("i-2", "c-other"));
    const history = daemonCache.get().historyByChat["c-a"];
    expect(history.map((m) => [m.id, m.message_type, m.content])).toEqual([
      ["h-1", "text", "hi"],
      ["i-1", "text", "text i-1"],
    ]);
    expect(history[1].inserted_at).toBe(new Date(1797500000 * 1000).toISOString());
    expect(daemonCache.get().historyByChat["c-other"]).toBeUndefined();
    expect(daemonCache.get().unread["work/zeld"]).toBe(4);
  });
});

function applyEvents(rows: [string, string, string][]) {
  rows.forEach(([id, content, sender], i) =>
    applyEvent(
      ev("work/zeld", {
        kind: "room_message",
        chat_id: "c-1",
        message: message(id, content, sender, `2026-12-17T09:0${i}:00Z`),
      }),
    ),
  );
}

describe("task lanes", () => {
  const lanes = (peer: string, ids: string[]) => [
    { peer_id: peer, lane_id: `lane-${peer}`, active: true, items: ids.map((i) => item(i)) },
  ];

  it("reload by revision: none held reloads every room of the runtime, one ahead the affected rooms, two ahead all again", async () => {
    const shell = installFakeShell();
    shell.answer("list_work_items", { items: [item("t-new")], source: null });
    shell.answer("list_room_work_lanes", (a: Record<string, unknown> | undefined) =>
      lanes("work/zeld", [String(a?.chatId)]),
    );
    applyEvent(
      ev("work/zeld", {
        kind: "peer_added",
        status: agent("zeld", [
          { id: "a", room: "c-1", runtime: "rt" },
          { id: "b", room: "c-2", runtime: "rt" },
          { id: "c", room: "c-3", runtime: "other" },
        ]),
      }),
    );
    const changed = (revision: number, affected: string[]) =>
      applyEvent(ev("work/zeld", { kind: "task_lane_changed", runtime_id: "rt", revision, affected_rooms: affected }));
    const rooms = () => shell.calls.filter((c) => c.command === "list_room_work_lanes").map((c) => c.args?.chatId);
    const cases: [number, string[], string[]][] = [
      [5, ["c-9"], ["c-1", "c-2", "c-9"]], // nothing held: every room of the runtime's sessions, and the named ones
      [5, ["c-1"], []], // not above the held revision
      [4, ["c-1"], []],
      [6, ["c-2"], ["c-2"]], // one above: the affected rooms
      [7, [], []], // one above, none listed
      [9, ["c-2"], ["c-1", "c-2"]], // more than one above: all again, a named room read once
    ];
    for (const [revision, affected, expected] of cases) {
      shell.calls.length = 0;
      changed(revision, affected);
      await settle();
      expect(rooms(), `revision ${revision}`).toEqual(expected);
      expect(shell.count("list_work_items")).toBe(expected.length);
    }
    expect(daemonCache.get().laneRevisionByRuntime.rt).toBe(9);
    expect(daemonCache.get().roomWorkLanesByChat["c-2"][0].items.map((i) => i.id)).toEqual(["c-2"]);
    expect(daemonCache.get().workItemsByLane["work/zeld\0c-1"]).toEqual([item("t-new")]);
  });

  it("a work_items event keeps items, source and the active lane; a read that ran meanwhile is dropped", async () => {
    const shell = installFakeShell();
    let release: (v: unknown) => void = () => {};
    shell.answer("list_work_items", () => new Promise((r) => (release = r)));
    daemonCache.set({ roomWorkLanesByChat: { "c-1": lanes("work/zeld", ["old"]) as never } });
    const read = hydrateWorkItems("c-1", "work/zeld");
    await tick();
    const source = { kind: "observed", provider: "codex" };
    applyEvent(ev("work/zeld", { kind: "work_items", room: "c-1", items: [item("live")], source }));
    release({ items: [item("stale")], source: null });
    await read;
    const s = daemonCache.get();
    expect(s.workItemsByLane["work/zeld\0c-1"]).toEqual([item("live")]);
    expect(s.workSourceByLane["work/zeld\0c-1"]).toEqual(source);
    expect(s.roomWorkLanesByChat["c-1"][0].items).toEqual([item("live")]);
    expect(s.roomWorkLanesByChat["c-1"][0].source).toEqual(source);
  });

  it("a board event marks the board ready over a failed read, and wins over a read that ran meanwhile", async () => {
    const shell = installFakeShell();
    shell.reject("get_room_board", { kind: "Internal", message: "boom" });
    await expect(hydrateRoomBoard("c-1")).rejects.toBeTruthy();
    expect(daemonCache.get().roomBoardLoadByChat["c-1"].state).toBe("error");
    const live = { chat_id: "c-1", tasks: [], next_seq: 2 };
    applyEvent(ev("human/work", { kind: "room_board", chat_id: "c-1", board: live }));
    expect(daemonCache.get().roomBoardLoadByChat["c-1"]).toEqual({ state: "ready" });
    let release: (v: unknown) => void = () => {};
    shell.answer("get_room_board", () => new Promise((r) => (release = r)));
    const read = hydrateRoomBoard("c-1");
    await tick();
    expect(daemonCache.get().roomBoardLoadByChat["c-1"].state).toBe("refreshing");
    applyEvent(ev("human/work", { kind: "room_board", chat_id: "c-1", board: { ...live, next_seq: 3 } }));
    release({ ...live, next_seq: 1 });
    await read;
    expect((daemonCache.get().roomBoardByChat["c-1"] as typeof live).next_seq).toBe(3);
  });

  it("a files event wins over a files read that ran meanwhile", async () => {
    const shell = installFakeShell();
    let release: (v: unknown) => void = () => {};
    shell.answer("artifact_list", () => new Promise((r) => (release = r)));
    const read = hydrateRoomArtifacts("work", "c-1");
    await tick();
    const file = (name: string) => ({ sha256: name, name, chat_id: "c-1" });
    applyEvent(ev("human/work", { kind: "room_artifacts", chat_id: "c-1", artifacts: [file("new.png")] }));
    release([]);
    await read;
    expect(daemonCache.get().artifactsByChat["c-1"]).toEqual([file("new.png")]);
  });
});

describe("room message mutations and mentions", () => {
  const mutation = (peer: string, instance: string, sequence: number, m: Record<string, unknown>) =>
    ev(peer, { kind: "room_message_mutation", account_instance: instance, sequence, mutation: m });
  const upsert = (id: string, content: string) => ({ kind: "upsert", message: message(id, content) });
  const ids = () => (daemonCache.get().inboxByProfile.work?.mentionsByChat["c-1"] ?? []).map((m) => m.id);

  it("upserts add and replace mentions, deletes remove them, equal or zero sequences never apply", () => {
    signedIn();
    applyEvent(mutation("human/work", "acct-1", 1, upsert("m-1", "@[[u-ada]] one")));
    applyEvent(mutation("human/work", "acct-1", 2, upsert("m-2", "plain")));
    expect(ids()).toEqual(["m-1"]);
    applyEvent(mutation("human/work", "acct-1", 3, upsert("m-1", "@[[u-ada]] one, edited")));
    expect(daemonCache.get().inboxMentionsByChat["c-1"][0].content).toBe("@[[u-ada]] one, edited");
    applyEvent(mutation("human/work", "acct-1", 3, { kind: "delete", chat_id: "c-1", message_id: "m-1" }));
    expect(ids()).toEqual(["m-1"]); // the same sequence again changes nothing
    applyEvent(mutation("human/work", "acct-1", 0, upsert("m-9", "@[[u-ada]] zero")));
    expect(ids()).toEqual(["m-1"]);
    applyEvent(mutation("human/work", "acct-1", 4, { kind: "delete", chat_id: "c-1", message_id: "m-1" }));
    expect(ids()).toEqual([]);
    expect(daemonCache.get().inboxMentionsByChat["c-1"]).toEqual([]);
  });

  it("an empty account instance counts under the event's peer, and a new instance empties the room's mentions", () => {
    signedIn();
    applyEvent(mutation("human/work", "", 5, upsert("m-1", "@[[u-ada]] one")));
    applyEvent(mutation("human/work", "", 5, upsert("m-2", "@[[u-ada]] same sequence")));
    expect(ids()).toEqual(["m-1"]);
    applyEvent(mutation("human/work", "acct-2", 1, upsert("m-3", "@[[u-ada]] after a new account")));
    expect(ids()).toEqual(["m-3"]);
    expect(daemonCache.get().inboxMentionsByChat["c-1"].map((m) => m.id)).toEqual(["m-3"]);
  });

  it("a mutation of another account instance than the inbox's changes nothing", () => {
    signedIn();
    applyEvent(ev("human/work", { kind: "inbox_snapshot", profile: "work", snapshot: snapshot("acct-1", 1) }));
    applyEvent(mutation("human/work", "acct-2", 1, upsert("m-1", "@[[u-ada]] one")));
    expect(ids()).toEqual([]);
  });

  it("changes a cut dropped put mentions in place and take them away as live ones", () => {
    signedIn();
    applyEvent(ev("human/work", { kind: "inbox_snapshot", profile: "work", snapshot: snapshot("acct-1", 1) }));
    applyDroppedEvents([
      mutation("human/work", "acct-1", 1, upsert("m-1", "@[[u-ada]] one")),
      mutation("human/work", "acct-1", 2, upsert("m-2", "@[[u-ada]] two")),
      mutation("human/work", "acct-1", 3, { kind: "delete", chat_id: "c-1", message_id: "m-2" }),
      mutation("human/work", "acct-2", 4, upsert("m-3", "@[[u-ada]] another account's")),
    ]);
    expect(ids()).toEqual(["m-1"]);
    expect(daemonCache.get().inboxMentionsByChat["c-1"].map((m) => m.id)).toEqual(["m-1"]);
  });

  // Whatever a cut drops of a room's messages and changes, the mentions come
  // out as if each had been taken live: from the same start (an inbox, and a
  // sequence a head read stored), the same lists.
  it("dropped or live, a room's messages and changes leave the same mentions", () => {
    const id = fc.constantFrom("m-1", "m-2", "m-3");
    const content = fc.constantFrom("@[[u-ada]] look", "plain", "@[[u-bob]] not you");
    const change = fc.oneof(
      fc.record({ kind: fc.constant("message"), id, content, sender: fc.constantFrom("u-bob", "u-ada") }),
      fc.record({ kind: fc.constant("upsert"), id, content, instance: fc.constantFrom("acct-1", "acct-1", "acct-2") }),
      fc.record({ kind: fc.constant("delete"), id, instance: fc.constantFrom("acct-1", "acct-2") }),
    );
    fc.assert(
      fc.property(fc.integer({ min: 0, max: 6 }), fc.array(change, { maxLength: 12 }), (stored, changes) => {
        // The daemon numbers its changes in order; a message comes with none.
        let sequence = 0;
        const events = changes.map((c, i) => {
          const at = `2026-12-17T09:00:${String(i).padStart(2, "0")}Z`;
          if (c.kind === "message")
            return ev("human/work", {
              kind: "room_message",
              chat_id: "c-1",
              message: { ...message(`${c.id}-${i}`, c.content, c.sender, at) },
            });
          sequence += 1;
          const m =
            c.kind === "upsert"
              ? { kind: "upsert", message: message(c.id, c.content, "u-bob", at) }
              : { kind: "delete", chat_id: "c-1", message_id: c.id };
          return mutation("human/work", c.instance, sequence, m);
        });
        const mentions = (take: (events: unknown[]) => void) => {
          resetDaemonCache();
          signedIn();
          applyEvent(ev("human/work", { kind: "inbox_snapshot", profile: "work", snapshot: snapshot("acct-1", 1) }));
          daemonCache.set({ roomSequenceByChat: { "c-1": { instance: "acct-1", sequence: stored } } });
          take(events);
          const s = daemonCache.get();
          return [s.inboxMentionsByChat["c-1"] ?? [], s.inboxByProfile.work.mentionsByChat["c-1"] ?? []];
        };
        expect(mentions(applyDroppedEvents)).toEqual(mentions((live) => live.forEach(applyEvent)));
      }),
    );
  });
});

function snapshot(instance: string, generation: number, replies: unknown[] = [], revision = 0) {
  return {
    account_instance: instance,
    account_generation: generation,
    mentions: [],
    direct_mentions: [],
    attention_overflow_count: 0,
    attention_truncated_count: 0,
    open_questions_by_task: {},
    pending_permissions: [],
    accepted_question_replies: replies,
    accepted_question_replies_revision: revision,
    read_ids: ["r"],
    done_ids: [],
    recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
  };
}

describe("inbox snapshots and replies", () => {
  const push = (snap: unknown) =>
    applyEvent(ev("human/work", { kind: "inbox_snapshot", profile: "work", snapshot: snap }));
  const held = () => daemonCache.get().inboxByProfile.work;
  const reply = (revision: number, group = "g") => ({
    account_instance: "acct-1",
    peer_key: "work/zeld",
    room: "c-1",
    question_instance: "qi",
    asking_agent_id: "ag",
    group_id: group,
    group_revision: 1,
    answer_code: "a",
    message_id: "m",
    accepted_at: 0,
    projection_revision: revision,
  });

  it("equal generations are refused only between two non-empty instances; a higher one takes its replies whatever their revision", () => {
    push(snapshot("", 2, [reply(1)], 9));
    push(snapshot("acct-1", 2, [], 3)); // the held instance was empty: taken, replies kept (lower revision, same account)
    expect(held().accountInstance).toBe("acct-1");
    push(snapshot("acct-2", 2)); // both non-empty and different
    expect(held().accountInstance).toBe("acct-1");
    push(snapshot("acct-1", 3, [reply(2, "h")], 1));
    expect(held().acceptedQuestionReplies).toEqual([reply(2, "h")]);
    expect(held().acceptedQuestionRepliesRevision).toBe(1);
    push(snapshot("acct-1", 1));
    expect(held().accountGeneration).toBe(3);
    resetInboxGenerations(); // after a resync the daemon may count from the start again
    push(snapshot("acct-1", 1));
    expect(held().accountGeneration).toBe(1);
  });

  it("an accepted reply goes first, replacing its group's, unless of another account or not newer", () => {
    push(snapshot("acct-1", 1, [reply(1, "g"), reply(1, "other")], 1));
    const accepted = (r: unknown) => applyEvent(ev("human/work", { kind: "agent_question_reply_accepted", reply: r }));
    accepted({ ...reply(2, "g"), answer_code: "b" });
    accepted({ ...reply(3), account_instance: "acct-9" });
    accepted({ ...reply(2, "other"), answer_code: "c" });
    expect(held().acceptedQuestionReplies.map((r) => (r as { answer_code: string }).answer_code)).toEqual(["b", "a"]);
    expect(held().acceptedQuestionRepliesRevision).toBe(2);
  });

  it("read, done and undone change the local sets at once and are sent to the account", () => {
    const shell = installFakeShell();
    shell.answer("set_inbox_item_state", null);
    markRead("work", "x");
    markDone("work", "y");
    markUndone("work", "y");
    expect(inboxItems.get()).toEqual({ readIds: ["x", "y"], doneIds: [] });
    expect(shell.calls.map((c) => c.args)).toEqual([
      { profile: "work", itemId: "x", read: true, done: false },
      { profile: "work", itemId: "y", read: true, done: true },
      { profile: "work", itemId: "y", read: true, done: false },
    ]);
  });
});

describe("participant reads", () => {
  it("run at most four at a time, the newest foreground first, then background in order", async () => {
    const shell = installFakeShell();
    const pending: { chat: string; release: () => void }[] = [];
    shell.answer(
      "room_participants",
      (a: Record<string, unknown> | undefined) =>
        new Promise((r) => pending.push({ chat: String(a?.chatId), release: () => r([]) })),
    );
    for (const chat of ["b1", "b2", "b3", "b4", "b5", "b6"]) void hydrateRoomParticipants(chat, "work", "background");
    void hydrateRoomParticipants("f1", "work", "foreground");
    void hydrateRoomParticipants("f2", "work", "foreground");
    void hydrateRoomParticipants("b6", "work", "foreground"); // promoted
    await settle();
    expect(pending.map((p) => p.chat)).toEqual(["b1", "b2", "b3", "b4"]);
    for (let i = 0; i < 5; i++) {
      pending[i].release();
      await settle();
    }
    expect(pending.map((p) => p.chat)).toEqual(["b1", "b2", "b3", "b4", "b6", "f2", "f1", "b5"]);
  });

  it("are remembered per refresh version, and repeated when a participant event came during the read", async () => {
    const shell = installFakeShell();
    const joined = { id: "u-2", handle: "bob", name: "Bob", kind: "user" };
    let reads = 0;
    shell.answer("room_participants", async () => {
      reads++;
      if (reads === 1) applyEvent(ev("human/work", { kind: "participant_added", chat_id: "c-1", participant: joined }));
      return reads === 1 ? [] : [joined];
    });
    await hydrateRoomParticipants("c-1", "work");
    expect(reads).toBe(2);
    expect(daemonCache.get().participantsByChat["c-1"]).toEqual([joined]);
    expect(daemonCache.get().participantSnapshotsHydrated["c-1"]).toBe(true);
    expect(await hydrateRoomParticipants("c-1", "work")).toBeNull();
    setConn({ state: "Offline" } as never);
    setConn({ state: "Online" } as never); // back online: every list is read again
    await hydrateRoomParticipants("c-1", "work");
    expect(reads).toBe(3);
    invalidateParticipantSnapshots();
    expect(daemonCache.get().participantSnapshotsHydrated).toEqual({});
    await hydrateRoomParticipants("c-1", "work");
    expect(reads).toBe(4);
  });
});

describe("older pages", () => {
  it("a page answer joins below the window by its cursor; its boundary hides no later edit", async () => {
    const shell = installFakeShell();
    const head = {
      chat_id: "c-1",
      account_instance: "",
      last_included_mutation_sequence: 2,
      messages: [message("m-5", "five", "u", "2026-12-17T09:05:00Z")],
      next_cursor: "below-5",
      has_more: true,
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    };
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    await hydrateRoomMessages("c-1", "work");
    shell.answer("room_messages", {
      messages: [message("m-1", "one", "u", "2026-12-17T09:01:00Z")],
      page: 1,
      total_pages: 0,
      next_cursor: null,
      has_more: false,
      limit: 100,
      last_included_mutation_sequence: 6,
      account_instance: "",
    });
    await loadMoreRoomMessages("c-1", "work");
    const asked = shell.calls.find((c) => c.command === "room_messages")?.args as {
      query: { page: number; cursor: string };
    };
    expect(asked.query).toMatchObject({ page: 1, cursor: "below-5", page_size: 100 });
    expect(daemonCache.get().roomMessagesByChat["c-1"].map((m) => m.id)).toEqual(["m-1", "m-5"]);
    expect(daemonCache.get().roomMsgHasOlderByChat["c-1"]).toBe(false);
    // The page reflects changes up to 6 of its own messages only: a later
    // event at 4 that edits a message held from the head still applies.
    applyEvent(
      ev("human/work", {
        kind: "room_message_mutation",
        account_instance: "",
        sequence: 4,
        mutation: { kind: "upsert", message: message("m-5", "five, edited", "u", "2026-12-17T09:05:00Z") },
      }),
    );
    expect(daemonCache.get().roomMessagesByChat["c-1"].find((m) => m.id === "m-5")?.content).toBe("five, edited");
    // Without an instance of its own the change counts under the account's peer key.
    expect(roomInstance("c-1")).toBe("human/work");
    expect(roomSequence("human/work", "c-1")).toBe(4);
  });
});

describe("malformed events", () => {
  it("change nothing they cannot name and leave the rest of the event in place", () => {
    signedIn();
    const bad: Record<string, unknown>[] = [
      { kind: "runtime_permission_requested", record: null },
      { kind: "runtime_permission_resolved", record: { status: "pending" } },
      { kind: "agent_question_reply_accepted", reply: null },
      { kind: "agent_questions_asked", room: "c-1", task_id: "t", questions: [null, 3], asked_at: "x" },
      { kind: "agent_questions_resolved", room: "c-1", task_id: "t", question_ids: null },
      { kind: "task_lane_changed", runtime_id: null, revision: "x", affected_rooms: "c-1" },
      { kind: "room_message", chat_id: "c-1", message: { id: "m", content: 5, message_type: "text" } },
      { kind: "room_message_mutation", account_instance: "", sequence: 3, mutation: { kind: "upsert" } },
      { kind: "work_items", room: "c-1", items: null },
    ];
    for (const kind of bad) applyEvent(ev("work/zeld", kind));
    applyEvent(
      ev("work/zeld", {
        kind: "inbound",
        message: { chat_id: "c-1", message_id: "i", content: "x", enqueued_at: 1e300 },
      }),
    );
    const s = daemonCache.get();
    expect(s.runtimePermissionsByPeer["work/zeld"]).toBeUndefined();
    expect(s.inboxMentionsByChat["c-1"]).toBeUndefined();
    expect(s.workItemsByLane["work/zeld\0c-1"]).toEqual([]);
    expect(s.unread["work/zeld"]).toBe(1);
    expect(buildInboxItems(s.inboxByProfile.work, [], s.peers, s.openQuestionsByTask)).toEqual([]);
  });
});

describe("removals and small rules", () => {
  it("chat_removed of a room drops its lanes, mentions, paging and participants", () => {
    signedIn();
    applyEvents([["m-1", "@[[u-ada]] hi", "u-bob"]]);
    daemonCache.set({
      roomWorkLanesByChat: { "c-1": [], "c-2": [] },
      workItemsByLane: { "work/zeld\0c-1": [], "work/zeld\0c-2": [] },
      roomHeadConfirmedByChat: { "c-1": true },
      roomMsgPageByChat: { "c-1": 2 },
      participantsByChat: { "c-1": [] },
    });
    applyEvent(ev("human/work", { kind: "chat_removed", chat_id: "c-1" }));
    const s = daemonCache.get();
    expect(Object.keys(s.roomWorkLanesByChat)).toEqual(["c-2"]);
    expect(Object.keys(s.workItemsByLane)).toEqual(["work/zeld\0c-2"]);
    expect(s.inboxMentionsByChat["c-1"]).toBeUndefined();
    expect(s.inboxByProfile.work.mentionsByChat["c-1"]).toBeUndefined();
    expect(s.roomHeadConfirmedByChat["c-1"]).toBeUndefined();
    expect(s.roomMsgPageByChat["c-1"]).toBeUndefined();
    expect(s.participantsByChat["c-1"]).toBeUndefined();
  });

  it("activity keeps the newest 200 entries of each peer, however many come", () => {
    for (let i = 0; i < 250; i++)
      applyEvent(ev("work/zeld", { kind: "activity", session: "s", room: "c-1", activity: { n: i } }));
    const entries = daemonCache.get().activityByPeer["work/zeld"] as { activity: { n: number } }[];
    expect(entries.map((e) => e.activity.n)).toEqual(Array.from({ length: 200 }, (_, i) => 50 + i));
  });

  it("account_auth_changed moves the experiments revision past the loaded list's", () => {
    daemonCache.set({ experimentsRevision: 2, experiments: { revision: 7, experiments: [] } });
    applyEvent(ev("human/work", { kind: "account_auth_changed", profile: "work", state: "expired" }));
    expect(daemonCache.get().experimentsRevision).toBe(8);
  });

  it("a failed room organisation save reads the saved one again", async () => {
    const shell = installFakeShell();
    const saved = { folders: [], assignments: {}, pinned: ["c-1"], collapsed: [], archived: {} };
    shell.reject("set_room_org", { kind: "Internal", message: "no" });
    shell.answer("room_org", saved);
    await expect(setRoomOrg("work", { ...saved, pinned: ["c-9"] })).rejects.toBeTruthy();
    expect(daemonCache.get().roomOrg).toEqual(saved);
  });

  it("the persisted copy is written back empty at version 5 and the old inbox sets go", () => {
    localStorage.setItem(PERSISTED_NAME, JSON.stringify({ state: { rooms: [1], peers: {} }, version: 3 }));
    localStorage.setItem("zel.inbox.read", "[]");
    localStorage.setItem("zel.inbox.done", "[]");
    migratePersistedCache();
    expect(JSON.parse(localStorage.getItem(PERSISTED_NAME)!)).toEqual({ state: {}, version: 5 });
    expect(localStorage.getItem("zel.inbox.read")).toBeNull();
    expect(localStorage.getItem("zel.inbox.done")).toBeNull();
  });
});
