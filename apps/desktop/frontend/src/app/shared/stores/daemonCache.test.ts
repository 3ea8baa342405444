import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../../bridge";
import { installFakeShell, tick } from "../../../test/fakeShell";
import { applyEvent, applyEvents, clearLocalAccountState, daemonCache, resetDaemonCache } from "./daemonCache";
import {
  applyRoomInputs,
  followOpenRoom,
  hydrateRoomMessages,
  loadMoreRoomMessages,
  loadNewerRoomMessages,
  roomEventsLost,
} from "./roomMessages";
import { hydrateAccounts, setConn } from "./accountCache";
import { LIVE_MENTIONS_KEPT } from "./mentions";
import { hydratePeers } from "./peersCache";
import { hydrateRooms } from "./roomsCache";

const status = (scope: string, sessions: { id: string; last_activity_at: number }[] = []) => ({
  peer: {
    scope,
    profile: "default",
    cwd: "",
    agent_id: "",
    agent_name: scope,
    handle: "",
    host: "",
    started_at: 0,
    host_sessions: sessions,
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
});
const ev = (peer: string, kind: Record<string, unknown>) => ({ peer, kind });
const msg = (id: string, at: string) => ({
  id,
  chat_id: "c",
  content: id,
  message_type: "text",
  sender_id: "u",
  sender_name: "",
  sender_type: "",
  inserted_at: at,
  updated_at: at,
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

describe("applyEvent", () => {
  it("adds, updates and removes peers", () => {
    applyEvent(ev("default/a", { kind: "peer_added", status: status("a") }));
    applyEvent(ev("default/b", { kind: "peer_added", status: status("b") }));
    applyEvent(ev("default/a", { kind: "peer_added", status: status("a") }));
    expect(daemonCache.get().peerOrder).toEqual(["default/a", "default/b"]);
    applyEvent(ev("default/a", { kind: "inbound", message: { chat_id: "c" } }));
    applyEvent(ev("default/a", { kind: "peer_removed" }));
    const s = daemonCache.get();
    expect(s.peerOrder).toEqual(["default/b"]);
    expect(s.peers["default/a"]).toBeUndefined();
    expect(s.unread["default/a"]).toBeUndefined();
  });

  it("keeps the later activity time of a session across peer_updated", () => {
    applyEvent(ev("default/a", { kind: "peer_added", status: status("a", [{ id: "h", last_activity_at: 500 }]) }));
    applyEvent(ev("default/a", { kind: "peer_updated", status: status("a", [{ id: "h", last_activity_at: 100 }]) }));
    expect(daemonCache.get().peers["default/a"].peer.host_sessions[0].last_activity_at).toBe(500);
  });

  it("marks an errored peer failed with its warning", () => {
    applyEvent(ev("default/a", { kind: "peer_added", status: status("a") }));
    applyEvent(ev("default/a", { kind: "error", message: "worker crashed" }));
    expect(daemonCache.get().peers["default/a"]).toMatchObject({ state: "failed", warning: "worker crashed" });
  });

  it("puts a human's new room first once, an agent's into its chats", () => {
    const room = { id: "r1", title: "Design", task_id: "", updated_at: "", last_message_at: null };
    applyEvent(ev("human/default", { kind: "chat_added", chat: room }));
    applyEvent(ev("human/default", { kind: "chat_added", chat: room }));
    applyEvent(ev("default/a", { kind: "chat_added", chat: room }));
    expect(daemonCache.get().rooms).toEqual([room]);
    expect(daemonCache.get().chatsByPeer["default/a"]).toEqual([room]);
    applyEvent(ev("human/default", { kind: "chat_removed", chat_id: "r1" }));
    expect(daemonCache.get().rooms).toEqual([]);
  });

  it("leaves an identical participant alone but counts the event", () => {
    const p = { id: "u1", handle: "ada", name: "Ada", kind: "user", role: "member", status: "", room_service: null };
    applyEvent(ev("human/default", { kind: "participant_added", chat_id: "c", participant: p }));
    const list = daemonCache.get().participantsByChat.c;
    applyEvent(ev("human/default", { kind: "participant_added", chat_id: "c", participant: { ...p } }));
    expect(daemonCache.get().participantsByChat.c).toBe(list);
    expect(daemonCache.get().participantVersionByChat.c).toBe(2);
  });

  it("counts markers and keeps the larger experiments revision", () => {
    applyEvents([
      ev("", { kind: "experiments_changed", revision: 7 }),
      ev("", { kind: "experiments_changed", revision: 3 }),
      ev("default/a", { kind: "contacts_changed", profile: "default", pending_received: 2 }),
      ev("", { kind: "discovery_changed" }),
      ev("", { kind: "deployment_changed" }),
    ]);
    const s = daemonCache.get();
    expect(s.experimentsRevision).toBe(7);
    expect(s.contactsPending).toBe(2);
    expect(s.discoveryVersion).toBe(1);
    expect(s.deploymentVersion).toBe(1);
  });

  it("ignores and logs an unknown kind or a malformed event without breaking the store", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    applyEvents([
      ev("default/a", { kind: "from_the_future" }),
      { nonsense: true },
      null,
      "text",
      ev("default/a", { kind: "peer_added", status: status("a") }),
    ]);
    expect(daemonCache.get().peerOrder).toEqual(["default/a"]);
    expect(warn).toHaveBeenCalledTimes(4);
    warn.mockRestore();
  });

  it("moves a room's last message time forward and merges into a shown window", () => {
    daemonCache.set({
      rooms: [{ id: "c", title: "", task_id: "", updated_at: "", last_message_at: "2026-01-01T00:00:00Z" }] as never,
    });
    const snapshot = { chat_id: "c", messages: [msg("m1", "2026-01-01T00:00:00Z")], has_more: false } as never;
    applyRoomInputs([
      { roomInput: { chat: "c", input: { kind: "ask", id: "r" } } },
      { roomInput: { chat: "c", input: { kind: "head", ask: "r", snapshot } } },
    ]);
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "c", message: msg("m2", "2026-01-02T00:00:00Z") }));
    expect(daemonCache.get().rooms[0].last_message_at).toBe("2026-01-02T00:00:00Z");
    expect(daemonCache.get().roomMessagesByChat.c.map((m) => m.id)).toEqual(["m1", "m2"]);
  });

  it.each([
    ["a system event", { system_event: "participant_joined", system_subject: "u-bob", content: "Bob joined" }],
    ["a system sentence in its text", { content: "[system:participant_left @u-bob] Bob left the room" }],
    ["the system type", { message_type: "system" }],
  ])("does not move a room for a message carrying %s", (_name, fields) => {
    daemonCache.set({
      rooms: [{ id: "c", title: "", task_id: "", updated_at: "", last_message_at: "2026-01-01T00:00:00Z" }] as never,
    });
    const system = { ...msg("m2", "2026-01-02T00:00:00Z"), ...fields };
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "c", message: system }));
    expect(daemonCache.get().rooms[0].last_message_at).toBe("2026-01-01T00:00:00Z");
    // A later ordinary message of the same batch still moves it.
    applyEvents([
      ev("human/default", { kind: "room_message", chat_id: "c", message: { ...system, id: "m3" } }),
      ev("human/default", { kind: "room_message", chat_id: "c", message: msg("m4", "2026-01-03T00:00:00Z") }),
    ]);
    expect(daemonCache.get().rooms[0].last_message_at).toBe("2026-01-03T00:00:00Z");
  });

  it("keeps the room directory as it is when a message does not move its room", () => {
    daemonCache.set({
      rooms: [{ id: "c", title: "", task_id: "", updated_at: "", last_message_at: "2026-01-03T00:00:00Z" }] as never,
    });
    const rooms = daemonCache.get().rooms;
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "c", message: msg("m2", "2026-01-02T00:00:00Z") }));
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "x", message: msg("m3", "2026-01-04T00:00:00Z") }));
    expect(daemonCache.get().rooms).toBe(rooms);
  });

  it("applies a batch as it applies its events one by one, leaving the state it started from untouched", () => {
    const start = () => {
      resetDaemonCache();
      daemonCache.set({
        rooms: [{ id: "c", title: "", task_id: "", updated_at: "", last_message_at: "" }] as never,
        roomMessagesByChat: { c: [msg("m0", "2026-01-01T00:00:00Z")] as never },
      });
    };
    const batch = [
      ev("p1", { kind: "peer_added", status: status("p1") }),
      ...Array.from({ length: 30 }, (_, i) =>
        ev("human/default", {
          kind: "room_message",
          chat_id: "c",
          message: msg(`m${i + 1}`, `2026-01-01T00:00:${String(i + 1).padStart(2, "0")}Z`),
        }),
      ),
      ev("p2", { kind: "peer_added", status: status("p2") }),
      ev("p1", { kind: "peer_removed" }),
      ev("human/default", { kind: "inbox_attention_changed" }),
    ];
    start();
    for (const e of batch) applyEvent(e);
    const oneByOne = daemonCache.get();
    start();
    const before = daemonCache.get();
    const copy = structuredClone(before);
    applyEvents(batch);
    expect(daemonCache.get()).toEqual(oneByOne);
    expect(before).toEqual(copy);
  });
});

