// What a room at its head allocates per live message of a flood, measured:
// the bytes the store's step makes, garbage included. A flood's garbage is
// this times the rate. The run at the head holds its window and as much
// again kept below it (2,000 copies, 16 KiB of slots): a step that copies it
// for each message, and cuts the copy back to its bound, makes 60 KiB a
// message; one copy and one cut for a batch of 50 (the intake's), about 2 KiB.
// That one step for a batch must leave the model as its messages' steps one
// by one do, in every room the batch can find: checked against them below.

import fc from "fast-check";
import { expect, it } from "vitest";
import type { RoomMessage } from "../../../bindings";
import { initialState, type CacheState } from "./cacheState";
import { roomInputsPatch } from "./roomMessages";
import { emptyRoom, stepMessages, stepRoom } from "./roomModel";
import { checkRoom } from "./roomCheck";
import type { RoomInput, RoomModel } from "./roomRecords";
import { bytesUnder, sampledAllocations } from "../../../test/allocations";

const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
const msg = (i: number): RoomMessage => ({
  id: `m${String(i).padStart(7, "0")}`,
  chat_id: "c",
  content: `flood ${i}`,
  message_type: "text",
  sender_id: "u",
  sender_name: "Grace Hopper",
  sender_type: "user",
  inserted_at: at(i),
  updated_at: at(i),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});

// Bytes allocated while `run` runs, collected since or not.
const allocated = async (run: () => void) => bytesUnder(await sampledAllocations(run));

it("a flood into a room at its head allocates a few KiB per message, not a run's copy", async () => {
  let s: CacheState = initialState();
  const head: RoomInput = {
    kind: "head",
    ask: "open",
    snapshot: {
      chat_id: "c",
      account_instance: "acct",
      last_included_mutation_sequence: 0,
      messages: Array.from({ length: 100 }, (_, i) => msg(i)),
      next_cursor: null,
      has_more: false,
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    } as never,
  };
  s = { ...s, ...roomInputsPatch(s, "c", [{ kind: "open" }, { kind: "ask", id: "open" }, head]) };
  let n = 100;
  // The intake's batches: 50 live messages a store update (made beforehand: they are not the page's garbage).
  const batches = (count: number) =>
    Array.from({ length: count }, () =>
      Array.from({ length: 50 }, (): RoomInput => ({ kind: "message", message: msg(n++) })),
    );
  const take = (inputs: RoomInput[][]) => {
    for (const batch of inputs) s = { ...s, ...roomInputsPatch(s, "c", batch) };
  };
  // The window and what is kept below it full: the flood's steady state.
  take(batches(60));
  const flood = batches(40);
  const perMessage = (await allocated(() => take(flood))) / 2000;
  expect(s.roomMessagesByChat.c.at(-1)?.id).toBe(msg(n - 1).id);
  expect(perMessage, "bytes allocated per message").toBeLessThanOrEqual(4096);
});

// The rooms a stretch of live messages can find, each as the inputs that make it, and its newest message.
const snapshot = (from: number, to: number, below: "cursor" | "number" | "none") => ({
  chat_id: "c",
  account_instance: "acct",
  last_included_mutation_sequence: 1,
  messages: Array.from({ length: to - from }, (_, i) => msg(from + i)),
  next_cursor: below === "cursor" ? `below-${from}` : null,
  has_more: below !== "none",
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});
let asked = 0;
const headRead = (from: number, to: number, below: "cursor" | "number" | "none" = "cursor"): RoomInput[] => {
  const ask = `h${++asked}`;
  return [
    { kind: "ask", id: ask },
    { kind: "head", ask, snapshot: snapshot(from, to, below) as never },
  ];
};
// Pages back by cursor, each below the oldest held, from `from` down.
const pagesBack = (from: number, count: number): RoomInput[] =>
  Array.from({ length: count }, (_, k): RoomInput[] => {
    const to = from - k * 100;
    const ask = `p${++asked}`;
    const page = { ...snapshot(to - 100, to, "cursor"), page: 1, total_pages: 0, limit: 100 };
    return [
      { kind: "ask", id: ask },
      { kind: "page", ask, page: page as never, from: msg(to).id, catchUp: false },
    ];
  }).flat();
