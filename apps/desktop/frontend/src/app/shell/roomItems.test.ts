// One history per way the open room was found showing what the daemon does
// not hold, each through the real intake and loaders (see roomTruth.test.ts).

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RoomMessage } from "../../bindings";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { hydrateRoomMessages, loadMoreRoomMessages, loadNewerRoomMessages } from "../shared/stores/roomMessages";
import { history, reachesTruth, type Step } from "../../test/roomHistory";
import { eventIntake } from "./liveWiring";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

// The room open and read: its cached head and its first head answered, time for the frames.
const OPENED: Step[] = [
  { t: "answer", pick: 0, early: false },
  { t: "answer", pick: 0, early: false },
  { t: "time", ms: 300 },
];
const settleOlder: Step[] = [
  { t: "older" },
  { t: "time", ms: 5 },
  { t: "answer", pick: 0, early: false },
  { t: "time", ms: 300 },
];

describe("the open room shows only what the daemon holds", () => {
  it("drops a message whose delete came before the head read that lacks it (1)", async () => {
    const r = await history(150, [
      ...OPENED,
      { t: "open" },
      { t: "answer", pick: 0, early: false },
      { t: "send", n: 1, sender: 1, lateMs: 0 },
      { t: "delete", at: 0, near: true },
      { t: "answer", pick: 0, early: false },
      { t: "check" },
    ]);
    const gone = r.room.messages.length;
    expect(r.checks[0].map((m) => m.id)).not.toContain(`m-${String(gone + 1).padStart(6, "0")}`);
    reachesTruth(r);
  });

  it.each([
    ["an edit", { t: "edit", at: 0.1, near: false, empty: false }],
    ["a delete", { t: "delete", at: 0.1, near: false }],
  ] as const)("puts right %s made during a gap outside the newest head (2)", async (_name, change) => {
    const r = await history(600, [
      ...OPENED,
      ...settleOlder,
      ...settleOlder,
      { t: "down" },
      change as Step,
      { t: "edit", at: 0.8, near: false, empty: false },
      { t: "up" },
    ]);
    reachesTruth(r);
  });

  it.each<[string, Step[]]>([
    [
      "its changes came in a gap",
      [
        // The core's cached head was read before these changes, whose events this page never saw.
        { t: "answer", pick: 0, early: true },
        { t: "down" },
        { t: "delete", at: 0.1, near: true },
        { t: "edit", at: 0.3, near: true, empty: false },
        { t: "flood", n: 150 },
        { t: "up" },
        { t: "time", ms: 5 },
        { t: "older" },
        { t: "time", ms: 300 },
        { t: "answer", pick: 0.99, early: false },
        { t: "time", ms: 300 },
      ],
    ],
    [
      "its changes came before the page's stream began",
      [
        // The core's cached head is from before 50 new messages, and a delete and an edit in its older half.
        { t: "unheard" },
        { t: "delete", at: 0.6, near: true },
        { t: "edit", at: 0.5, near: true, empty: false },
        { t: "flood", n: 50 },
        { t: "heard" },
        { t: "answer", pick: 0, early: true },
        { t: "time", ms: 300 },
        // The reader pages back from the cached head before the first read answers.
        { t: "older" },
        { t: "time", ms: 5 },
        { t: "answer", pick: 0.99, early: false },
        { t: "time", ms: 300 },
        { t: "answer", pick: 0, early: false },
        { t: "time", ms: 300 },
      ],
    ],
  ])(
    "checks what a stale cached head held once the first read answers, though the reader paged back from it: %s (3)",
    async (_name, steps) => {
      reachesTruth(await history(400, steps));
    },
  );

  it("shows new messages after a gap while edits keep coming, though the head is older than the edits (5)", async () => {
    const steps: Step[] = [...OPENED, { t: "down" }, { t: "up" }, { t: "time", ms: 5 }];
    // An edit every 50 ms, new messages among them; each head read answers with what it read when asked.
    for (let i = 0; i < 6; i++)
      steps.push(
        { t: "send", n: 2, sender: i % 3, lateMs: 0 },
        { t: "edit", at: 0.5, near: true, empty: false },
        { t: "time", ms: 50 },
        { t: "answer", pick: 0, early: true },
        { t: "time", ms: 100 },
      );
    steps.push({ t: "check" });
    const r = await history(200, steps);
    const shown = new Set(r.checks[0].map((m) => m.id));
    // All but the last few sends are shown before anything settles.
    const sends = r.room.messages.filter((m) => Number(m.id.slice(2)) > 200);
    expect(sends.filter((m) => shown.has(m.id)).length).toBeGreaterThanOrEqual(sends.length - 4);
    reachesTruth(r);
  });

  it("shows the messages a gap hid while edits keep coming, each head read answered after the next edit (5)", async () => {
    // 20 messages come while the stream is down; once it is back, an edit every 50 ms, and each head
    // read answers 150 ms after it was asked with what the daemon held when asked: older than the edit since.
    const steps: Step[] = [...OPENED, { t: "down" }, { t: "send", n: 20, sender: 1, lateMs: 0 }, { t: "up" }];
    for (let i = 0; i < 8; i++)
      steps.push(
        { t: "edit", at: 0.5, near: true, empty: false },
        { t: "time", ms: 50 },
        { t: "edit", at: 0.4, near: true, empty: false },
        { t: "time", ms: 50 },
        { t: "answer", pick: 0, early: true },
        { t: "edit", at: 0.3, near: true, empty: false },
        { t: "time", ms: 50 },
      );
    steps.push({ t: "check" });
    const r = await history(200, steps);
    const shown = new Set(r.checks[0].map((m) => m.id));
    const hidden = r.room.messages.filter((m) => Number(m.id.slice(2)) > 200).map((m) => m.id);
    expect(hidden.filter((id) => !shown.has(id))).toEqual([]);
    reachesTruth(r);
  });

  it("replaces the composer's copy with the daemon's, whatever the page's clock says (7)", async () => {
    for (const skew of [86_400_000 * 2, -3_600_000])
      for (const echoFirst of [true, false]) {
        const r = await history(120, [...OPENED, { t: "own", echoFirst, pageSkewMs: skew }, { t: "time", ms: 300 }]);
        reachesTruth(r);
      }
  });

  it("keeps a head's edit when the original message applies after it, with an empty updated_at (10)", async () => {
    const r = await history(120, [
      ...OPENED,
      // A frame just now: what comes next waits for the one after.
      { t: "send", n: 1, sender: 1, lateMs: 0 },
      { t: "time", ms: 5 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "edit", at: 0, near: true, empty: true },
      { t: "open" },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 300 },
      { t: "check" },
    ]);
    const newest = r.room.messages.at(-1)!;
    expect(r.checks[0].find((m) => m.id === newest.id)?.content).toBe(newest.content);
    reachesTruth(r);
  });
});