describe("loaders", () => {
  it("fill peers in inventory order and report a first failure as error", async () => {
    const shell = installFakeShell();
    shell.reject("list_peers", { kind: "DaemonOffline", message: "down" });
    await expect(hydratePeers()).rejects.toBeTruthy();
    expect(daemonCache.get().peerInventory).toBe("error");
    shell.answer("list_peers", [status("b"), status("a")]);
    await hydratePeers();
    expect(daemonCache.get().peerOrder).toEqual(["default/b", "default/a"]);
    expect(daemonCache.get().peerInventory).toBe("ready");
  });

  it("drop a result that arrives after the local account state was cleared", async () => {
    const shell = installFakeShell();
    let release: (v: unknown) => void = () => {};
    shell.answer("list_peers", () => new Promise((r) => (release = r)));
    const load = hydratePeers();
    await Promise.resolve();
    clearLocalAccountState();
    release([status("a")]);
    await load;
    expect(daemonCache.get().peerOrder).toEqual([]);
  });

  it("show the cached room directory first and record a failed refresh", async () => {
    const shell = installFakeShell();
    const room = { id: "r", title: "Cached", task_id: "", updated_at: "", last_message_at: null };
    shell.answer("account_room_snapshot", {
      rooms: [room],
      recovery: { state: "ready", detail: "", completed_rooms: 1, total_rooms: 1 },
    });
    shell.reject("refresh_account_rooms", { kind: "Upstream", message: "service unavailable" });
    await expect(hydrateRooms("default")).rejects.toBeTruthy();
    expect(daemonCache.get().rooms).toEqual([room]);
    expect(daemonCache.get().roomDirectoryRecoveryByProfile.default).toMatchObject({
      state: "error",
      detail: "service unavailable",
    });
  });

  it("bump the participant refresh version only when coming online", () => {
    setConn({ state: "Online", version: "1", wire: 1, codex_disposition_tools: false });
    setConn({ state: "Online", version: "1", wire: 1, codex_disposition_tools: false });
    expect(daemonCache.get().participantRefreshVersion).toBe(1);
  });
});

