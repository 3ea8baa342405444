import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../../bridge";
import { installFakeShell, tick } from "../../../test/fakeShell";
import { applyEvent, applyEvents, daemonCache, resetDaemonCache } from "./daemonCache";
import { hydrateRoomMessages, loadMoreRoomMessages, loadNewerRoomMessages, roomEventsLost } from "./roomMessages";
import {
  hasKeptOlder,
  hasKeptNewer,
  linkCount,
  PAGE_SIZE,
  RESTORE_CHAT_LIMIT,
  restoredFor,
  WINDOW_LIMIT,
} from "./roomWindow";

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
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(2), msg(3)], 4) });
    expect(ids()).toEqual(["m00001", "m00002"]);
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([msg(2), msg(3)], 5) });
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
    // An older message a head brings goes before what was kept.
    snapshot([msg(50), ...range(100, 100 + WINDOW_LIMIT)]);
    human({ kind: "room_message", chat_id: "c", message: msg(1103) });
    expect(restoredFor("c")?.map((m) => m.id)).toEqual(["m00050", "m00100", "m00101", "m00102", "m00103"]);
  });
});

describe("runs of live messages", () => {
  // A room's live traffic as it comes: mostly new messages, some late or
  // repeated or edited, another room's, other events between, a malformed one.
  function traffic(count: number) {
    let seed = 7;
    const random = (n: number) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    const events: unknown[] = [];
    let next = 3000;
    for (let i = 0; i < count; i++) {
      const roll = random(100);
      const message =
        roll < 70
          ? msg(next++)
          : roll < 78
            ? msg(next - 1 - random(2500))
            : roll < 84
              ? { ...msg(next - 1 - random(30)), content: `edit ${i}`, updated_at: at(next + i) }
              : roll < 88
                ? { ...msg(next - random(5)), message_type: "system" }
                : null;
      if (roll < 88) events.push({ peer: "human/default", kind: { kind: "room_message", chat_id: "c", message } });
      else if (roll < 94)
        events.push({ peer: "human/default", kind: { kind: "room_message", chat_id: "d", message: msg(next++) } });
      else if (roll < 98) events.push({ peer: "human/default", kind: { kind: "stats_changed", profile: "default" } });
      else events.push({ peer: "human/default", kind: { kind: "room_message", chat_id: "c", message: null } });
    }
    return events;
  }
  const room = (id: string) => ({ id, title: id, last_message_at: at(0), updated_at: at(0) });
  const outcome = () => ({
    windows: state().roomMessagesByChat,
    rooms: state().rooms,
    newer: state().roomMsgHasNewerByChat,
    keptNewer: hasKeptNewer("c"),
    restored: restoredFor("c") ?? [],
  });

  it.each([
    ["at the head", false],
    ["while older pages are read", true],
  ])("end as they would one message at a time: %s", async (_, reading) => {
    const events = traffic(6000);
    const run = async (apply: () => void) => {
      resetDaemonCache();
      roomOf(3000, 100);
      human({
        kind: "room_directory_snapshot",
        profile: "default",
        rooms: [room("c"), room("d")],
        recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
      });
      await hydrateRoomMessages("c", "default");
      if (reading) for (let i = 0; i < 12; i++) await loadMoreRoomMessages("c", "default");
      expect(!!state().roomMsgHasNewerByChat.c).toBe(reading);
      apply();
      return outcome();
    };
    const oneByOne = await run(() => events.forEach((e) => applyEvent(e)));
    const inRuns = await run(() => {
      for (let i = 0; i < events.length; i += 50) applyEvents(events.slice(i, i + 50));
    });
    // What the restore cache keeps just before the window is the same; only
    // how far back its bound cut last may differ (it cuts a page at a time).
    const [a, b] = [oneByOne.restored, inRuns.restored];
    const common = Math.min(a.length, b.length);
    if (!reading) expect(common).toBeGreaterThan(RESTORE_CHAT_LIMIT - PAGE_SIZE);
    expect(b.slice(b.length - common)).toEqual(a.slice(a.length - common));
    expect({ ...inRuns, restored: [] }).toEqual({ ...oneByOne, restored: [] });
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

// A daemon holding one room of `count` messages: its head is the newest
// `headSize` (all of them when 0) and older pages follow a cursor.
function roomOf(count: number, headSize: number) {
  const shell = installFakeShell();
  const all = range(0, count);
  const before = (end: number, size: number) => {
    const from = Math.max(0, end - size);
    return { messages: all.slice(from, end), next_cursor: from > 0 ? `before:${from}` : null, has_more: from > 0 };
  };
  const answerHead = () => {
    const part = before(all.length, headSize || all.length);
    return head(part.messages, 1, { next_cursor: part.next_cursor, has_more: part.has_more });
  };
  shell.answer("room_message_snapshot", answerHead);
  shell.answer("refresh_room_messages", answerHead);
  shell.answer("room_messages", (args: { query: { cursor: string; page_size: number } }) => ({
    ...before(Number(args.query.cursor.slice("before:".length)), args.query.page_size),
    page: 1,
    total_pages: 0,
    limit: args.query.page_size,
    account_instance: "acct-1",
    last_included_mutation_sequence: 1,
  }));
  return { shell, all };
}

const numbers = () => ids().map((id) => Number(id.slice(1)));
const state = () => daemonCache.get();

// Pages one way until there is nothing more, checking each step; returns every message shown.
async function pageThrough(direction: "older" | "newer", seen = new Set<string>()) {
  for (let step = 0; step < 1000; step++) {
    const more =
      direction === "older" ? state().roomMsgHasOlderByChat.c || hasKeptOlder("c") : state().roomMsgHasNewerByChat.c;
    if (!more) return seen;
    const [oldest, newest] = [numbers()[0], numbers().at(-1)!];
    await (direction === "older" ? loadMoreRoomMessages : loadNewerRoomMessages)("c", "default");
    const now = numbers();
    expect(now.length).toBeLessThanOrEqual(WINDOW_LIMIT);
    expect(now.every((n, i) => i === 0 || n === now[i - 1] + 1)).toBe(true);
    // A page at a time: the window moves by at most one page per call.
    if (direction === "older") expect(oldest - now[0]).toBeLessThanOrEqual(PAGE_SIZE);
    else expect(now.at(-1)! - newest).toBeLessThanOrEqual(PAGE_SIZE);
    for (const id of ids()) seen.add(id);
  }
  throw new Error(`paging ${direction} did not end`);
}

describe("paging", () => {
  it.each([
    ["heads of 100 and older pages by cursor", 100],
    ["one head holding the whole room", 0],
  ])("reaches every message of a 5,000-message room from either end: %s", async (_, headSize) => {
    const { shell } = roomOf(5000, headSize);
    await hydrateRoomMessages("c", "default");
    const fromNewest = await pageThrough("older", new Set(ids()));
    expect(fromNewest.size).toBe(5000);
    expect(ids()[0]).toBe("m00000");
    expect(state().roomMsgHasNewerByChat.c).toBe(true);

    const fromOldest = await pageThrough("newer", new Set(ids()));
    expect(fromOldest.size).toBe(5000);
    expect(numbers()).toEqual(range(4000, 5000).map((_, i) => 4000 + i));

    // Back again: the cursors of the pages kept let paging go on without a walk from the head.
    const heads = shell.count("refresh_room_messages");
    expect((await pageThrough("older", new Set(ids()))).size).toBe(5000);
    if (headSize) expect(shell.count("refresh_room_messages")).toBe(heads);
  });

  it("bounds what is kept per room, and pages back past it through the daemon", async () => {
    const { shell, all } = roomOf(3000, 100);
    await hydrateRoomMessages("c", "default");
    // Live messages for a long while: far more than the bound fall off the window.
    for (let i = 3000; i < 3000 + 4 * RESTORE_CHAT_LIMIT; i++) {
      all.push(msg(i));
      human({ kind: "room_message", chat_id: "c", message: msg(i) });
    }
    expect(restoredFor("c")!.length).toBeLessThanOrEqual(RESTORE_CHAT_LIMIT);
    const seen = await pageThrough("older", new Set(ids()));
    expect(seen.size).toBe(3000 + 4 * RESTORE_CHAT_LIMIT);
    // Past what was kept, one walk back from the head found the cursor again.
    expect(shell.count("refresh_room_messages")).toBe(2);
  });

  it("lets go of the paging links of messages it no longer holds", () => {
    // A live room whose head is read again and again, as after each cut of a
    // flooded event queue: every head leaves a link at its oldest message.
    const reads = 60;
    const between = 200;
    let next = PAGE_SIZE;
    for (let read = 1; read <= reads; read++) {
      human({ kind: "room_head_snapshot", profile: "default", snapshot: head(range(next - PAGE_SIZE, next), read) });
      for (const end = next + between; next < end; next++)
        human({ kind: "room_message", chat_id: "c", message: msg(next) });
    }
    // Only the links of what the window and the restore cache still hold stay.
    const held = WINDOW_LIMIT + RESTORE_CHAT_LIMIT + PAGE_SIZE;
    expect(linkCount("c")).toBeLessThanOrEqual(Math.ceil(held / between) + 1);
    expect(linkCount("c")).toBeGreaterThan(0);
  });

  it("costs the same per live message however long the room's history", () => {
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head(range(0, WINDOW_LIMIT), 1) });
    let next = WINDOW_LIMIT;
    // Live messages arrive in batches, as the window applies them.
    const feed = (count: number) => {
      const began = performance.now();
      for (const end = next + count; next < end;) {
        const batch = [];
        for (const stop = Math.min(end, next + 100); next < stop; next++)
          batch.push({ peer: "human/default", kind: { kind: "room_message", chat_id: "c", message: msg(next) } });
        applyEvents(batch);
      }
      return performance.now() - began;
    };
    const median = (xs: number[]) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const early = median([feed(1000), feed(1000), feed(1000)]);
    feed(60_000);
    const late = median([feed(1000), feed(1000), feed(1000)]);
    expect(restoredFor("c")!.length).toBeLessThanOrEqual(RESTORE_CHAT_LIMIT);
    expect(ids().at(-1)).toBe(`m${next - 1}`);
    // A cost that grew with what the room kept would be many times the early one here.
    expect(late).toBeLessThan(early * 4 + 20);
  });

  it("keeps a live message out of a window whose reader is on older pages, and brings it back with the catch-up", async () => {
    const shell = installFakeShell();
    shell.answer("room_message_snapshot", head(range(1000, 1100), 1));
    shell.answer("refresh_account_rooms", null);
    shell.reject("refresh_room_messages", { kind: "Upstream", message: "later" });
    await hydrateRoomMessages("c", "default");
    expect(daemonCache.get().roomMessageLoadByChat.c).toEqual({ state: "error", error: "later" });
    expect(ids()).toHaveLength(100);
    // The cached head is only a head start: the room's newest is known once a read answers.
    shell.answer("refresh_room_messages", head(range(1000, 1100), 1));
    await hydrateRoomMessages("c", "default", "retry");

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

    // Newer pages first come back from what paging back set aside, the live message after them.
    await loadNewerRoomMessages("c", "default");
    expect(ids().at(-1)).toBe("m01099");
    await loadNewerRoomMessages("c", "default");
    expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(false);
    expect(ids().at(-1)).toBe("m02000");
    expect(ids()).toHaveLength(1000);
    expect(shell.count("refresh_room_messages")).toBe(2);
  });

  it("catches up from the head when it moved on while older pages were read", async () => {
    const shell = installFakeShell();
    shell.answer("room_message_snapshot", head(range(1000, 1100), 1));
    shell.answer("refresh_room_messages", head(range(1000, 1100), 1));
    shell.answer("room_messages", (args: { query: { cursor: string } }) => ({
      messages: range(0, 1000),
      page: 1,
      total_pages: 0,
      next_cursor: null,
      has_more: false,
      limit: 100,
      account_instance: "acct-1",
      last_included_mutation_sequence: 1,
      _cursor: args.query.cursor,
    }));
    await hydrateRoomMessages("c", "default");
    for (let i = 0; i < 11; i++) await loadMoreRoomMessages("c", "default");
    expect(ids()[0]).toBe("m00000");
    // The head is read again (a resync) and holds a message not seen: what waits after the window may be behind.
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head([...range(1050, 1100), msg(2000)], 2) });
    human({ kind: "room_message", chat_id: "c", message: msg(2001) });
    expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(true);

    shell.answer("refresh_room_messages", head([...range(1050, 1100), msg(2000), msg(2001)], 3, { next_cursor: "x" }));
    const before = shell.count("refresh_room_messages");
    for (let i = 0; i < 3 && daemonCache.get().roomMsgHasNewerByChat.c; i++)
      await loadNewerRoomMessages("c", "default");
    expect(shell.count("refresh_room_messages")).toBe(before + 1);
    expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(false);
    expect(ids().slice(-3)).toEqual(["m01099", "m02000", "m02001"]);
  });

  it("starts the window over from a head that begins after it with more before it, and pages back to the gap", async () => {
    const { all } = roomOf(300, 100);
    await hydrateRoomMessages("c", "default");
    expect(ids()[0]).toBe("m00200");
    // 200 messages came while the stream was away; the head read again no longer meets the window.
    all.push(...range(300, 500));
    await hydrateRoomMessages("c", "default", "reconnect");
    expect(ids()[0]).toBe("m00400");
    const seen = await pageThrough("older", new Set(ids()));
    expect(seen.size).toBe(500);
  });
});