// A room of `size` messages, one second apart, read by head and cursor at once.
function roomOf(size: number) {
  const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
  const all: RoomMessage[] = Array.from({ length: size }, (_, i) => ({
    id: `mb-${String(i).padStart(5, "0")}`,
    chat_id: "c",
    content: `${i}`,
    message_type: "text",
    sender_id: "u",
    sender_name: "",
    sender_type: "user",
    inserted_at: at(i),
    updated_at: at(i),
    tool_name: null,
    tool_call_id: null,
    system_event: null,
    system_subject: null,
  }));
  const below = (end: number) => {
    const from = Math.max(0, end - 100);
    return {
      messages: all.slice(from, end),
      next_cursor: from > 0 ? String(from) : null,
      has_more: from > 0,
      account_instance: "acct",
      last_included_mutation_sequence: 0,
    };
  };
  const shell = installFakeShell();
  const head = () => ({ chat_id: "c", ...below(size), recovery: { state: "idle" } });
  shell.answer("room_message_snapshot", head);
  shell.answer("refresh_room_messages", head);
  shell.answer("room_messages", (args: unknown) => {
    const q = (args as { query: { cursor: string } }).query;
    return { ...below(Number(q.cursor)), page: 1, total_pages: 0, limit: 100 };
  });
  return { all, shell };
}

const shown = () => (daemonCache.get().roomMessagesByChat.c ?? []).map((m) => m.id);

