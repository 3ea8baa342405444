import { afterEach, describe, expect, it } from "vitest";
import fc from "fast-check";
import { paging, windowOf } from "./roomModel";
import { checkRoom } from "./roomCheck";
import { loadMoreRoomMessages, PRESS_READS } from "./roomMessages";
import { resetDaemonCache } from "./daemonCache";
import { wholeCache } from "./cacheSlices";
import { installFakeShell } from "../../../test/fakeShell";
import { setShellInterface } from "../../../bridge";
import { byTime } from "./messageRun";
import { applied, msg, NumberedRoom, placesHold, readerAt } from "../../../test/numberedRoom";

// A press of older whose whole window is deleted while its first read is on its way, in a room that a
// daemon numbers its pages in, of any size: it searches for where the window was within the press's reads,
// and shows older messages than the window's first or nothing new, never a stretch above where it was; where
// its reads can halve the pages to search, older messages or the room's first.

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
// More runs asked off CI, more time.
const runs = Number(env.ROOM_SEEK_RUNS ?? 25);
const timeout = 120_000 * Math.max(1, runs / 25);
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
// the page found joined; a head read during the search after the head's whole run was deleted; a head read
// (and its delete) between the search's read of the page above and of the page found, which could then not
// be joined: the search began again and ran out of reads; and one whose deletes moved the room's end above the
// page found, which was then empty; a head read and its deletes while the page found was on its way: it was
// refused, and the search began again and ran out of reads.
const FOUND: [History][] = [
  [{ pages: 30, fromFirst: 18, below: 0, arrivals: 400, heard: false, head: { at: 2, gone: 0 } }],
  [{ pages: 30, fromFirst: 0, below: 0, arrivals: 0, heard: false, head: { at: 2, gone: 100 } }],
  [{ pages: 30, fromFirst: 0, below: 0, arrivals: 0, heard: false, head: { at: 8, gone: 1 } }],
  [{ pages: 30, fromFirst: 0, below: 3, arrivals: 1600, heard: false, head: { at: 9, gone: 97 } }],
  [{ pages: 30, fromFirst: 8, below: 52, arrivals: 1952, heard: false, head: { at: 7, gone: 52 } }],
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
        const room = new NumberedRoom(size);
        const first = size - 100 * depth;
        wholeCache.set({ roomModelByChat: { c: readerAt(size, depth) } });
        expect(checkRoom(wholeCache.get().roomModelByChat.c)).toEqual([]);
        const shell = installFakeShell();
        shell.answer("refresh_room_messages", () => room.head());
        let reads = 0;
        shell.answer("room_messages", (args: Record<string, unknown> | undefined) => {
          if (reads++ === 0) {
            // The window and `below` messages under it go, each delete heard before the answer; new ones come.
            applied(room.delete(Array.from({ length: Math.min(first, below) + 1000 }, (_, j) => first + 999 - j)));
            const came = room.arrive(arrivals);
            if (heard) applied(came);
          }
          if (reads === head?.at) {
            const gone = room.delete(room.ids.slice(room.size - head.gone).reverse());
            applied([
              ...gone,
              { kind: "ask", id: "head" },
              { kind: "head", ask: "head", snapshot: room.head() as never },
            ]);
          }
          return room.page(Number((args?.query as { page?: number })?.page));
        });
        await loadMoreRoomMessages("c", "default");
        const model = wholeCache.get().roomModelByChat.c;
        expect(checkRoom(model)).toEqual([]);
        placesHold(room, model);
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
