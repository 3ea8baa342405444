import { afterEach, describe, expect, it } from "vitest";
import fc from "fast-check";
import type { RoomMessage } from "../../../bindings";
import { emptyRoom, paging, windowOf } from "./roomModel";
import { checkRoom } from "./roomCheck";
import type { RoomInput, RoomModel, Run } from "./roomRecords";
import { loadMoreRoomMessages, PRESS_READS, roomInputsPatch } from "./roomMessages";
import { resetDaemonCache } from "./daemonCache";
import { wholeCache } from "./cacheSlices";
import { installFakeShell } from "../../../test/fakeShell";
import { setShellInterface } from "../../../bridge";
import { byTime } from "./messageRun";

// A press of older whose whole window is deleted while its first read is on its way, in a room that a
// daemon numbers its pages in, of any size: it searches for where the window was within the press's reads,
// and shows older messages than the window's first or nothing new, never a stretch above where it was; where
// its reads can halve the pages to search, older messages or the room's first.

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
// More runs asked off CI, more time.
const runs = Number(env.ROOM_SEEK_RUNS ?? 25);
const timeout = 120_000 * Math.max(1, runs / 25);
const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
const msg = (i: number): RoomMessage => ({
  id: `m${String(i).padStart(7, "0")}`,
  chat_id: "c",
  content: `${i}`,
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

// The daemon's room: messages 0 up to `newest` (exclusive), but for those in [goneFrom, goneTo); `seq` changes.
class Room {
  goneFrom = 0;
  goneTo = 0;
  seq = 0;
  constructor(public newest: number) {}
  get size() {
    return this.newest - (this.goneTo - this.goneFrom);
  }
  // The message `k` places below the newest.
  at(k: number) {
    const i = this.newest - 1 - k;
    return i >= this.goneTo ? i : i - (this.goneTo - this.goneFrom);
  }
  page(n: number) {
    const from = Math.min(this.size, 100 * (n - 1));
    const to = Math.min(this.size, 100 * n);
    const messages = Array.from({ length: to - from }, (_, j) => msg(this.at(to - 1 - j)));
    return {
      messages,
      page: n,
      total_pages: Math.ceil(this.size / 100),
      next_cursor: null,
      has_more: to < this.size,
      limit: 100,
      account_instance: "acct",
      last_included_mutation_sequence: this.seq,
    };
  }
}

const copies = (from: number, to: number) =>
  Array.from({ length: to - from }, (_, j) => ({ m: msg(from + j), seq: 0, since: 0 }));
const numbered = (depth: number, hasMore = true) => ({ cursor: null, hasMore, depth, seq: 0, arrivals: 0 });

// The reader `depth` pages down a room of `size` messages, a window of 1,000 from there up; the run at the head.
function readerAt(size: number, depth: number): RoomModel {
  const first = size - 100 * depth;
  const run = (from: number, to: number, d: number, atHead: boolean): Run => ({
    ...{ copies: copies(from, to), before: numbered(d, from > 0), atHead, epoch: 1, sequence: 0 },
    ...{ below: [], links: {}, after: atHead ? null : msg(to) },
  });
  return {
    ...emptyRoom("acct"),
    ...{ awaiting: false, epoch: 1, tick: 10, byNumber: true, view: { run: 0, top: msg(first) } },
    runs: [run(first, first + 1000, 100 * depth, false), run(size - 100, size, 100, true)],
  };
}

const applied = (inputs: RoomInput[]) => wholeCache.set((s) => roomInputsPatch(s, "c", inputs));

const headRead = fc.record({
  at: fc.integer({ min: 1, max: PRESS_READS }),
  gone: fc.integer({ min: 0, max: 100 }),
});
const history = fc.record({
  pages: fc.integer({ min: 30, max: 4000 }),
  // How far above the room's first the window began, in pages; the messages deleted below it; new ones.
  fromFirst: fc.oneof(fc.integer({ min: 0, max: 20 }), fc.integer({ min: 0, max: 4000 })),
  below: fc.integer({ min: 0, max: 1000 }),
  arrivals: fc.integer({ min: 0, max: 2000 }),
  heard: fc.boolean(),
  // A head read (the stream back after a gap, or the room opened again) after the `at`th read, `gone` of the
  // newest deleted first.
  head: fc.option(headRead, { nil: undefined }),
});
type History = typeof history extends fc.Arbitrary<infer T> ? T : never;

// Histories that showed a fault: a head read during the search took the view up to a head apart from the run
// the page found joined; a head read during the search after the head's whole run was deleted.
const FOUND: [History][] = [
  [{ pages: 30, fromFirst: 18, below: 0, arrivals: 400, heard: false, head: { at: 2, gone: 0 } }],
  [{ pages: 30, fromFirst: 0, below: 0, arrivals: 0, heard: false, head: { at: 2, gone: 100 } }],
];

describe("a press of older whose window went while its read was on its way", () => {
  afterEach(() => {
    setShellInterface(null);
    resetDaemonCache();
  });

  it("takes at most PRESS_READS reads and never shows a stretch above where the window was", { timeout }, async () => {
    await fc.assert(
      fc.asyncProperty(history, async ({ pages, fromFirst, below, arrivals, heard, head }) => {
        const size = 100 * pages;
        const depth = Math.max(11, pages - 1 - fromFirst);
        const room = new Room(size);
        const first = size - 100 * depth;
        wholeCache.set({ roomModelByChat: { c: readerAt(size, depth) } });
        expect(checkRoom(wholeCache.get().roomModelByChat.c)).toEqual([]);
        const shell = installFakeShell();
        shell.answer("refresh_room_messages", () => ({ chat_id: "c", ...room.page(1), next_cursor: null }));
        let reads = 0;
        shell.answer("room_messages", (args: Record<string, unknown> | undefined) => {
          if (reads++ === 0) {
            // The window and `below` messages under it go, each delete heard before the answer; new ones come.
            const gone = Array.from({ length: Math.min(first, below) + 1000 }, (_, j) => first + 999 - j);
            room.goneFrom = first - Math.min(first, below);
            room.goneTo = first + 1000;
            const deletes = gone.map((i, j): RoomInput => ({
              kind: "mutation",
              instance: "acct",
              sequence: j + 1,
              mutation: { kind: "delete", chat_id: "c", message_id: msg(i).id },
            }));
            room.seq = deletes.length;
            applied(deletes);
            const came = Array.from({ length: arrivals }, (_, j) => msg(size + j));
            room.newest += arrivals;
            if (heard) applied(came.map((message): RoomInput => ({ kind: "message", message })));
          }
          if (reads === head?.at) {
            const gone = Array.from({ length: head.gone }, (_, j): RoomInput => ({
              kind: "mutation",
              instance: "acct",
              sequence: room.seq + j + 1,
              mutation: { kind: "delete", chat_id: "c", message_id: msg(room.newest - 1 - j).id },
            }));
            [room.newest, room.seq] = [room.newest - head.gone, room.seq + head.gone];
            const snapshot = { chat_id: "c", ...room.page(1), next_cursor: null };
            applied([...gone, { kind: "ask", id: "head" }, { kind: "head", ask: "head", snapshot: snapshot as never }]);
          }
          return room.page(Number((args?.query as { page?: number })?.page));
        });
        await loadMoreRoomMessages("c", "default");
        const model = wholeCache.get().roomModelByChat.c;
        expect(checkRoom(model)).toEqual([]);
        expect(reads).toBeLessThanOrEqual(PRESS_READS);
        const shown = windowOf(model);
        // Older than where the window began, the room's first, or still the newest: never a stretch above it.
        if (shown.length && model.view.top !== null && paging(model).hasOlder)
          expect(byTime(shown[0], msg(first))).toBeLessThan(0);
        // Where its reads can halve the pages to search, the press moves: older messages, or the room's first.
        if (pages <= 256) expect(!paging(model).hasOlder || byTime(shown[0], msg(first)) < 0).toBe(true);
      }),
      { numRuns: runs, seed: Number(env.ROOM_TRUTH_SEED ?? 20261219), examples: FOUND },
    );
  });
});