describe("experiments", () => {
  it("mark a switch pending, and keep the error of a failed one", async () => {
    const { setExperiment } = await import("./experimentsCache");
    const shell = installFakeShell();
    shell.reject("set_experiment", { kind: "Invalid", message: "unknown experiment" });
    await expect(setExperiment("debug-drums", true)).rejects.toBeTruthy();
    expect(daemonCache.get().experimentOperations["debug-drums"]).toEqual({
      pending: false,
      targetEnabled: true,
      error: "unknown experiment",
    });
    const info = { key: "debug-drums", title: "", description: "", visibility: "everyone", state: "enabled" };
    shell.answer("set_experiment", info);
    shell.answer("list_experiments", { revision: 2, experiments: [info] });
    await setExperiment("debug-drums", true);
    expect(daemonCache.get().experimentOperations["debug-drums"]).toBeUndefined();
    expect(daemonCache.get().experiments?.revision).toBe(2);
  });
});

describe("experiments reload", () => {
  it("never writes back the state a read began with before a switch was flipped", async () => {
    const { hydrateExperiments, setExperiment } = await import("./experimentsCache");
    const shell = installFakeShell();
    const off = { key: "debug-drums", title: "", description: "", visibility: "everyone", state: "disabled" };
    const on = { ...off, state: "enabled" };
    let answerOld: (v: unknown) => void = () => {};
    shell.answer("list_experiments", () => new Promise((r) => (answerOld = r)));
    const before = hydrateExperiments();
    shell.answer("set_experiment", on);
    let answerNew: (v: unknown) => void = () => {};
    shell.answer("list_experiments", () => new Promise((r) => (answerNew = r)));
    const flip = setExperiment("debug-drums", true);
    await new Promise((r) => setTimeout(r, 0));
    // The switch's own reload is a read of its own, not the older one.
    expect(shell.count("list_experiments")).toBe(2);
    answerNew({ revision: 3, experiments: [on] });
    await flip;
    answerOld({ revision: 2, experiments: [off] });
    await before;
    expect(daemonCache.get().experiments?.experiments[0].state).toBe("enabled");
  });
});

