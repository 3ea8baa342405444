import { afterEach, describe, expect, it } from "vitest";
import fc from "fast-check";
import type { RoomMessage } from "../../../bindings";
import { paging, readAgain, wantsHead, windowOf } from "./roomModel";
import { checkRoom } from "./roomCheck";
import { followOpenRoom, keepHeadReadsGoing, loadNewerRoomMessages, PRESS_READS } from "./roomMessages";
import type { RoomInput } from "./roomRecords";
import { resetDaemonCache } from "./daemonCache";
import { wholeCache } from "./cacheSlices";
import { installFakeShell } from "../../../test/fakeShell";
import { setShellInterface } from "../../../bridge";
import { delivered, msg, NumberedRoom, placesHold, readerAt } from "../../../test/numberedRoom";

// A reader pages newer from deep in a room that a daemon numbers its pages in, of any size, while messages are deleted
// (in the window, between it and the head, at the head) and new ones come, a change heard before the answer of the read
// it came during or after it, heads are read, and the stream drops (while the account's other rooms lose messages, and
// the room loses some of its own and gets new ones, unheard), between presses or during one, and is back. Every press
// shows newer messages or reaches the newest, at PRESS_READS reads or fewer; every window is a stretch of the room as
// it stands (but for copies a drop left unsure, not read again yet), and goes on from the last with nothing
// between; the walk ends at the newest.

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
const runs = Number(env.ROOM_NEWER_RUNS ?? 25);
const timeout = 120_000 * Math.max(1, runs / 25);

const change = fc.record({
  // After which read of the walk it happens, and whether the page hears it before that read's answer.
  at: fc.integer({ min: 0, max: 60 }),
  first: fc.boolean(),
  what: fc.oneof(
    // `n` deleted from `where` down, of the room (0 its first, 1 its newest) or of the window as it is then.
    fc.record({
      kind: fc.constant("delete" as const),
      window: fc.boolean(),
      where: fc.double({ min: 0, max: 1, noNaN: true }),
      n: fc.oneof(fc.integer({ min: 1, max: 300 }), fc.integer({ min: 300, max: 1200 })),
    }),
    // A flood now and then: more than the run at the head keeps.
    fc.record({
      kind: fc.constant("arrive" as const),
      n: fc.oneof(fc.integer({ min: 1, max: 600 }), fc.integer({ min: 1000, max: 3000 })),
    }),
    // A head read (the stream back after a gap, or the room opened again).
    fc.record({ kind: fc.constant("head" as const) }),
    // The stream drops, `n` messages of the account's other rooms are deleted, and it is back: the head is read.
    // Meanwhile the room may lose `lost` of its own from `where` down and get `fresh` new ones, none of it heard.
    fc.record(
      {
        kind: fc.constant("outage" as const),
        n: fc.integer({ min: 1, max: 20_000 }),
        lost: fc.oneof(fc.constant(0), fc.integer({ min: 1, max: 300 })),
        where: fc.double({ min: 0, max: 1, noNaN: true }),
        fresh: fc.oneof(fc.constant(0), fc.integer({ min: 1, max: 3000 })),
      },
      { requiredKeys: ["kind", "n"] },
    ),
  ),
});
const history = fc.record({
  pages: fc.oneof(fc.integer({ min: 13, max: 60 }), fc.integer({ min: 13, max: 4000 })),
  // How far down the window begins, in pages (it holds 10).
  depth: fc.integer({ min: 11, max: 40 }),
  changes: fc.array(change, { maxLength: 8 }),
});
type History = typeof history extends fc.Arbitrary<infer T> ? T : never;

