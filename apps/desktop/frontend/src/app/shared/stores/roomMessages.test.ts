import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../../bridge";
import { installFakeShell } from "../../../test/fakeShell";
import { applyEvent, daemonCache, resetDaemonCache } from "./daemonCache";
import { hydrateRoomMessages, loadMoreRoomMessages, loadNewerRoomMessages } from "./roomMessages";
import { restoredFor, WINDOW_LIMIT } from "./roomWindow";

const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
const msg = (i: number) => ({
  id: `m${String(i).padStart(5, "0")}`,
  chat_id: "c",
  content: "",
  message_type: "text",
  sender_id: "u",
  sender_name: "",
  sender_type: "",
  inserted_at: at(i),
  updated_at: at(i),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => msg(from + i));
const head = (messages: unknown[], seq: number, extra: Record<string, unknown> = {}) => ({
  chat_id: "c",
  account_instance: "acct-1",
  last_included_mutation_sequence: seq,
  messages,
  next_cursor: "older-1",
  has_more: true,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
  ...extra,
});
const ids = () => (daemonCache.get().roomMessagesByChat.c ?? []).map((m) => m.id);
const human = (kind: Record<string, unknown>) => applyEvent({ peer: "human/default", kind });

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

describe("head snapshots", () => {
  it("apply only when their sequence is not below the stored one", () => {
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(1), msg(2)], 5) });
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(3)], 4) });
    expect(ids()).toEqual(["m00001", "m00002"]);
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(3)], 5) });
    expect(ids()).toEqual(["m00001", "m00002", "m00003"]);
    expect(daemonCache.get().roomMsgOlderCursorByChat.c).toBe("older-1");
  });

  it("start the window over when the chat's account instance changes", () => {
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(1)], 5) });
    human({
      kind: "room_head_snapshot",
      profile: "default",
      snapshot: head([msg(9)], 1, { account_instance: "acct-2" }),
    });
    expect(ids()).toEqual(["m00009"]);
  });
});

describe("merging heads and live messages", () => {
  const window = () => daemonCache.get().roomMessagesByChat.c ?? [];
  const snapshot = (messages: unknown[]) =>
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head(messages, 5) });

  it("keeps the window and its messages when a head repeats them, and takes an edit", () => {
    snapshot([msg(1), msg(2)]);
    const first = window();
    snapshot([msg(1), msg(2)]);
    expect(window()).toBe(first);
    snapshot([msg(1), { ...msg(2), content: "edited", updated_at: at(9) }]);
    expect(window()).not.toBe(first);
    expect(window()[0]).toBe(first[0]);
    expect(window().map((m) => m.content)).toEqual(["", "edited"]);
  });

  it("keeps what falls off the window in order, once each, for paging back", () => {
    snapshot(range(100, 100 + WINDOW_LIMIT));
    for (const i of [1100, 1101, 1101, 1102]) human({ kind: "room_message", chat_id: "c", message: msg(i) });
    expect(ids()).toHaveLength(WINDOW_LIMIT);
    expect(ids().at(-1)).toBe("m01102");
    expect(restoredFor("c")?.map((m) => m.id)).toEqual(["m00100", "m00101", "m00102"]);
    // An older message arriving late goes before what was kept.
    snapshot([msg(50), ...range(103, 100 + WINDOW_LIMIT)]);
    human({ kind: "room_message", chat_id: "c", message: msg(1103) });
    expect(restoredFor("c")?.map((m) => m.id)).toEqual(["m00050", "m00100", "m00101", "m00102", "m00103"]);
  });
});

describe("mutations", () => {
  it("change nothing at a sequence equal to the stored one", () => {
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(1)], 5) });
    human({
      kind: "room_message_mutation",
      account_instance: "acct-1",
      sequence: 5,
      mutation: { kind: "delete", chat_id: "c", message_id: "m00001" },
    });
    expect(ids()).toEqual(["m00001"]);
    human({
      kind: "room_message_mutation",
      account_instance: "acct-1",
      sequence: 6,
      mutation: { kind: "delete", chat_id: "c", message_id: "m00001" },
    });
    expect(ids()).toEqual([]);
    human({
      kind: "room_message_mutation",
      account_instance: "acct-1",
      sequence: 7,
      mutation: { kind: "upsert", message: msg(4) },
    });
    expect(ids()).toEqual(["m00004"]);
  });
});

describe("inbox snapshots", () => {
  it("are ignored when older than the held one", () => {
    const snap = (gen: number, id: string) => ({
      account_instance: "acct-1",
      account_generation: gen,
      direct_mentions: [{ message: { ...msg(1), id }, mutation_sequence: 3 }],
      mentions: [],
      read_ids: [id],
      done_ids: [],
    });
    human({ kind: "inbox_snapshot", profile: "default", snapshot: snap(2, "new") });
    human({ kind: "inbox_snapshot", profile: "default", snapshot: snap(1, "old") });
    expect(daemonCache.get().inboxByProfile.default.mentionsByChat.c.map((m) => m.id)).toEqual(["new"]);
    expect(daemonCache.get().inboxByProfile.default.mentionSequenceById).toEqual({ new: 3 });
  });
});

describe("paging", () => {
  it("keeps a live message out of a window whose reader is on older pages, and brings it back with the catch-up", async () => {
    const shell = installFakeShell();
    shell.answer("room_message_snapshot", head(range(1000, 1100), 1));
    shell.answer("refresh_account_rooms", null);
    shell.reject("refresh_room_messages", { kind: "Upstream", message: "later" });
    await hydrateRoomMessages("c", "default");
    expect(daemonCache.get().roomMessageLoadByChat.c).toEqual({ state: "error", error: "later" });
    expect(ids()).toHaveLength(100);

    // Ten pages back: the window keeps the oldest 1,000 and offers a way to the newest.
    let page = 0;
    shell.answer("room_messages", (args: { query: { cursor: string } }) => {
      page++;
      const to = 1000 - (page - 1) * 100;
      return {
        messages: range(to - 100, to),
        page: 1,
        total_pages: 0,
        next_cursor: `older-${page + 1}`,
        has_more: true,
        limit: 100,
        account_instance: "acct-1",
        last_included_mutation_sequence: 1,
        _cursor: args.query.cursor,
      };
    });
    for (let i = 0; i < 10; i++) await loadMoreRoomMessages("c", "default");
    expect(ids()).toHaveLength(1000);
    expect(ids()[0]).toBe("m00000");
    expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(true);

    human({ kind: "room_message", chat_id: "c", message: msg(2000) });
    expect(ids()).not.toContain("m02000");

    shell.answer("refresh_room_messages", head([...range(1050, 1100), msg(2000)], 2, { next_cursor: "x" }));
    shell.answer("room_messages", {
      messages: range(950, 1050),
      page: 1,
      total_pages: 0,
      next_cursor: "y",
      has_more: true,
      limit: 100,
      account_instance: "acct-1",
      last_included_mutation_sequence: 2,
    });
    await loadNewerRoomMessages("c", "default");
    expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(false);
    expect(ids().at(-1)).toBe("m02000");
    expect(ids()).toHaveLength(1000);
  });
});
