// What the user can reach of a room, against a plain model of the daemon's
// room, over generated histories: sends from several senders (a few ms out of
// time order), late and duplicate messages, edits and deletes anywhere, the
// user's own sends, heads pushed by the daemon, stalls that end in a cut
// backlog, outages of the stream, restarts, stale and repeated pushed heads,
// deletes of everything below a point, failing reads, a hundred other rooms
// visited, the account cleared, and every read answered in any order among
// the events (early or late). Events come on the stream, each read's answer on
// its own connection: an answer may reach the page before events the daemon
// sent before it. The inputs go through the real event intake and the real
// loaders. Meanwhile a room holds a bounded part of itself, and a reader on
// older pages keeps their place. Afterwards paging back to the first message
// and forward to the newest must end, showing every message the daemon holds,
// in order, as it now stands, none twice and nothing else.
//
// ROOM_TRUTH_RUNS, ROOM_TRUTH_STEPS, ROOM_TRUTH_SEED and ROOM_TRUTH_CHANNELS
// ("one", "two" or "both") set a longer run.

import fc from "fast-check";
import { afterEach, beforeEach, describe, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { history, numberedStepArb, reachesTruth, stepArb, type Options, type Step } from "../../test/roomHistory";
import forwardThroughClosePlaces from "../../test/histories/forward-through-close-places.json";
import newestDeletedWithTheirPlace from "../../test/histories/newest-deleted-with-their-place.json";
import newestDeletedInAnOutage from "../../test/histories/newest-deleted-in-an-outage.json";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
const RUNS = Number(env.ROOM_TRUTH_RUNS ?? 60);
const STEPS = Number(env.ROOM_TRUTH_STEPS ?? 60);
const SEED = Number(env.ROOM_TRUTH_SEED ?? 20261219);
const CHANNELS = env.ROOM_TRUTH_CHANNELS ?? "both";
const TIMEOUT = Number(env.ROOM_TRUTH_TIMEOUT_MS ?? 600_000);
const transit = CHANNELS === "one" ? fc.constant(false) : CHANNELS === "two" ? fc.constant(true) : fc.boolean();
// Rooms of a few messages, of a window or so, and now and then of thousands.
const seededArb = fc.oneof(
  { weight: 4, arbitrary: fc.integer({ min: 0, max: 150 }) },
  { weight: 4, arbitrary: fc.integer({ min: 0, max: 1600 }) },
  { weight: 1, arbitrary: fc.integer({ min: 0, max: 10_000 }) },
);

// A flood past an empty head: the run at the head is trimmed, and the boundary below it with it.
const TRIMMED_HEAD_RUN: Step[] = [
  { t: "answer", pick: 0, early: false },
  { t: "flood", n: 456 },
  { t: "answer", pick: 0, early: true },
  { t: "flood", n: 541 },
  { t: "flood", n: 123 },
  { t: "flood", n: 379 },
  { t: "flood", n: 509 },
];

const answer = (early = false): Step => ({ t: "answer", pick: 0, early });
const wait = (ms = 50): Step => ({ t: "time", ms });
// The first reads of the room answered: its head is shown.
const OPENED: Step[] = [answer(), wait(), answer(), wait()];
// Older pages read, one at a time.
const pagesBack = (n: number): Step[] =>
  Array.from({ length: n }, (): Step[] => [{ t: "older" }, wait(), answer(), wait()]).flat();

// Histories shrunk from failures found, each the smallest that showed its fault.
const FOUND: [string, number, Step[], Options?][] = [
  [
    "a message seen live after a head was asked stays when an earlier pushed head had it",
    0,
    [
      { t: "answer", pick: 0, early: false },
      { t: "flood", n: 50 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "head" },
      { t: "answer", pick: 0, early: true },
    ],
  ],
  [
    "the daemon's copy of an own send whose page time lies a page back takes the daemon's time",
    99,
    [
      { t: "answer", pick: 0, early: false },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "own", echoFirst: true, pageSkewMs: -1001 },
    ],
  ],
  [
    "a head answered after a later one leaves no hole below it",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "flood", n: 95 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "head" },
      { t: "answer", pick: 0, early: true },
    ],
  ],
  [
    "a head read asked behind queued messages, then cut with them, does not close the cut's gap",
    0,
    [
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 200 },
      { t: "stall", ms: 3000 },
      { t: "flood", n: 300 },
      { t: "time", ms: 3100 },
      { t: "stall", ms: 3000 },
      { t: "flood", n: 300 },
      { t: "answer", pick: 0, early: true },
      { t: "time", ms: 10 },
      { t: "flood", n: 300 },
      { t: "time", ms: 3100 },
      { t: "answer", pick: 0, early: true },
    ],
  ],
  [
    "a message deleted before the room's first read answers does not come back with a repeat of its event",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "delete", at: 0, near: false },
      { t: "answer", pick: 0, early: false },
      { t: "dup", back: 0 },
    ],
  ],
  [
    "a walk back to a run that lost its old end goes past a page ending at the run's oldest message",
    0,
    TRIMMED_HEAD_RUN,
  ],
  [
    "a pushed head made before later messages leaves them",
    0,
    [answer(), answer(), { t: "send", n: 3, sender: 0, lateMs: 0 }, { t: "stale", back: 0 }],
  ],
  [
    "a pushed head repeated after later messages leaves them",
    0,
    [answer(), answer(), { t: "head" }, { t: "send", n: 3, sender: 0, lateMs: 0 }, { t: "stale", back: 0.99 }],
  ],
  [
    "a reader on older pages while heads and floods come holds at most three runs",
    1500,
    [
      answer(),
      answer(),
      ...Array.from({ length: 8 }, (): Step[] => [{ t: "older" }, answer(), { t: "time", ms: 5 }]).flat(),
      ...Array.from({ length: 6 }, (): Step[] => [
        { t: "head" },
        { t: "flood", n: 700 },
        wait(300),
        { t: "open" },
        wait(300),
        answer(),
        answer(),
      ]).flat(),
    ],
  ],
  [
    "paging back ends when everything below a boundary was deleted",
    300,
    [answer(), answer(), { t: "prune", at: 0.67, max: 600 }, wait(300)],
  ],
  [
    "a message deleted before a hundred other rooms were visited stays deleted on a repeat of its event",
    10,
    [
      answer(),
      answer(),
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "delete", at: 0, near: true },
      wait(300),
      { t: "visit", n: 101 },
      answer(),
      answer(),
      wait(300),
      { t: "dup", back: 0.99 },
    ],
  ],
  ["each press of newer in a room of 5,000 read from its first message shows newer messages", 5000, []],
  [
    "a reader 1,600 back keeps their place through a daemon restart",
    2000,
    [
      ...OPENED,
      ...pagesBack(16),
      { t: "check" },
      { t: "restart" },
      wait(300),
      { t: "check" },
      answer(),
      wait(),
      { t: "check" },
      answer(),
      wait(),
      { t: "check" },
      wait(500),
    ],
  ],
  ["a daemon that gives no cursor is paged by number to its first message", 500, [], { numbered: true }],
  [
    "a head that overtakes the messages it holds leaves paging back with an end",
    0,
    [
      { t: "fail", pick: 0 },
      { t: "flood", n: 50 },
      { t: "arrive", part: 5e-324 },
      { t: "answer", pick: 0, early: true },
    ],
    { transit: true },
  ],
  ["a read asked before the account's state is cleared leaves nothing waiting", 0, [answer(), { t: "switch" }]],
  [
    "a room whose head reads are overtaken by more than a gap holds, three times, is read at last",
    0,
    [
      answer(),
      wait(),
      ...Array.from({ length: 3 }, (): Step[] => [
        { t: "flood", n: 1001 },
        wait(300),
        wait(300),
        answer(),
        wait(300),
      ]).flat(),
      wait(300),
    ],
  ],
  [
    "a page asked before a gap and answered after it brings back no message deleted in the gap",
    300,
    [
      ...OPENED,
      { t: "older" },
      wait(),
      { t: "down" },
      { t: "delete", at: 0.5, near: false },
      { t: "up" },
      wait(300),
      { t: "answer", pick: 0.99, early: false },
      wait(),
      { t: "answer", pick: 0.99, early: false },
      wait(),
      answer(true),
      wait(),
    ],
  ],
  [
    "an edit lost while the stream was down shows as the daemon has it once the gap is read",
    46,
    [
      { t: "flood", n: 55 },
      answer(),
      { t: "arrive", part: 0 },
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "older" },
      { t: "open" },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "down", kept: 0.9836065573770493 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "older" },
      { t: "edit", at: 0, near: false, empty: false },
      answer(true),
    ],
    { transit: true },
  ],
  [
    "older pages read while the stream was silently down show nothing deleted meanwhile once the gap is read",
    291,
    [
      answer(true),
      { t: "answer", pick: 0.999, early: false },
      { t: "down", kept: 1e-9 },
      wait(300),
      { t: "flood", n: 1205 },
      { t: "older" },
      answer(true),
      { t: "prune", at: 0.999, max: 231 },
    ],
    { transit: true },
  ],
  [
    "a cached head older than a flood, shown when the room is opened again, leaves no hole once its head is read",
    10,
    [
      { t: "delete", at: 0, near: true },
      { t: "restart", kept: 1e-9 },
      answer(true),
      answer(true),
      { t: "flood", n: 1235 },
      { t: "stale", back: 0 },
      { t: "send", n: 4, sender: 1, lateMs: 0 },
      { t: "switch" },
    ],
  ],
  [
    "a room grown by floods at its head is read down from its first message a page a press",
    1362,
    [answer(), answer(), { t: "flood", n: 671 }, { t: "flood", n: 634 }, { t: "flood", n: 607 }],
  ],
  [
    "a room whose first read waits behind more than a gap holds is read down a page a press",
    0,
    [{ t: "flood", n: 1081 }, answer(), { t: "flood", n: 1089 }, { t: "flood", n: 1055 }, { t: "older" }],
  ],
  [
    "a room flooded after a restart, a silent outage and failed reads is paged back whole",
    0,
    [
      { t: "flood", n: 616 },
      answer(),
      answer(true),
      { t: "restart", kept: 1e-9 },
      { t: "time", ms: 249 },
      { t: "down", kept: 1e-9 },
      { t: "open" },
      { t: "fail", pick: 0 },
      { t: "older" },
      answer(true),
      answer(true),
      { t: "fail", pick: 0 },
      { t: "fail", pick: 0 },
      answer(),
      { t: "flood", n: 1075 },
    ],
  ],
  [
    "a head pushed again after a silent outage and new messages leaves the room as the daemon holds it",
    10,
    [
      // Nothing on its way: a moment passes.
      { t: "arrive", part: 0 },
      { t: "head" },
      answer(),
      { t: "fail", pick: 0 },
      { t: "down", kept: 1e-9 },
      { t: "time", ms: 147 },
      { t: "delete", at: 0, near: false },
      answer(true),
      { t: "up" },
      { t: "send", n: 5, sender: 0, lateMs: 8 },
      { t: "stale", back: 0 },
      { t: "flood", n: 512 },
    ],
  ],
  [
    "a reader who paged back after a restart and came back from another room pages back whole",
    797,
    [
      answer(true),
      { t: "restart", kept: 1e-9 },
      { t: "time", ms: 208 },
      { t: "older" },
      answer(true),
      answer(),
      { t: "visit", n: 1 },
      answer(),
      { t: "down", kept: 1e-9 },
      { t: "own", echoFirst: false, pageSkewMs: -205668157 },
    ],
  ],
  [
    "a room opened twice, with failed reads, a stall and an outage, then the account cleared, pages back whole",
    341,
    [
      answer(true),
      answer(),
      { t: "time", ms: 225 },
      { t: "open" },
      { t: "open" },
      answer(true),
      { t: "fail", pick: 0 },
      { t: "stall", ms: 1979 },
      { t: "older" },
      { t: "fail", pick: 0 },
      answer(),
      { t: "down", kept: 1e-9 },
      answer(true),
      { t: "own", echoFirst: true, pageSkewMs: 28702400 },
      { t: "switch" },
    ],
  ],
  [
    "a reader paging back through floods, an outage and a restart, two channels, sees the room whole",
    0,
    [
      { t: "flood", n: 606 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "visit", n: 1 },
      { t: "flood", n: 465 },
      { t: "older" },
      { t: "down", kept: 1e-9 },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 283 },
      { t: "time", ms: 61 },
      { t: "time", ms: 18 },
      { t: "answer", pick: 0, early: true },
      { t: "older" },
      { t: "flood", n: 1067 },
      { t: "time", ms: 74 },
      { t: "own", echoFirst: true, pageSkewMs: 203751242 },
      { t: "answer", pick: 0, early: true },
      { t: "edit", at: 0, near: false, empty: true },
      { t: "restart", kept: 1e-9 },
      { t: "arrive", part: 1e-9 },
      { t: "answer", pick: 0, early: true },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 103 },
    ],
    { transit: true },
  ],
  [
    "a room whose first head overtakes floods on their way is read down a page a press",
    73,
    [
      { t: "flood", n: 1191 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "flood", n: 667 },
      { t: "flood", n: 569 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "flood", n: 489 },
    ],
    { transit: true },
  ],
  [
    "a walk back reaches a run that lost its old end however far the head moved on meanwhile",
    0,
    [
      ...TRIMMED_HEAD_RUN,
      ...Array.from({ length: 10 }, (): Step => ({ t: "time", ms: 300 })),
      ...Array.from({ length: 12 }, (): Step[] => [{ t: "older" }, { t: "time", ms: 300 }]).flat(),
      ...Array.from({ length: 9 }, (): Step[] => [
        { t: "flood", n: 700 },
        { t: "time", ms: 300 },
      ]).flat(),
    ],
  ],
  [
    "an edit and an own send on two channels around an outage and floods leave no hole",
    0,
    [
      { t: "down", kept: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "up" },
      answer(),
      { t: "flood", n: 50 },
      { t: "stale", back: 0 },
      { t: "visit", n: 100 },
      { t: "flood", n: 50 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
    ],
    { transit: true },
  ],
  [
    "a daemon that pages by number is paged back whole past own sends among floods",
    0,
    [
      answer(),
      { t: "flood", n: 101 },
      answer(),
      { t: "flood", n: 321 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "flood", n: 667 },
      { t: "older" },
      { t: "down", kept: 0 },
      { t: "older" },
    ],
    { numbered: true },
  ],
  [
    "the composer's copy of an own send made during an outage leaves the reader's page when the head brings the daemon's",
    0,
    [
      answer(),
      answer(),
      { t: "flood", n: 1001 },
      { t: "down", kept: 0 },
      { t: "visit", n: 1 },
      { t: "own", echoFirst: false, pageSkewMs: -999 },
      { t: "older" },
    ],
    { numbered: true },
  ],
  [
    "a daemon that pages by number is read down whole after a flood cut out of the stream",
    0,
    [
      { t: "flood", n: 1060 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "flood", n: 515 },
      { t: "flood", n: 504 },
      answer(),
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      answer(),
      { t: "flood", n: 1001 },
    ],
    { numbered: true },
  ],
  [
    "a pushed head repeated from before a flood whose events came after the head that held it leaves the flood",
    0,
    [
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      answer(),
      { t: "flood", n: 50 },
      { t: "stale", back: 0 },
      answer(),
    ],
    { transit: true },
  ],
  [
    "a pushed head from before a read that brought its sequence leaves no hole where an own send lay below that read",
    0,
    [
      { t: "flood", n: 50 },
      { t: "delete", at: 0, near: false },
      { t: "restart", kept: 0 },
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "flood", n: 98 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "stale", back: 0 },
      { t: "arrive", part: 5e-324 },
      answer(),
    ],
    { transit: true },
  ],
  [
    "a daemon that pages by number, a pushed head from before an edit its read brought, and own sends after a flood",
    0,
    [
      answer(),
      { t: "down", kept: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "up" },
      answer(true),
      { t: "edit", at: 0, near: false, empty: false },
      { t: "visit", n: 1 },
      { t: "flood", n: 195 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      answer(),
      { t: "stale", back: 0 },
    ],
    { transit: true, numbered: true },
  ],
  [
    "a head read asked before a flood and answered after a pushed head leaves the flood's oldest it did not hold",
    0,
    [
      { t: "switch" },
      { t: "switch" },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "delete", at: 0, near: false },
      answer(),
      { t: "flood", n: 96 },
      answer(),
      answer(),
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "head" },
      answer(true),
    ],
  ],
  [
    // Found at seed 70643 (360 steps): pages numbered before an outage read far off their places after it.
    "a daemon that pages by number is read down a page a press past places read before a flood it never heard of",
    3000,
    [...OPENED, ...pagesBack(20), { t: "down" }, { t: "flood", n: 2050 }, { t: "up" }, wait(300), answer(), wait(300)],
    { numbered: true },
  ],
  [
    // Found at seed 89004 (shrunk): a head made while the stream was down, pushed again after the account was cleared.
    "a head pushed again after the account was cleared, older than what the new model heard, leaves no hole",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "down", kept: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "up" },
      { t: "time", ms: 76 },
      { t: "flood", n: 83 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "fail", pick: 0 },
      { t: "older" },
      { t: "stale", back: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "switch" },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
    ],
    { numbered: true },
  ],
  [
    // Found at seed 104017 (shrunk): a whole head asked before a flood, answered after a head that left part of it below.
    "a whole head asked before more came live than a run keeps below it leaves no hole above its messages",
    0,
    [
      { t: "down", kept: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "up" },
      { t: "switch" },
      { t: "visit", n: 1 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "flood", n: 201 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: true },
    ],
  ],
  [
    // Found at seed 132008 (shrunk): the user's own send joined the head run while the stream was down unnoticed.
    "a reader's page kept across a gap by a daemon that pages by number is read again by number",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 79 },
      { t: "time", ms: 64 },
      { t: "newer" },
      { t: "arrive", part: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "down", kept: 0 },
      { t: "arrive", part: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "older" },
      { t: "answer", pick: 0, early: false },
      { t: "flood", n: 50 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "flood", n: 98 },
      { t: "open" },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
    ],
    { numbered: true },
  ],
  [
    // Found at seed 150024 (shrunk): after the account was cleared, a head from before a flood that overflowed the wait.
    "a head pushed again after a flood overflowed a new model's wait leaves no hole",
    0,
    [
      { t: "down", kept: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "up" },
      { t: "switch" },
      { t: "head" },
      { t: "flood", n: 1001 },
      { t: "stale", back: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
    ],
    { numbered: true },
  ],
  [
    // 191 steps as found (seed 50102): places of the ladder a few messages apart, read down a page a press.
    "a room read down through places a few messages apart moves a page a press",
    forwardThroughClosePlaces.seeded,
    forwardThroughClosePlaces.steps as Step[],
    { transit: forwardThroughClosePlaces.transit },
  ],
  [
    // 66 steps as found (seed 646016): floods and sends no read answers until the end, then the newest
    // hundred deleted. A ladder place kept for a deleted message made the last press read only the head.
    "a room whose newest messages were deleted with their place is read down to the newest at every press",
    newestDeletedWithTheirPlace.seeded,
    newestDeletedWithTheirPlace.steps as Step[],
    { transit: newestDeletedWithTheirPlace.transit },
  ],
  [
    // 65 steps as found (seed 666001): the newest deleted while an outage lost the deletes' events. The
    // head read after it lacked them, and the place kept of one made the last press read only the head.
    "a room whose newest messages were deleted in an outage is read down to the newest at every press",
    newestDeletedInAnOutage.seeded,
    newestDeletedInAnOutage.steps as Step[],
    { transit: newestDeletedInAnOutage.transit },
  ],
  [
    // Seed 683000: a message deleted between two pages. The page read below the run lacked it, and the
    // place kept of it (it lay above that page's newest message) ended inside the run the page joined.
    "a place of a message deleted between two pages goes with the page that shows it gone",
    7,
    [
      { t: "down", kept: 1.4295907815099752e-24 },
      { t: "flood", n: 160 },
      { t: "answer", pick: 2.8726122758656544e-177, early: false },
      { t: "burst", n: 100, newest: true, at: 1.5017791436816421e-31 },
      { t: "answer", pick: 4.2136548168762736e-290, early: true },
      { t: "send", n: 6, sender: 1, lateMs: 3, tie: true },
      { t: "send", n: 5, sender: 2, lateMs: 2, tie: false },
      { t: "delete", at: 2.862355668049027e-181, near: true },
      { t: "send", n: 3, sender: 2, lateMs: 152, tie: false },
      { t: "flood", n: 520 },
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: true },
      { t: "delete", at: 2.120111391786451e-19, near: true },
      { t: "send", n: 6, sender: 2, lateMs: 5, tie: false },
      { t: "send", n: 5, sender: 2, lateMs: 4, tie: false },
      { t: "flood", n: 448 },
      { t: "send", n: 1, sender: 2, lateMs: 6, tie: true },
      { t: "send", n: 1, sender: 2, lateMs: 6, tie: false },
      { t: "send", n: 3, sender: 1, lateMs: 10, tie: true },
      { t: "send", n: 2, sender: 1, lateMs: 197, tie: true },
      { t: "own", echoFirst: false, pageSkewMs: 209992066 },
    ],
  ],
  [
    "a daemon that pages by number, events overtaken by the head they are in, then read down from the first message",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "flood", n: 141 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "down", kept: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "up" },
      { t: "flood", n: 682 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "flood", n: 220 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "answer", pick: 0, early: false },
      { t: "answer", pick: 0, early: false },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
    ],
    { numbered: true, transit: true },
  ],
  [
    "an empty head asked before a flood of more than the run keeps below it leaves paging back with a way to the first",
    0,
    [{ t: "switch" }, answer(), answer(), { t: "flood", n: 201 }, answer(), answer(true)],
  ],
  [
    "a stale head, an outage and two account switches leave no hole in a flood on two channels",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "delete", at: 0, near: false },
      { t: "restart", kept: 0 },
      answer(),
      { t: "flood", n: 94 },
      { t: "arrive", part: 5e-324 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "arrive", part: 5e-324 },
      { t: "stale", back: 0 },
      { t: "switch" },
      { t: "time", ms: 48 },
      { t: "older" },
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "switch" },
      { t: "edit", at: 0, near: false, empty: false },
    ],
    { transit: true },
  ],
  [
    // Found at seed 161005 (as found): the reader paged back before an outage with an edit in it, then paged back from the head.
    "a page that joins a reader's run kept across a gap to the head leaves nothing below it unread",
    101,
    [
      answer(),
      { t: "flood", n: 338 },
      { t: "flood", n: 541 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      answer(true),
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "older" },
      { t: "down", kept: 0 },
      { t: "time", ms: 16 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "prune", at: 0, max: 1 },
      { t: "older" },
      answer(true),
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: -10001 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
    ],
  ],
  [
    // Found at seed 143018 (as found): a read again of the reader's run overtaken by a second gap, then a press of newer.
    "a reader's run read again across a second gap is read again at once, before newer joins it to the head",
    0,
    [
      { t: "flood", n: 96 },
      answer(),
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "down", kept: 0 },
      answer(),
      { t: "time", ms: 71 },
      { t: "older" },
      { t: "flood", n: 101 },
      { t: "visit", n: 1 },
      answer(),
      answer(),
      answer(),
      { t: "restart", kept: 0 },
      { t: "time", ms: 47 },
      { t: "arrive", part: 0 },
      { t: "arrive", part: 0 },
      answer(),
      { t: "down", kept: 0 },
      { t: "arrive", part: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      answer(),
      { t: "down", kept: 0 },
      { t: "delete", at: 0, near: false },
      { t: "fail", pick: 0 },
      answer(),
      answer(),
      { t: "time", ms: 80 },
    ],
  ],
  [
    // Found at seed 303034 (shrunk to 31 steps): the first message of the reader's window was deleted in an outage.
    "a reader whose window's first message was deleted keeps their place through the head after a gap",
    89,
    [
      { t: "switch" },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      answer(),
      { t: "fail", pick: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      answer(),
      { t: "flood", n: 238 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "fail", pick: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "older" },
      { t: "flood", n: 94 },
      { t: "flood", n: 559 },
      answer(),
      { t: "restart", kept: 0 },
      answer(),
      answer(),
      { t: "time", ms: 32 },
      { t: "delete", at: 0, near: false },
      { t: "stale", back: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "fail", pick: 0 },
      { t: "restart", kept: 0 },
      answer(true),
      answer(true),
      { t: "time", ms: 182 },
    ],
  ],
  [
    // Found at seed 312048 (as found): places a walk back by number passed, counted while its messages' events were on their way.
    "a daemon that pages by number, read down after a walk back with events on their way, skips nothing",
    0,
    [
      { t: "flood", n: 399 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
      { t: "flood", n: 1121 },
      answer(),
      answer(),
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "restart", kept: 0 },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "time", ms: 42 },
      answer(),
      { t: "up" },
      answer(),
      { t: "stale", back: 0 },
      { t: "older" },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      { t: "older" },
      { t: "flood", n: 364 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0 },
      answer(),
      { t: "flood", n: 285 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      answer(true),
      answer(),
    ],
    { numbered: true, transit: true },
  ],
  [
    // Found at seed 213019 (shrunk to 9 steps): a walk back by number from the head left no place in the pages it passed.
    "a daemon that pages by number, read down after the account was cleared and a walk back, moves at every press",
    0,
    [
      { t: "flood", n: 1060 },
      answer(),
      answer(true),
      { t: "switch" },
      wait(229),
      wait(131),
      { t: "flood", n: 1008 },
      wait(252),
      { t: "flood", n: 1172 },
    ],
    { numbered: true },
  ],
  [
    // Found at seed 602000: the daemon back as a new account instance, whose head made before a flood was pushed
    // to the stream after a restart lost the flood, and counted from then.
    "a pushed head of another account instance closes no gap",
    0,
    [
      answer(),
      { t: "reborn" },
      { t: "flood", n: 50 },
      { t: "restart", kept: 0, retained: true },
      { t: "flood", n: 98 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0 },
    ],
    { transit: true },
  ],
  [
    // Found at seed 604000: a delete made by the new account instance during an outage, and the head from before it
    // pushed to the new stream.
    "a message deleted by a new account instance during an outage stays deleted",
    0,
    [
      answer(),
      { t: "down", kept: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "reborn" },
      { t: "delete", at: 0, near: false },
      { t: "up", retained: true },
      { t: "flood", n: 1001 },
    ],
  ],
  [
    // A head read queued behind a load whose read never answers, then the account cleared: the queue is the old
    // account state's, and a gap after the switch still reads the head.
    "a gap after an account switch reads the head while a read of the old account never answers",
    0,
    [
      ...OPENED,
      { t: "restart" },
      wait(),
      { t: "restart" },
      wait(),
      { t: "hang", pick: 0.99, thenSwitch: true },
      wait(),
      ...OPENED,
      ...OPENED,
      wait(500),
      { t: "restart" },
      wait(),
      { t: "send", n: 3, sender: 0, lateMs: 0 },
    ],
  ],
  [
    // Found by the suite once reads of an old account state could stay unanswered: the read's ask, queued before
    // the switch, came into the new account state's model, which then waited for it for good.
    "a read asked just before an account switch leaves nothing for the new account's model to wait for",
    0,
    [answer(), { t: "hang", pick: 0, thenSwitch: true }],
  ],
  [
    // Found at seed 610004: the daemon back as a new account instance before the room's first reads answered.
    "a room opened as the daemon comes back as a new account instance shows what came meanwhile",
    0,
    [
      { t: "reborn" },
      answer(true),
      { t: "flood", n: 50 },
      answer(true),
      { t: "flood", n: 93 },
      { t: "send", n: 5, sender: 0, lateMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0 },
    ],
  ],
  [
    // The walk back's head holds messages whose events are still on their way: they are no new messages, and the
    // numbered places the walk passed stay where they are.
    "a daemon that pages by number, walked back from the head while its newest messages' events are on their way",
    100,
    [
      ...OPENED,
      ...Array.from({ length: 5 }, (): Step[] => [
        { t: "flood", n: 500 },
        { t: "arrive", part: 0.999 },
        wait(300),
      ]).flat(),
      { t: "flood", n: 150 },
      { t: "deep", n: 14 },
      { t: "arrive", part: 0.999 },
      wait(300),
      // Read down from the places the walk passed.
      ...Array.from({ length: 25 }, (): Step[] => [
        { t: "newer" },
        ...Array.from({ length: 11 }, (): Step[] => [answer(), wait(5)]).flat(),
      ]).flat(),
    ],
    { numbered: true, transit: true },
  ],
  [
    // The head shown, all of it deleted at once, then a message and a later one stamped 5 ms before it: what lies
    // below the deleted head is read, and the late one stays.
    "a room whose shown head was deleted whole is read on below it, late messages kept",
    150,
    [
      ...OPENED,
      { t: "burst", n: 100, newest: true, at: 0 },
      wait(300),
      { t: "send", n: 2, sender: 0, lateMs: 15 },
      wait(300),
      { t: "older" },
      wait(),
      answer(),
      wait(),
    ],
  ],
  [
    // Found at seeds 621003, 625004 and 625005: edits of the old account instance waiting across the fresh start
    // for the new one, their sequences outranking the new instance's copies.
    "an edit waiting when the daemon comes back as a new account instance gives way to the new instance's copy",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "reborn" },
      { t: "edit", at: 0, near: false, empty: false },
    ],
  ],
  [
    // Found at seed 631004 (fails on the code before too): a reader's window is discarded when the daemon's new
    // account instance starts the room over; what matters is that the room is then reached whole.
    "a reader's room started over for a new account instance by a burst of its deletes is reached whole",
    0,
    [
      { t: "flood", n: 101 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "head" },
      wait(68),
      { t: "edit", at: 0, near: false, empty: false },
      { t: "send", n: 4, sender: 0, lateMs: 0 },
      { t: "newer" },
      { t: "older" },
      { t: "flood", n: 1001 },
      answer(),
      answer(),
      { t: "visit", n: 1 },
      { t: "reborn" },
      { t: "burst", n: 100, newest: false, at: 0 },
    ],
  ],
];

describe("what the user can reach of a room", () => {
  it.each(FOUND)("%s", async (_name, seeded, steps, opts) => {
    reachesTruth(await history(seeded, steps, opts));
  });

  it(
    "is every message the daemon holds, in order, as it stands, after any history",
    async () => {
      await fc.assert(
        fc.asyncProperty(
          seededArb,
          fc.array(stepArb, { maxLength: STEPS, size: "max" }),
          transit,
          async (seeded, steps, transit) => {
            reachesTruth(await history(seeded, steps, { transit }));
          },
        ),
        { numRuns: RUNS, seed: SEED, endOnFailure: false },
      );
    },
    TIMEOUT,
  );

  it(
    "is every message of a daemon that pages by number, after any history without deletes",
    async () => {
      await fc.assert(
        fc.asyncProperty(
          seededArb,
          fc.array(numberedStepArb, { maxLength: STEPS, size: "max" }),
          transit,
          async (seeded, steps, transit) => {
            reachesTruth(await history(seeded, steps, { transit, numbered: true }));
          },
        ),
        { numRuns: Math.max(1, Math.round(RUNS / 4)), seed: SEED, endOnFailure: false },
      );
    },
    TIMEOUT,
  );
});