// Histories that showed a fault: new messages the page had not heard of yet made the page under the run at
// the head come too new, and the halving search for where that run begins was read for the reader's newest;
// with that mended, the reader's newest just below the head's run, whose place is guessed far deeper than its
// copies prove, was read around again and again; and a page read around the reader's newest that lay inside
// the run above (1,000 new at once, the run above's place counted before them) was read again and again;
// that measure counted copies between that deletes the stream had not brought yet had taken, so the run
// above lay shallower than its place said and the page read around the reader's newest lay inside it; and
// a page read around the reader's newest that lay wholly above the run above taught nothing, and was read
// again at each read; and the page under the head's run read for the reader's newest, which deletes below the
// reader made seem shallower than it was, joined that run alone and went with its bound, teaching nothing. And
// one (deletes below the window, then 1,000 new) whose press showed nothing where a joined run's first read
// was the place its own page gave, and the page under the run above was read only where it held the newest.
// And one whose measure of the reader's run, from a page read just above it after 50 new, counted as current
// to the page the run's copies that deletes the page had counted, and the stream had not brought yet, took.
// And one where 1,001 deleted just below the reader's run (counted as deletes above it: the page knows nothing
// of where they lay) left the reader's newest guessed just under the run at the head: each page read under that
// run joined it and proved only what its copies did, so the search stepped down one page a read. And one with
// floods of thousands, heard after the reads they came during, that a mend of that must not step past: the
// reader's place, guessed right by the new messages, is not moved by a page read above it that falls short of it.
// And one with 1,500 new heard late: a page read around the reader's newest that stood above the run at the head
// does not measure that run, whose place, short by the new messages not heard yet, would look twice as deep.
// And one with three floods during one press (1,197, 1,803 and 1,000), each heard after the answer of the read it
// came during: a place a page proved after a flood it counted moved again as much when the flood came, and the
// search for the reader's newest looked below the room's last page. And one with two floods of 1,000 heard late and
// 100 deleted between, whose search for the reader's newest read one page nine times. And one where the window's
// newest 300 were deleted, heard after a page that left them out: the reader's place, below them, went no lower.
// And one with a drop between presses that took 150 and 500 deleted in the window heard while the page read the
// reader's run again: that read, behind the deletes, was not taken and was asked again only after its back-off,
// so the press before it showed copies deleted meanwhile.
const FOUND: [History][] = [
  [
    {
      pages: 14,
      depth: 13,
      changes: [
        { at: 4, first: false, what: { kind: "delete", window: true, where: 0, n: 500 } },
        { at: 0, first: true, what: { kind: "outage", n: 1, lost: 0, where: 0.7981, fresh: 150 } },
        { at: 0, first: false, what: { kind: "outage", n: 5000, lost: 150, where: 0.1415, fresh: 0 } },
      ],
    },
  ],
  [
    {
      pages: 31,
      depth: 13,
      changes: [
        { at: 4, first: false, what: { kind: "arrive", n: 1 } },
        { at: 4, first: true, what: { kind: "delete", window: true, where: 1, n: 300 } },
      ],
    },
  ],
  [
    {
      pages: 31,
      depth: 30,
      changes: [
        { at: 36, first: false, what: { kind: "arrive", n: 1000 } },
        { at: 52, first: false, what: { kind: "arrive", n: 1000 } },
        { at: 39, first: false, what: { kind: "delete", window: true, where: 0, n: 100 } },
      ],
    },
  ],
  [
    {
      pages: 38,
      depth: 37,
      changes: [
        { at: 3, first: false, what: { kind: "arrive", n: 1197 } },
        { at: 4, first: false, what: { kind: "arrive", n: 1803 } },
        { at: 8, first: false, what: { kind: "arrive", n: 1000 } },
      ],
    },
  ],
  [
    {
      pages: 27,
      depth: 26,
      changes: [
        { at: 5, first: false, what: { kind: "arrive", n: 1500 } },
        { at: 3, first: false, what: { kind: "delete", window: true, where: 0, n: 101 } },
      ],
    },
  ],
  [
    {
      pages: 36,
      depth: 35,
      changes: [
        { at: 1, first: false, what: { kind: "arrive", n: 1948 } },
        { at: 8, first: false, what: { kind: "arrive", n: 1852 } },
        { at: 5, first: false, what: { kind: "arrive", n: 1001 } },
      ],
    },
  ],
  [
    {
      pages: 33,
      depth: 22,
      changes: [{ at: 0, first: false, what: { kind: "delete", window: true, where: 0, n: 1001 } }],
    },
  ],
  [{ pages: 4000, depth: 12, changes: [{ at: 2, first: false, what: { kind: "arrive", n: 202 } }] }],
  [{ pages: 13, depth: 11, changes: [{ at: 1, first: false, what: { kind: "arrive", n: 1000 } }] }],
  [
    {
      pages: 19,
      depth: 18,
      changes: [
        { at: 13, first: false, what: { kind: "arrive", n: 1000 } },
        { at: 2, first: false, what: { kind: "arrive", n: 1 } },
      ],
    },
  ],
  [
    {
      pages: 13,
      depth: 11,
      changes: [
        { at: 0, first: false, what: { kind: "arrive", n: 3301 } },
        { at: 55, first: false, what: { kind: "arrive", n: 1000 } },
        { at: 57, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
      ],
    },
  ],
  [
    {
      pages: 26,
      depth: 20,
      changes: [
        { at: 10, first: true, what: { kind: "delete", window: true, where: 0, n: 703 } },
        { at: 11, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
      ],
    },
  ],
  [
    {
      pages: 14,
      depth: 12,
      changes: [
        { at: 0, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
        { at: 0, first: false, what: { kind: "arrive", n: 1000 } },
      ],
    },
  ],
  [
    {
      pages: 17,
      depth: 15,
      changes: [
        { at: 3, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
        { at: 6, first: false, what: { kind: "arrive", n: 1000 } },
      ],
    },
  ],
  [
    {
      pages: 20,
      depth: 15,
      changes: [
        { at: 0, first: true, what: { kind: "arrive", n: 50 } },
        { at: 1, first: false, what: { kind: "delete", window: true, where: 0.5, n: 5 } },
      ],
    },
  ],
];

// Histories with a drop during a press that showed a fault: the reader's run, kept across it, was not measured
// at all by the page under the head's run (1,000 new and 300 deleted below the window meanwhile), which its
// bound let go each time, so the press read that page again and again and showed nothing; and the reader's
// place, kept across a drop in which the account lost 1,001 messages elsewhere, counted each as a delete above
// it and so lay far above where the reader's newest lies: the search for it must step by doubling, as one page
// a read falls short. Even so, a drop during a press in which the account lost hundreds of messages elsewhere,
// with thousands new in the room, left too few of the press's reads for a search from a place that high: the
// reader's newest is now looked for where its place says (three such, one with 300 deleted below the window).
// And where new messages came in the room unheard during the drop (1,001; 1,601 and then 101 more during the
// search; 700), that place lay far above the reader's newest, and the search for it could spend the press's reads:
// the room's pages, grown by more than the new messages heard, now move the place as much deeper. And one where
// 300 deleted just below the window and 1,199 new during the search after a drop left the reader's newest
// guessed just under the run at the head, which each page read joined, a page a read. And one where the drop
// took the room's oldest 260, the reader's oldest 60 among them: a page read above that run measured it by copies no
// read since vouched for, and claimed them all. And one where 400 new came unheard after the drop: the page
// read around the reader's newest, wholly above the run at the head, is not read for that run. And one with two
// drops during one press, the second 24 new and 300 deleted below the window between them: the reads before it
// were spent on places it moved. And one with 1,698 new heard late and 1,002 more during a drop: the reader's
// run, which the drop left unsure, is not measured by the pages read under the run above, and the search for its
// newest steps by doubling. And one with 801 new during a drop and two floods of 1,000 after it: only the room's
// growth tells how far the drop moved the reader's newest. And one where the drop took a message of the window:
// it stays on screen until read again, as the page cannot know. And one with 1,200 new heard late and a drop
// with 1,401 more during one press: the new messages a page counted before the stream brought them moved the guesses
// twice. And one where a drop took 400 just below the reader's newest and brought 700 new: a page read wholly above
// the reader's run, which the drop left unsure, measures it by no copy of it (the drop may have taken any). And
// one with a drop during a press and 1,001 new heard meanwhile (more than the page keeps awaiting a head): the
// press took the window to the end of the run at the head, which the drop left unsure, and the head asked before
// the press, answered after it, took the reader off it past the 1,001. And one where a drop took 30 of the
// reader's window, unheard, and 5 deleted elsewhere were heard after: a page read just above the reader's newest
// measured the reader's run by the copies the drop left unsure as if current to the page. And one where 608 of the
// window were deleted, heard, before a drop with 1,608 new and a flood of 1,192 heard late: the room's count, kept
// above what the pages read after those deletes held, took the drop's new messages for 608 fewer, and the search
// for the reader's newest stepped down a page a read.
const DROPPED: History[] = [
  {
    pages: 21,
    depth: 15,
    changes: [
      { at: 2, first: true, what: { kind: "delete", window: true, where: 0, n: 608 } },
      { at: 4, first: false, what: { kind: "outage", n: 1, fresh: 1608 } },
      { at: 8, first: false, what: { kind: "arrive", n: 1192 } },
    ],
  },
  {
    pages: 13,
    depth: 12,
    changes: [
      { at: 0, first: true, what: { kind: "outage", n: 300, lost: 30, where: 0.78, fresh: 800 } },
      { at: 1, first: true, what: { kind: "delete", window: false, where: 0.203, n: 5 } },
    ],
  },
  {
    pages: 16,
    depth: 11,
    changes: [{ at: 0, first: true, what: { kind: "outage", n: 1, lost: 400, where: 0.9855, fresh: 700 } }],
  },
  {
    pages: 16,
    depth: 11,
    changes: [
      { at: 1, first: false, what: { kind: "outage", n: 1 } },
      { at: 1, first: true, what: { kind: "arrive", n: 1 } },
      { at: 1, first: true, what: { kind: "arrive", n: 1000 } },
    ],
  },
  {
    pages: 14,
    depth: 13,
    changes: [
      { at: 3, first: false, what: { kind: "arrive", n: 1200 } },
      { at: 3, first: false, what: { kind: "outage", n: 1, fresh: 1401 } },
    ],
  },
  {
    pages: 13,
    depth: 12,
    changes: [{ at: 0, first: false, what: { kind: "outage", n: 1, lost: 1, where: 0.15423076923076923 } }],
  },
  {
    pages: 13,
    depth: 11,
    changes: [
      { at: 8, first: false, what: { kind: "arrive", n: 1000 } },
      { at: 0, first: false, what: { kind: "outage", n: 1, fresh: 801 } },
      { at: 5, first: false, what: { kind: "arrive", n: 1000 } },
    ],
  },
  {
    pages: 14,
    depth: 13,
    changes: [
      { at: 5, first: false, what: { kind: "outage", n: 1, fresh: 1002 } },
      { at: 4, first: false, what: { kind: "arrive", n: 1698 } },
    ],
  },
  {
    pages: 15,
    depth: 14,
    changes: [
      { at: 42, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
      { at: 44, first: false, what: { kind: "outage", n: 1, fresh: 24 } },
      { at: 40, first: false, what: { kind: "outage", n: 1 } },
      { at: 32, first: true, what: { kind: "arrive", n: 212 } },
      { at: 3, first: false, what: { kind: "arrive", n: 2865 } },
    ],
  },
  {
    pages: 13,
    depth: 11,
    changes: [{ at: 0, first: false, what: { kind: "outage", n: 1, lost: 300, where: 0.2, fresh: 1 } }],
  },
  {
    pages: 20,
    depth: 19,
    changes: [
      { at: 3, first: true, what: { kind: "arrive", n: 2 } },
      { at: 11, first: false, what: { kind: "arrive", n: 400 } },
      { at: 19, first: false, what: { kind: "outage", n: 1, fresh: 99 } },
    ],
  },
  {
    pages: 15,
    depth: 14,
    changes: [
      { at: 4, first: false, what: { kind: "outage", n: 1, fresh: 1 } },
      { at: 7, first: false, what: { kind: "arrive", n: 1199 } },
      { at: 1, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
    ],
  },
  {
    pages: 20,
    depth: 19,
    changes: [
      { at: 17, first: false, what: { kind: "arrive", n: 1000 } },
      { at: 13, first: false, what: { kind: "outage", n: 1 } },
      { at: 17, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
    ],
  },
  { pages: 23, depth: 22, changes: [{ at: 0, first: false, what: { kind: "outage", n: 1001 } }] },
  {
    pages: 13,
    depth: 11,
    changes: [
      { at: 4, first: false, what: { kind: "outage", n: 704 } },
      { at: 1, first: false, what: { kind: "arrive", n: 2601 } },
    ],
  },
  {
    pages: 20,
    depth: 19,
    changes: [
      { at: 16, first: false, what: { kind: "outage", n: 1 } },
      { at: 15, first: false, what: { kind: "delete", window: true, where: 0, n: 300 } },
      { at: 18, first: false, what: { kind: "arrive", n: 1700 } },
    ],
  },
  {
    pages: 13,
    depth: 11,
    changes: [
      { at: 0, first: false, what: { kind: "arrive", n: 1640 } },
      { at: 35, first: false, what: { kind: "outage", n: 701 } },
      { at: 39, first: false, what: { kind: "arrive", n: 1003 } },
      { at: 0, first: false, what: { kind: "arrive", n: 1961 } },
    ],
  },
  { pages: 13, depth: 11, changes: [{ at: 0, first: false, what: { kind: "outage", n: 1, fresh: 1001 } }] },
  {
    pages: 13,
    depth: 11,
    changes: [
      { at: 1, first: false, what: { kind: "outage", n: 1, fresh: 1601 } },
      { at: 10, first: false, what: { kind: "arrive", n: 101 } },
    ],
  },
  {
    pages: 21,
    depth: 20,
    changes: [
      { at: 15, first: false, what: { kind: "arrive", n: 1 } },
      { at: 19, first: false, what: { kind: "outage", n: 1, fresh: 700 } },
    ],
  },
];

const examples: [History, boolean][] = [
  ...FOUND.map(([h]): [History, boolean] => [h, false]),
  ...DROPPED.map((h): [History, boolean] => [h, true]),
];

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

// The room's messages from `from` up to `to`, as they stand.
function stretch(room: NumberedRoom, from: RoomMessage, to: RoomMessage): string[] {
  const n = (m: RoomMessage) => Number(m.content);
  return room.ids.filter((i) => i >= n(from) && i <= n(to)).map((i) => msg(i).id);
}

// One walk of a history, from the reader's place to the newest. A drop of the stream comes between presses, and
// the page reads again what it left unsure before the next; `during`, it comes as the read due is answered, and
// the presses go on before the reader's run is read again (only a head is read, where the model awaits one). A
// gap during a press gives it its reads anew: what the reads before it learnt, the gap may have moved.
async function walk({ pages, depth: d, changes }: History, during = false) {
  const size = 100 * pages;
  const depth = Math.min(d, pages - 1);
  const room = new NumberedRoom(size);
  // Each history from a fresh page: what the stream brought before counts for nothing here.
  resetDaemonCache();
  wholeCache.set({ roomModelByChat: { c: readerAt(size, depth) } });
  const model = () => wholeCache.get().roomModelByChat.c;
  expect(checkRoom(model())).toEqual([]);
  let reads = 0;
  let late: RoomInput[] = [];
  let heads = 0;
  let outages = 0;
  // The reads before the page last found a gap (a drop, or more new messages than it keeps awaiting a head): the
  // press has its reads anew from there.
  const lastGap = { read: 0, epoch: 0 };
  const reading = () => {
    if (model().epoch !== lastGap.epoch) [lastGap.read, lastGap.epoch] = [reads, model().epoch];
    happen(++reads);
  };
  let dropped: (() => void)[] = [];
  // The `n` messages from `where` down, of the room or of the window.
  const gone = (window: boolean, where: number, n: number) => {
    const shown = windowOf(model());
    const index = (m: RoomMessage) => room.ids.findIndex((i) => i >= Number(m.content));
    const [lo, hi] = window && shown.length ? [index(shown[0]), index(shown.at(-1)!) + 1] : [0, room.size];
    const to = lo + Math.round(where * (hi - lo));
    return room.ids.slice(Math.max(0, to - n), to).reverse();
  };
  // What the room went through while the stream was down: the page hears none of it.
  const unheard = (lost = 0, where = 0, fresh = 0) => {
    room.delete(gone(false, where, lost));
    room.arrive(fresh);
  };
  // The changes due after read `k`: those heard first go in before its answer, the others after it (by
  // the next read's answer, or the press's end), the stream's order kept.
  const happen = (k: number) => {
    const early: RoomInput[] = late;
    late = [];
    // Once one change of the stream is heard late, so is every one after it.
    let streamLate = false;
    for (const { first, what } of changes.filter((c) => c.at === k)) {
      if (what.kind === "outage" && !during) {
        outages += what.n;
        dropped.push(() => unheard(what.lost, what.where, what.fresh));
        continue;
      }
      // The page learns of a drop at once (the deletes meanwhile it never hears of), and reads the head.
      if (what.kind === "outage") {
        early.push({ kind: "gap" });
        room.seq += what.n;
        unheard(what.lost, what.where, what.fresh);
      }
      // A head read is asked as the daemon makes its answer; only the answer may come late.
      const ask = `head${++heads}`;
      if (what.kind === "head" || what.kind === "outage") early.push({ kind: "ask", id: ask });
      const inputs: RoomInput[] =
        what.kind === "delete"
          ? room.delete(gone(what.window, what.where, what.n))
          : what.kind === "arrive"
            ? room.arrive(what.n)
            : [{ kind: "head", ask, snapshot: room.head() as never }];
      const stream = what.kind === "delete" || what.kind === "arrive";
      streamLate ||= stream && !first;
      (first && !(stream && streamLate) ? early : late).push(...inputs);
    }
    delivered(early);
  };
  const shell = installFakeShell();
  shell.answer("refresh_room_messages", () => {
    reading();
    return room.head();
  });
  shell.answer("room_messages", (args: Record<string, unknown> | undefined) => {
    reading();
    return room.page(Number((args?.query as { page?: number })?.page));
  });
  // The changes heard after a read's answer come in before the next press.
  const heardLate = () => {
    delivered(late);
    late = [];
    if (!during || !wantsHead(model())) return;
    const ask = `head${++heads}`;
    delivered([
      { kind: "ask", id: ask },
      { kind: "head", ask, snapshot: room.head() as never },
    ]);
  };
  // Then a drop of the stream due, while the account's other rooms lose messages: the page, back, reads the
  // head and the reader's run again, as it does for a room on screen (a reader at the newest follows that
  // head). On screen for those reads alone, so that a press's reads are its own.
  const reconnected = async () => {
    if (during && !outages) return;
    if (outages) delivered([{ kind: "gap" }]);
    room.seq += outages;
    outages = 0;
    for (const drop of dropped) drop();
    dropped = [];
    if (!wantsHead(model()) && !readAgain(model())) return;
    const unfollow = followOpenRoom("c", "default");
    keepHeadReadsGoing();
    for (let i = 0; i < 100 && (wantsHead(model()) || readAgain(model())); i++) await settled();
    // Leaving the screen trims the model; the reader never left.
    const read = model();
    unfollow();
    wholeCache.set({ roomModelByChat: { c: read } });
  };
  // Whether the shown run's copy of `m` is one a read since the last drop vouches for.
  const vouched = (m: RoomMessage) => {
    const run = model().runs[model().view.run];
    return run.epoch === model().epoch && (!run.stale || Number(m.content) > Number(run.stale.content));
  };
  happen(0);
  heardLate();
  await reconnected();
  let was = windowOf(model());
  for (let press = 0; paging(model()).hasNewer; press++) {
    expect(press, "presses to the newest").toBeLessThan(depth + 20 + (room.next - size) / 100);
    [lastGap.read, lastGap.epoch] = [reads, model().epoch];
    await loadNewerRoomMessages("c", "default");
    expect(reads - lastGap.read, "reads of one press since the page last found a gap").toBeLessThanOrEqual(PRESS_READS);
    heardLate();
    expect(checkRoom(model())).toEqual([]);
    placesHold(room, model());
    const shown = windowOf(model());
    // During a drop, the copies no read since vouches for may hold messages deleted meanwhile: the page cannot
    // know of those until it reads them again, as it does after a drop beside the press. Every other is the room's.
    const standing = during ? shown.filter((m) => room.holds(Number(m.content)) || vouched(m)) : shown;
    if (standing.length)
      expect(
        standing.map((m) => m.id),
        "a stretch of the room",
      ).toEqual(stretch(room, standing[0], standing.at(-1)!));
    // Newer than the window's newest at the press, or the newest; nothing between the two windows.
    const last = Number(was.at(-1)?.content ?? -1);
    if (paging(model()).hasNewer) expect(Number(shown.at(-1)?.content), "newer shown").toBeGreaterThan(last);
    // A window deleted whole while it was read goes to the newest (its run went with it).
    const stands = was.some((m) => room.holds(Number(m.content)));
    const next = room.ids.find((i) => i > last);
    if (next !== undefined && stands) expect(Number(shown[0]?.content), "nothing skipped").toBeLessThanOrEqual(next);
    await reconnected();
    was = windowOf(model());
  }
  // The walk's last window ends at the newest, with no copy between (but, during a drop, those no read vouches for).
  const last = during ? was.filter((m) => room.holds(Number(m.content)) || vouched(m)) : was;
  expect(
    last.map((m) => m.id),
    "the newest",
  ).toEqual(room.ids.slice(-last.length).map((i) => msg(i).id));
}

describe("a press of newer in a room that numbers its pages", () => {
  afterEach(() => {
    setShellInterface(null);
    resetDaemonCache();
  });

  it("moves at each press within PRESS_READS reads, skips nothing and ends at the newest", { timeout }, async () => {
    await fc.assert(
      fc.asyncProperty(history, fc.boolean(), (h: History, during: boolean) => walk(h, during)),
      { numRuns: runs, seed: Number(env.ROOM_TRUTH_SEED ?? 20261219), examples },
    );
  });
});