const lives = (from: number, to: number): RoomInput[] =>
  Array.from({ length: to - from }, (_, i) => ({ kind: "message", message: msg(from + i) }));
const newer = (count: number): RoomInput[] => Array.from({ length: count }, () => ({ kind: "newer" }));
const rooms: [string, RoomInput[], number][] = [
  ["at the head, its run full", [...headRead(0, 100, "none"), ...lives(100, 1990)], 1990],
  [
    "at the head, cut where reads began",
    [...headRead(1900, 2000), ...pagesBack(1900, 15), ...newer(12), ...lives(2000, 2380)],
    2380,
  ],
  ["at the head, paged back in its run", [...headRead(1900, 2000), ...pagesBack(1900, 5), ...lives(2000, 3380)], 3380],
  ["at the head, read by number", [...headRead(1000, 1100, "number"), ...lives(1100, 3080)], 3080],
  ["at the head, on no screen", [...headRead(0, 100, "none"), ...lives(100, 1990), { kind: "leave" }], 1990],
  [
    "on a run below the head",
    [...headRead(2000, 2100), ...pagesBack(2000, 12), { kind: "gap" }, ...headRead(4900, 5001), ...lives(5001, 5880)],
    5880,
  ],
  ["with a gap open", [...headRead(0, 100, "none"), ...lives(100, 500), { kind: "gap" }], 500],
  [
    "with the composer's copy of a message to come",
    [...headRead(0, 100, "none"), ...lives(100, 1990), { kind: "send", message: msg(1992) }],
    1990,
  ],
  [
    "with a delete come before its message",
    [
      ...headRead(0, 100, "none"),
      ...lives(100, 1990),
      { kind: "mutation", instance: "acct", sequence: 2, mutation: { kind: "delete", message_id: msg(1991).id } },
    ],
    1990,
  ],
];

it.each(rooms)("a stretch of live messages in a room %s steps as its messages one by one", (_, inputs, newest) => {
  const room = inputs.reduce(stepRoom, emptyRoom());
  expect(checkRoom(room)).toEqual([]);
  // New ones mostly, some skipped and come late, some again (taken or held), edited, come with a
  // later time, older than the head, or malformed.
  const stretch = fc
    .array(fc.tuple(fc.integer({ min: 0, max: 11 }), fc.nat(2000)), { maxLength: 90, size: "max" })
    .map((picks) => {
      let next = newest;
      const skipped: number[] = [];
      return picks.map(([kind, k]): RoomMessage => {
        const recent = msg(next - 1 - (k % 3));
        if (kind === 5) skipped.push(next++);
        if (kind === 6 && skipped.length) return msg(skipped.shift()!);
        if (kind < 7) return msg(next++);
        if (kind === 7) return recent;
        if (kind === 8) return { ...recent, content: "edited", updated_at: at(next + k) };
        if (kind === 9) return { ...recent, inserted_at: at(next) };
        if (kind === 10) return msg(newest - k);
        return { ...msg(next), inserted_at: undefined } as never;
      });
    });
  fc.assert(
    fc.property(stretch, (messages) => {
      const one = messages.reduce((m: RoomModel, message) => stepRoom(m, { kind: "message", message }), room);
      const all = stepMessages(room, messages);
      expect(all).toEqual(one);
      expect(checkRoom(all)).toEqual([]);
    }),
    { numRuns: 40 },
  );
});

it("a stretch longer than the head keeps settles the composer's copy of a message it cuts again", () => {
  const [, inputs, newest] = rooms.find(([name]) => name.includes("composer"))!;
  const room = inputs.reduce(stepRoom, emptyRoom());
  const messages = Array.from({ length: 2100 }, (_, i) => msg(newest + i));
  const one = messages.reduce((m: RoomModel, message) => stepRoom(m, { kind: "message", message }), room);
  expect(one.sent).toEqual([]);
  expect(stepMessages(room, messages)).toEqual(one);
});