describe("discovery", () => {
  it("starts as an empty snapshot: nobody found, discovery off", async () => {
    const { sonarDot } = await import("../../contacts/sonarModel");
    expect(daemonCache.get().discovered).toMatchObject({ discoverable: false, users: [] });
    expect(sonarDot(daemonCache.get().discovered, (x) => x)).toEqual({ tone: "off", label: "Discovery off" });
  });
});

describe("slices", () => {
  it("wake only the listeners of a slice an event changed, each once, after every slice holds the change", async () => {
    const { peersCache } = await import("./peersCache");
    const { contactsCache } = await import("./contactsCache");
    const { roomsCache } = await import("./roomsCache");
    applyEvent(ev("default/a", { kind: "peer_added", status: status("a") }));
    const heard: string[] = [];
    const stops = [
      peersCache.subscribe(() => heard.push("peers")),
      contactsCache.subscribe(() => heard.push("contacts")),
      // A reader of the whole cache, woken by a change to the peers, already sees the rooms' part of it.
      daemonCache.subscribe(() => heard.push(`whole:${daemonCache.get().participantRefreshVersion}`)),
    ];
    // One batch: the peer comes back (peers and rooms change) and a repeated state changes nothing.
    applyEvents([
      ev("default/a", { kind: "peer_state", state: "reconnecting" }),
      ev("default/a", { kind: "peer_state", state: "connected" }),
    ]);
    expect(heard).toEqual(["peers", "whole:1"]);
    expect(roomsCache.get().participantRefreshVersion).toBe(1);
    heard.length = 0;
    contactsCache.set({ contactsVersion: 0 });
    expect(heard).toEqual([]);
    for (const stop of stops) stop();
  });
});