describe("paging through a long room", () => {
  it.each([1400, 3000, 5000])(
    "Load newer messages goes on from the reader's place to the newest in a room of %i (8)",
    async (size) => {
      const { all } = roomOf(size);
      await hydrateRoomMessages("c", "default");
      for (let i = 0; i < 100 && daemonCache.get().roomMsgHasOlderByChat.c; i++)
        await loadMoreRoomMessages("c", "default");
      expect(shown()[0]).toBe(all[0].id);
      const order = all.map((m) => m.id);
      for (let i = 0; i < 100 && daemonCache.get().roomMsgHasNewerByChat.c; i++) {
        // The reader is at the bottom of what is shown.
        const last = shown().at(-1)!;
        await loadNewerRoomMessages("c", "default");
        const now = shown();
        // The message read last is still there, or the window starts right after it.
        const next = order[order.indexOf(last) + 1];
        expect(now.includes(last) || now[0] === next).toBe(true);
        // What the room keeps stays bounded however far the catch-up has to go: the window,
        // what is kept on each side of it, and one window of a catch-up on its way down.
        const held = daemonCache.get().roomModelByChat.c.runs.reduce((n, r) => n + r.copies.length, 0);
        expect(held).toBeLessThanOrEqual(4000);
      }
      expect(shown().at(-1)).toBe(all.at(-1)!.id);
      expect(daemonCache.get().roomMsgHasNewerByChat.c).toBe(false);
    },
  );

  it("paging back keeps the message on screen in the window", async () => {
    const { all } = roomOf(2500);
    await hydrateRoomMessages("c", "default");
    // The view still at the bottom: the newest stays, in a window of at most 1,000.
    const seen = all.at(-1)!.id;
    for (let i = 0; i < 12; i++) {
      await loadMoreRoomMessages("c", "default", seen);
      expect(shown()).toContain(seen);
      expect(shown().length).toBeLessThanOrEqual(1000);
    }
    expect(shown().length).toBe(1000);
  });

  it("keeps the windows of at most 100 rooms, dropping the least recently opened (9)", async () => {
    roomOf(120);
    for (let i = 0; i < 102; i++) await hydrateRoomMessages(`r-${i}`, "default");
    const held = Object.entries(daemonCache.get().roomMessagesByChat).filter(([, w]) => w.length);
    expect(held.length).toBeLessThanOrEqual(100);
    expect(held.map(([c]) => c)).not.toContain("r-0");
    expect(held.map(([c]) => c)).toContain("r-101");
  });
});

describe("a cut backlog", () => {
  it("still brings a mention among the dropped messages to the Inbox (4)", async () => {
    const { all } = roomOf(200);
    daemonCache.set({ whoamiByProfile: { default: "u-me" } });
    let clock = 0;
    let frame: (() => void) | null = null;
    const intake = eventIntake(async () => {}, {
      schedule: (flush) => void (frame = flush),
      now: () => clock,
    });
    void hydrateRoomMessages("c", "default").catch(() => {});
    for (let i = 0; i < 20 && !(daemonCache.get().roomMessagesByChat.c ?? []).length; i++) {
      (frame as (() => void) | null)?.();
      await tick();
    }
    const at = (i: number) => new Date(Date.UTC(2026, 0, 2) + i).toISOString();
    const flood = Array.from({ length: 6000 }, (_, i) => ({
      ...all[0],
      id: `fl-${i}`,
      content: i === 2000 ? "@[[u-me]] look" : `${i}`,
      sender_id: "u-grace",
      inserted_at: at(i),
      updated_at: at(i),
    }));
    for (const m of flood)
      intake.push({ peer: "human/default", kind: { kind: "room_message", chat_id: "c", message: m } });
    // The page was busy: the first frame finds the backlog past its bound.
    clock += 3000;
    (frame as (() => void) | null)?.();
    for (let i = 0; i < 10; i++) await tick();
    const mentions = daemonCache.get().inboxMentionsByChat.c ?? [];
    expect(mentions.map((m) => m.id)).toEqual(["fl-2000"]);
    (intake as { stop?: () => void }).stop?.();
  });
});