describe("what a head read and a gap leave in the window", () => {
  const mutation = (sequence: number, change: Record<string, unknown>) =>
    human({ kind: "room_message_mutation", account_instance: "acct-1", sequence, mutation: change });
  const live = (i: number) => human({ kind: "room_message", chat_id: "c", message: msg(i) });

  it("takes a head as the truth over its span: a delete and an edit it reflects apply, what is older stays", () => {
    human({ kind: "room_head_snapshot", profile: "default", snapshot: head(range(0, 200), 1) });
    // The stream had a gap: m00150 was deleted and m00160 edited meanwhile.
    roomEventsLost("c");
    live(200); // waits: it may lie past a hole
    expect(ids().at(-1)).toBe("m00199");
    const edited = { ...msg(160), content: "edited in the gap" };
    const fresh = [...range(100, 150), ...range(151, 160), edited, ...range(161, 201)];
    applyEvent({
      peer: "human/default",
      kind: { kind: "room_head_snapshot", profile: "default", snapshot: head(fresh, 3) },
    });
    expect(ids()).toEqual([...range(0, 150), ...range(151, 201)].map((m) => m.id));
    expect(daemonCache.get().roomMessagesByChat.c.find((m) => m.id === "m00160")?.content).toBe("edited in the gap");
    // The mutation events the head overtook change nothing it covers; below it they still apply.
    mutation(2, { kind: "upsert", message: msg(160) });
    mutation(3, { kind: "delete", chat_id: "c", message_id: "m00010" });
    expect(daemonCache.get().roomMessagesByChat.c.find((m) => m.id === "m00160")?.content).toBe("edited in the gap");
    expect(ids()).not.toContain("m00010");
  });

  it.each([
    ["an edit", () => mutation(1, { kind: "upsert", message: { ...msg(500), content: "edited" } })],
    ["a late message", () => human({ kind: "room_message", chat_id: "c", message: { ...msg(500), id: "late" } })],
  ])(
    "keeps %s of a message 500 back out of a window of the newest 100, and pages back to every message",
    async (_, change) => {
      roomOf(1000, 100);
      await hydrateRoomMessages("c", "default");
      change();
      expect(ids()[0]).toBe("m00900");
      const seen = await pageThrough("older", new Set(ids()));
      expect(seen.size).toBe(1000);
    },
  );

  it("starts over from a head read after a gap that does not meet the window, and what came meanwhile follows it", async () => {
    const { all } = roomOf(300, 100);
    await hydrateRoomMessages("c", "default");
    all.push(...range(300, 600)); // while the stream was down
    roomEventsLost("c");
    // The head read is on its way; live messages land first.
    let answer: () => void = () => {};
    const shell = installFakeShell();
    const served = () => head(all.slice(-100), 1, { next_cursor: `before:${all.length - 100}`, has_more: true });
    shell.answer("room_message_snapshot", () => new Promise((r) => (answer = () => r(served()))));
    shell.answer("refresh_room_messages", served);
    shell.answer("room_messages", (args: { query: { cursor: string; page_size: number } }) => {
      const end = Number(args.query.cursor.slice("before:".length));
      const from = Math.max(0, end - args.query.page_size);
      return {
        messages: all.slice(from, end),
        page: 1,
        total_pages: 0,
        next_cursor: from ? `before:${from}` : null,
        has_more: from > 0,
        limit: 100,
        account_instance: "acct-1",
        last_included_mutation_sequence: 1,
      };
    });
    const read = hydrateRoomMessages("c", "default", "reconnect");
    await tick();
    answer();
    all.push(...range(600, 620));
    for (let i = 600; i < 620; i++) live(i);
    expect(ids().at(-1)).toBe("m00299");
    await read;
    expect(ids()[0]).toBe("m00520");
    expect(ids().at(-1)).toBe("m00619");
    const seen = await pageThrough("older", new Set(ids()));
    expect(seen.size).toBe(620);
  });
});