describe("room messages", () => {
  const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
  const m = (i: number) => msg(`mb-${String(i).padStart(5, "0")}`, at(i));
  const recovery = { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 };
  // A daemon's room of `n` messages, read by cursor; `reads` counts every head and page read.
  const room = (shell: ReturnType<typeof installFakeShell>, n: number) => {
    const all = Array.from({ length: n }, (_, i) => m(i));
    const below = (end: number) => {
      const from = Math.max(0, end - 100);
      return {
        messages: all.slice(from, end),
        next_cursor: from > 0 ? `before-${from}` : null,
        has_more: from > 0,
        account_instance: "acct",
        last_included_mutation_sequence: 0,
      };
    };
    const head = () => ({ chat_id: "c", ...below(all.length), recovery });
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    shell.answer("room_messages", (args: Record<string, unknown> | undefined) => {
      const cursor = String((args?.query as { cursor?: string })?.cursor ?? "");
      return {
        ...below(cursor ? Number(cursor.slice("before-".length)) : all.length),
        page: 1,
        total_pages: 0,
        limit: 100,
      };
    });
    return all;
  };
  const reads = (shell: ReturnType<typeof installFakeShell>) =>
    shell.count("refresh_room_messages") + shell.count("room_messages");
  const shown = () => (daemonCache.get().roomMessagesByChat.c ?? []).map((x) => x.id);

  it("read down from the first of 5,000 show every message, a few reads a press", async () => {
    const shell = installFakeShell();
    const all = room(shell, 5000);
    const stop = followOpenRoom("c", "default");
    await hydrateRoomMessages("c", "default");
    for (let i = 0; i < 100 && daemonCache.get().roomMsgHasOlderByChat.c; i++)
      await loadMoreRoomMessages("c", "default");
    expect(shown()[0]).toBe(all[0].id);
    const seen = new Set(shown());
    let most = 0;
    for (let i = 0; i < 100 && daemonCache.get().roomMsgHasNewerByChat.c; i++) {
      const before = reads(shell);
      await loadNewerRoomMessages("c", "default");
      most = Math.max(most, reads(shell) - before);
      shown().forEach((id) => seen.add(id));
    }
    stop();
    expect(all.filter((x) => !seen.has(x.id)).map((x) => x.id)).toEqual([]);
    expect(shown().at(-1)).toBe(all.at(-1)!.id);
    expect(most).toBeLessThanOrEqual(2);
  });

  it("keep a head read on its way while the room waits: after a gap, past a full wait, and after a failed read", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "Date"] });
    try {
      const shell = installFakeShell();
      room(shell, 10);
      const stop = followOpenRoom("c", "default");
      await hydrateRoomMessages("c", "default");
      const asked = reads(shell);
      // A reconnect's gap alone, then more new messages than a wait holds.
      applyRoomInputs([{ roomInput: { chat: null, input: { kind: "gap" } } }]);
      applyEvents(
        Array.from({ length: 1001 }, (_, i) =>
          ev("human/default", { kind: "room_message", chat_id: "c", message: m(10 + i) }),
        ),
      );
      await vi.advanceTimersByTimeAsync(0);
      expect(reads(shell)).toBeGreaterThan(asked);
      expect(daemonCache.get().roomModelByChat.c.awaiting).toBe(false);
      // A failed read shows its error and is tried again a while later.
      shell.reject("refresh_room_messages", { kind: "DaemonOffline", message: "daemon offline" });
      applyRoomInputs([{ roomInput: { chat: null, input: { kind: "gap" } } }]);
      await vi.advanceTimersByTimeAsync(0);
      expect(daemonCache.get().roomMessageLoadByChat.c?.state).toBe("error");
      room(shell, 12);
      await vi.advanceTimersByTimeAsync(1000);
      expect(daemonCache.get().roomModelByChat.c.awaiting).toBe(false);
      expect(shown().at(-1)).toBe("mb-00011");
      stop();
    } finally {
      vi.useRealTimers();
    }
  });

  it("take a head that names another room as a failed read, read again only a while later", async () => {
    const shell = installFakeShell();
    const all = room(shell, 10);
    // Answered a turn later, as the shell's answers come.
    const elsewhere = () =>
      new Promise((r) =>
        setTimeout(() => r({ chat_id: "other", messages: all, next_cursor: null, has_more: false, recovery }), 0),
      );
    shell.answer("room_message_snapshot", elsewhere);
    shell.answer("refresh_room_messages", elsewhere);
    const stop = followOpenRoom("c", "default");
    void hydrateRoomMessages("c", "default");
    await vi.waitFor(
      () =>
        expect(daemonCache.get().roomMessageLoadByChat.c).toEqual({
          state: "error",
          error: "Unable to load conversation",
        }),
      { timeout: 10_000 },
    );
    // Well inside the back-off's first wait.
    await new Promise((r) => setTimeout(r, 200));
    stop();
    expect(shell.count("refresh_room_messages")).toBeLessThanOrEqual(2);
    expect(daemonCache.get().roomHeadConfirmedByChat.c).toBeFalsy();
  });

  it("keep a head read on its way after an account switch left one unanswered", async () => {
    const shell = installFakeShell();
    shell.answer("refresh_room_messages", () => new Promise(() => {}));
    shell.answer("room_message_snapshot", () => new Promise(() => {}));
    const stop = followOpenRoom("c", "default");
    void hydrateRoomMessages("c", "default");
    await tick();
    // Read again once the unanswered read ends, which it never does.
    roomEventsLost(null);
    clearLocalAccountState();
    room(shell, 10);
    await hydrateRoomMessages("c", "default");
    const asked = shell.count("refresh_room_messages");
    roomEventsLost(null);
    await tick();
    await tick();
    expect(shell.count("refresh_room_messages")).toBeGreaterThan(asked);
    expect(daemonCache.get().roomModelByChat.c.awaiting).toBe(false);
    stop();
  });

  it("refuse a repeat of a deleted message's event after a hundred other rooms pushed its model out", async () => {
    const shell = installFakeShell();
    room(shell, 3);
    await hydrateRoomMessages("c", "default");
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "c", message: m(3) }));
    applyEvent(
      ev("human/default", {
        kind: "room_message_mutation",
        account_instance: "acct",
        sequence: 1,
        mutation: { kind: "delete", chat_id: "c", message_id: m(3).id },
      }),
    );
    for (let i = 0; i < 100; i++)
      applyRoomInputs([
        { roomInput: { chat: `r${i}`, input: { kind: "ask", id: `r${i}` } } },
        {
          roomInput: {
            chat: `r${i}`,
            input: {
              kind: "head",
              ask: `r${i}`,
              snapshot: { chat_id: `r${i}`, messages: [], has_more: false } as never,
            },
          },
        },
      ]);
    expect(daemonCache.get().roomModelByChat.c).toBeUndefined();
    shell.answer("refresh_room_messages", {
      chat_id: "c",
      messages: [m(0), m(1), m(2)],
      next_cursor: null,
      has_more: false,
      account_instance: "acct",
      last_included_mutation_sequence: 1,
      recovery,
    });
    await hydrateRoomMessages("c", "default");
    applyEvent(ev("human/default", { kind: "room_message", chat_id: "c", message: m(3) }));
    expect(shown()).toEqual(["mb-00000", "mb-00001", "mb-00002"]);
  });

  it("leave no read in the model whose answer an account switch dropped", async () => {
    const shell = installFakeShell();
    room(shell, 3);
    let answer: (v: unknown) => void = () => {};
    shell.answer("refresh_room_messages", () => new Promise((r) => (answer = r)));
    const load = hydrateRoomMessages("c", "default");
    await tick();
    clearLocalAccountState();
    // The room opened again for the account signed in now.
    room(shell, 3);
    await hydrateRoomMessages("c", "default");
    answer({ chat_id: "c", messages: [], next_cursor: null, has_more: false, recovery });
    await load;
    await tick();
    expect(Object.keys(daemonCache.get().roomModelByChat.c?.asks ?? {})).toEqual([]);
  });

  it("bump the participant refresh version when the account's own peer comes back", () => {
    applyEvent(ev("human/default", { kind: "peer_state", state: "connected" }));
    expect(daemonCache.get().participantRefreshVersion).toBe(1);
  });
});