describe("a read the daemon made before a message came", () => {
  // A message whose time lies between m00002 and m00003.
  const late = { ...msg(2), id: "late", inserted_at: at(2.5), updated_at: at(2.5) };
  const deferred = () => {
    let answer: (value: unknown) => void = () => {};
    return { promise: new Promise((resolve) => (answer = resolve)), answer: (value: unknown) => answer(value) };
  };

  it("keeps a late message the head lacks, and a delete at the head's sequence still removes it", async () => {
    const shell = installFakeShell();
    const fresh = deferred();
    shell.answer("room_message_snapshot", () => Promise.reject(new Error("no cached head")));
    shell.answer("refresh_room_messages", () => fresh.promise);
    const load = hydrateRoomMessages("c", "default");
    await tick();
    human({ kind: "room_message", chat_id: "c", message: late });
    fresh.answer(head(range(1, 6), 5));
    await load;
    expect(ids()).toEqual(["m00001", "m00002", "late", "m00003", "m00004", "m00005"]);
    // Deleted after the message came: the head, read before it, could not hold the change.
    human({
      kind: "room_message_mutation",
      account_instance: "acct-1",
      sequence: 5,
      mutation: { kind: "delete", chat_id: "c", message_id: "late" },
    });
    expect(ids()).toEqual(["m00001", "m00002", "m00003", "m00004", "m00005"]);
  });

  it("lets the core's cached head show until the first read, which then starts the window over", async () => {
    const shell = installFakeShell();
    const fresh = deferred();
    // Cached before `late` came: over its span it is not the truth.
    shell.answer("room_message_snapshot", head(range(1, 6), 5));
    shell.answer("refresh_room_messages", () => fresh.promise);
    const load = hydrateRoomMessages("c", "default");
    for (let i = 0; i < 5; i++) await tick();
    expect(ids()).toEqual(["m00001", "m00002", "m00003", "m00004", "m00005"]);
    fresh.answer(head(range(4, 7), 5));
    await load;
    expect(ids()).toEqual(["m00004", "m00005", "m00006"]);
    expect(daemonCache.get().roomMsgHasOlderByChat.c).toBe(true);
  });

  it("keeps the page a reader went back to from the cached head when the first read answers", async () => {
    const shell = installFakeShell();
    const fresh = deferred();
    shell.answer("room_message_snapshot", head(range(100, 200), 5, { next_cursor: "before-100" }));
    shell.answer("refresh_room_messages", () => fresh.promise);
    shell.answer("room_messages", () => ({
      messages: range(0, 100),
      page: 1,
      total_pages: 0,
      next_cursor: null,
      has_more: false,
      limit: 100,
      account_instance: "acct-1",
      last_included_mutation_sequence: 5,
    }));
    const load = hydrateRoomMessages("c", "default");
    for (let i = 0; i < 5; i++) await tick();
    await loadMoreRoomMessages("c", "default");
    expect(ids()[0]).toBe("m00000");
    fresh.answer(head(range(100, 200), 5, { next_cursor: "before-100" }));
    await load;
    expect(ids()).toEqual(range(0, 200).map((m) => m.id));
  });
});