describe("live mentions taken before the page knows the user", () => {
  const USER = "u-ada";
  const said = (id: string, over: Record<string, unknown> = {}) => ({
    ...msg(id, "2026-12-28T10:00:00Z"),
    chat_id: "c1",
    content: `@[[${USER}]] look at ${id}`,
    sender_id: "u-grace",
    ...over,
  });
  const live = (m: ReturnType<typeof said>) =>
    ev("human/work", { kind: "room_message", chat_id: m.chat_id, message: m });
  const mutation = (sequence: number, mutation: Record<string, unknown>) =>
    ev("human/work", { kind: "room_message_mutation", account_instance: "acct-1", sequence, mutation });
  const snapshot = (mentions: ReturnType<typeof said>[]) =>
    ev("human/work", {
      kind: "inbox_snapshot",
      profile: "work",
      snapshot: {
        account_instance: "acct-1",
        account_generation: 1,
        direct_mentions: mentions.map((message) => ({ message, mutation_sequence: 1 })),
        mentions: [],
        open_questions_by_task: {},
        pending_permissions: [],
        read_ids: [],
        done_ids: [],
      },
    });
  // The Inbox's mentions of the profile, by id, with their text.
  const mentioned = () =>
    Object.values(daemonCache.get().inboxByProfile.work?.mentionsByChat ?? {})
      .flat()
      .map((m) => `${m.id}: ${m.content}`);
  const knowUser = async () => {
    const shell = installFakeShell();
    shell.answer("accounts", [{ profile: "work", base_url: "https://orvo.example", signed_in: true }]);
    shell.answer("whoami", { id: USER });
    await hydrateAccounts();
  };

  // What the Inbox shows before the user is known (none of the live ones), and after.
  const cases: { name: string; events: unknown[]; before?: string[]; shown: string[] }[] = [
    {
      name: "a text message that mentions the user, sent by another, is placed",
      events: [live(said("m1"))],
      shown: ["m1: @[[u-ada]] look at m1"],
    },
    {
      name: "the user's own message, one mentioning another, a thought and plain text are not",
      events: [
        live(said("m1", { sender_id: USER })),
        live(said("m2", { content: "@[[u-bob]] look" })),
        live(said("m3", { message_type: "thought" })),
        live(said("m4", { content: "look at this" })),
      ],
      shown: [],
    },
    {
      name: "a message removed before, or in a room left, is not placed",
      events: [
        live(said("m1")),
        mutation(1, { kind: "delete", chat_id: "c1", message_id: "m1" }),
        live(said("m2", { chat_id: "c2" })),
        ev("human/work", { kind: "chat_removed", chat_id: "c2" }),
      ],
      shown: [],
    },
    {
      name: "an edit puts its version in place; an edit that mentions the user is placed too",
      events: [
        live(said("m1")),
        mutation(1, { kind: "upsert", message: said("m1", { content: "@[[u-ada]] edited" }) }),
        mutation(2, { kind: "upsert", message: said("m2") }),
      ],
      shown: ["m1: @[[u-ada]] edited", "m2: @[[u-ada]] look at m2"],
    },
    {
      name: "a snapshot after it decides: what it lists shows, once",
      events: [live(said("m1")), live(said("m2")), snapshot([said("m2")]), live(said("m2"))],
      before: ["m2: @[[u-ada]] look at m2"],
      shown: ["m2: @[[u-ada]] look at m2"],
    },
  ];
  for (const c of cases)
    it(c.name, async () => {
      applyEvents(c.events);
      expect(mentioned(), "before the user is known").toEqual(c.before ?? []);
      await knowUser();
      expect(mentioned().sort()).toEqual(c.shown);
      expect(daemonCache.get().unplacedMentionsByProfile).toEqual({});
    });

  it("keep the newest LIVE_MENTIONS_KEPT of a profile", async () => {
    applyEvents(Array.from({ length: LIVE_MENTIONS_KEPT + 1 }, (_, i) => live(said(`m${i}`))));
    await knowUser();
    const ids = mentioned().map((m) => m.split(":")[0]);
    expect(ids.length).toBe(LIVE_MENTIONS_KEPT);
    expect(ids).not.toContain("m0");
    expect(ids).toContain(`m${LIVE_MENTIONS_KEPT}`);
  });

  it("are placed as they come once the user is known", async () => {
    await knowUser();
    applyEvent(live(said("m1")));
    expect(mentioned()).toEqual(["m1: @[[u-ada]] look at m1"]);
    expect(daemonCache.get().unplacedMentionsByProfile).toEqual({});
  });
});
