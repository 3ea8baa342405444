// What the user can reach of a room, against a plain model of the daemon's
// room, over generated histories: sends from several senders (a few ms out of
// time order), late and duplicate messages, edits and deletes anywhere, the
// user's own sends, heads pushed by the daemon, stalls that end in a cut
// backlog, outages of the stream, restarts, stale and repeated pushed heads,
// deletes of everything below a point, the window's first message deleted
// while each read of a press is on its way, failing reads, a hundred other rooms
// visited, the account cleared, and every read answered in any order among
// the events (early or late). Events come on the stream, each read's answer on
// its own connection: an answer may reach the page before events the daemon
// sent before it. The inputs go through the real event intake and the real
// loaders. Meanwhile a room holds a bounded part of itself, a reader on older
// pages keeps their place, and each press of older or newer keeps its promise
// as it ends (the stream whole meanwhile). Afterwards paging back to the first message
// and forward to the newest must end, showing every message the daemon holds,
// in order, as it now stands, none twice and nothing else.
//
// The same of a daemon that numbers its pages: roomTruthNumbered.test.ts.

import { afterEach, beforeEach, describe, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import {
  history,
  reachesTruth,
  stepArb,
  TRUTH_TIMEOUT,
  truthAfterAnyHistory,
  truthNearFound,
  type Options,
  type Step,
} from "../../test/roomHistory";
import forwardThroughClosePlaces from "../../test/histories/forward-through-close-places.json";
import newestDeletedWithTheirPlace from "../../test/histories/newest-deleted-with-their-place.json";
import newestDeletedInAnOutage from "../../test/histories/newest-deleted-in-an-outage.json";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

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
    // A delete above a reader 22 pages deep: the page numbered below their run moved one up, and the
    // message just below the run lay on the page before.
    "a daemon that pages by number: a reader 2,200 back reaches every message after one at the head is deleted",
    2500,
    [...OPENED, ...pagesBack(22), { t: "delete", at: 0, near: true }, wait(300)],
    { numbered: true },
  ],
  [
    // The page read below the run reflects three deletes at the head whose events have not come: it starts
    // three lower than its number said, and what lies between is read once the deletes are taken.
    "a daemon that pages by number: a page that overtakes the deletes above it leaves no hole below the head",
    2500,
    [
      ...OPENED,
      ...pagesBack(5),
      ...Array.from({ length: 3 }, (): Step => ({ t: "delete", at: 0, near: true })),
      { t: "older" },
      wait(),
      answer(),
      wait(),
      { t: "arrive", part: 0.999 },
      wait(300),
    ],
    { numbered: true, transit: true },
  ],
  [
    // Two head reads asked about the restart: the first answers late, past a flood the stream missed while
    // down; the other with what the daemon held when it was asked, before the flood.
    "a head asked before another was answered, and answered after it, leaves no hole below the head",
    2000,
    [
      { t: "switch" },
      { t: "deep", n: 2 },
      { t: "restart", kept: 0, retained: false },
      { t: "down", kept: 0 },
      wait(68),
      { t: "arrive", part: 0 },
      { t: "stale", back: 0 },
      { t: "flood", n: 1001 },
      answer(),
      answer(true),
      { t: "deep", n: 2 },
    ],
    { numbered: true },
  ],
  [
    // The reader has paged back to the room's first message; their own send, answered after its event, carries
    // the page's clock, a day and more before the room's first message.
    "the user's own send stamped before the reader's run by the page's clock shows only where the daemon has it",
    151,
    [
      { t: "flood", n: 54 },
      answer(),
      answer(true),
      { t: "flood", n: 1105 },
      { t: "send", n: 4, sender: 2, lateMs: 6, tie: true },
      { t: "send", n: 4, sender: 1, lateMs: 4, tie: false },
      { t: "deep", n: 11 },
      { t: "send", n: 4, sender: 2, lateMs: 67, tie: true },
      { t: "flood", n: 674 },
      { t: "send", n: 5, sender: 1, lateMs: 2, tie: false },
      { t: "own", echoFirst: false, pageSkewMs: -124755459 },
    ],
  ],
  [
    // The core's cached head, asked as the room opened, answers after the daemon came back as a new account
    // instance: of the old one, it must not start over the model of what the stream brought since (a delete).
    "a message deleted after a new account instance began stays deleted when the old one's cached head answers late",
    0,
    [
      { t: "reborn" },
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: false },
      { t: "delete", at: 0, near: false },
      answer(true),
      answer(),
      { t: "dup", back: 0 },
      { t: "flood", n: 69 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 3, sender: 0, lateMs: 0, tie: false },
      { t: "up", retained: false },
      { t: "edit", at: 0, near: false, empty: false },
      answer(),
      { t: "newer" },
      { t: "burst", n: 100, newest: false, at: 0 },
    ],
  ],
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
    // The user's own send, stamped by the page's clock after messages the daemon put before it, ends the run at
    // the head; a head far above leaves that run behind, and a place read below the head lies inside it.
    "a run left behind by the head keeps no own send stamped after messages it lacks",
    0,
    [
      answer(),
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: false },
      { t: "down", kept: 0 },
      { t: "delete", at: 0, near: false },
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: 23 },
      { t: "flood", n: 602 },
      { t: "prune", at: 0, max: 1 },
      { t: "delete", at: 0, near: false },
      { t: "deep", n: 3 },
      { t: "delete", at: 0, near: false },
      { t: "deep", n: 17 },
    ],
    { numbered: true },
  ],
  [
    // The room left for another: its window alone stays, and the message sent meanwhile is left out. Shown
    // again, its head read is asked before the user's own send and answered after it.
    "a message no run could take while a head read was on its way is read with the next head",
    0,
    [
      { t: "flood", n: 402 },
      { t: "send", n: 5, sender: 0, lateMs: 0, tie: false },
      { t: "flood", n: 202 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: false },
      { t: "delete", at: 0, near: false },
      answer(),
      answer(),
      { t: "deep", n: 24 },
      { t: "flood", n: 389 },
      { t: "visit", n: 1 },
      answer(),
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      answer(true),
    ],
    { numbered: true },
  ],
  [
    // Two channels: a walk's page read before a delete answers after a page that shows the message gone, and
    // its place would come back inside the run proven whole there.
    "a place a walk gave of a message a later read showed deleted does not come back inside the run",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "deep", n: 2 },
      { t: "reborn" },
      { t: "flood", n: 200 },
      wait(59),
      { t: "deep", n: 15 },
      { t: "restart", kept: 0, retained: false },
      { t: "older" },
      { t: "down", kept: 0 },
      answer(),
      { t: "fail", pick: 0 },
      answer(),
      wait(41),
      wait(7),
      { t: "arrive", part: 0 },
      { t: "newer" },
      { t: "delete", at: 0, near: false, zone: "above" },
      answer(true),
    ],
    { transit: true },
  ],
  [
    // Two channels: the head is read after a flood and the delete of its newest hundred, whose events come after
    // it. Counted as arrivals, they send the first press of older one page past the room's end, where an empty
    // last page must not end the room above the message just below the head.
    "an empty page past the end that a number grown by arrivals gone reads does not end the room",
    0,
    [
      { t: "flood", n: 197 },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "burst", n: 100, newest: true, at: 0 },
      answer(),
      answer(),
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader 19 pages back in a room of 2,000: the next message cuts the run above the window. Two the
    // daemon stamped 31 ms back follow, one of them before the message named just above the run; the head
    // read when the reader comes back down lacks it.
    "a message stamped between a run cut above a deep reader and the message named above it is reached",
    2000,
    [
      answer(),
      answer(),
      { t: "visit", n: 1 },
      { t: "deep", n: 19 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      { t: "send", n: 2, sender: 0, lateMs: 31, tie: false },
      { t: "flood", n: 95 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
    ],
  ],
  [
    // Two channels: a room of 94 and the user's sends, all but the first two deleted; the head read after the
    // deletes comes before their events, so the place kept of m-000002 from the head before must count them.
    "a place kept from before deletes a later head already reflects is lowered by each as it comes",
    94,
    [
      answer(),
      { t: "send", n: 6, sender: 0, lateMs: 0, tie: false },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      answer(),
      { t: "visit", n: 1 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "burst", n: 100, newest: false, at: 0.0196078431372549 },
      { t: "deep", n: 2 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The user's own send into a room that looked empty, the stream down; a flood, the send deleted, and the
    // head: the run of the composer's copy alone, stamped inside the head's span, must not stay the newest.
    "a head read after an own send into a room that looked empty is the newest, the send's copy gone with it",
    0,
    [
      { t: "deep", n: 2 },
      { t: "down", kept: 0 },
      { t: "own", echoFirst: false, pageSkewMs: 11 },
      { t: "flood", n: 99 },
      { t: "open" },
      answer(),
      { t: "edit", at: 0, near: false, empty: false },
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: false },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "deep", n: 21 },
      wait(66),
      { t: "head" },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "delete", at: 0, near: false },
      answer(),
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
  [
    // A reader back in a room of 3,000 leaves it and comes back: a room on no screen keeps of its ladder only
    // the place just above the window, so paging forward past it walks down from the head's, 1,100 messages
    // above, and one press of newer reads a catch-up's pages without reaching the window.
    "a room come back to is paged forward past the places it let go, from the place above them",
    2000,
    [
      { t: "flood", n: 50 },
      { t: "flood", n: 1176 },
      { t: "restart", kept: 0, retained: false },
      { t: "send", n: 3, sender: 0, lateMs: 0, tie: false },
      { t: "switch" },
      { t: "send", n: 6, sender: 0, lateMs: 0, tie: false },
      { t: "time", ms: 17 },
      // The first event on its way.
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "older" },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "burst", n: 134, newest: false, at: 0 },
      { t: "older" },
      { t: "deep", n: 30 },
      { t: "visit", n: 1 },
      { t: "delete", at: 0, near: false },
    ],
    { numbered: true, transit: true },
  ],
  [
    // Two channels: the reader's oldest message is deleted, and a head read made after the delete is taken
    // before its event. The head says nothing of where the delete lay; the page below the reader's place,
    // one past the room's end now, must not be taken as its end while the delete has not lowered the place.
    "an empty page past the end that only a head read's sequence seems to count does not end the room",
    0,
    [
      { t: "flood", n: 194 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      { t: "restart", kept: 0, retained: false },
      { t: "open" },
      answer(),
      { t: "send", n: 5, sender: 0, lateMs: 0, tie: false },
      wait(76),
      { t: "edit", at: 0, near: true, empty: false },
      { t: "deep", n: 30 },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "deep", n: 14 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader 24 pages back in a room of 2,000 when 501 more come, and back in the room: a head read is
    // asked. Two messages follow while it is on its way, the second stamped 29 ms back, between the
    // reader's newest and the message named above it; the head, made before them, is taken after.
    "a head asked before a late-stamped message no run could take does not join over it",
    2000,
    [
      { t: "deep", n: 2 },
      wait(22),
      { t: "up", retained: false },
      { t: "deep", n: 22 },
      { t: "flood", n: 501 },
      { t: "visit", n: 1 },
      answer(),
      { t: "send", n: 2, sender: 0, lateMs: 29, tie: false },
      answer(true),
      { t: "flood", n: 50 },
      wait(91),
    ],
    { numbered: true, transit: false },
  ],
  [
    // Two channels: a room of 1,001 read down and left; back in it, 97 more come while no run is at the
    // head and a read is on its way, and the stream brings one of the user's sends a second time.
    "a message no run could take that the stream brings again stays kept for the read asked before it",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "down", kept: 0 },
      answer(),
      answer(),
      { t: "up", retained: false },
      { t: "visit", n: 1 },
      { t: "flood", n: 97 },
      { t: "hang", pick: 0, thenSwitch: false },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "dup", back: 0 },
      { t: "deep", n: 12 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A room of some 1,000, the reader 29 pages back, the room left and come back to: the last press of
    // newer sets off a read of the reader's part again, nine pages, still on its way when the walk ends.
    "a read the last press set off, still on its way when the walk ends, is answered",
    0,
    [
      { t: "flood", n: 399 },
      { t: "flood", n: 384 },
      { t: "send", n: 3, sender: 0, lateMs: 0, tie: false },
      { t: "flood", n: 210 },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "deep", n: 12 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "deep", n: 17 },
      { t: "down", kept: 0 },
      { t: "up", retained: false },
      answer(),
      answer(),
      { t: "burst", n: 100, newest: false, at: 0.8011988011988012 },
    ],
    { numbered: true, transit: false },
  ],
  [
    // The same room with five sends and 52 more: a press of newer reads the head and a page while the
    // reader's part is read again in the background, eleven pages, which the press did not ask.
    "a press of newer counts its own reads, not the reader's part read again beside it",
    0,
    [
      { t: "flood", n: 442 },
      { t: "flood", n: 384 },
      { t: "send", n: 3, sender: 0, lateMs: 0, tie: false },
      { t: "flood", n: 210 },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "deep", n: 12 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "deep", n: 17 },
      { t: "down", kept: 0 },
      { t: "send", n: 5, sender: 0, lateMs: 0, tie: false },
      { t: "flood", n: 52 },
      { t: "up", retained: false },
      answer(),
      answer(),
      { t: "burst", n: 100, newest: false, at: 0.8192552225249773 },
    ],
    { numbered: true, transit: false },
  ],
  [
    // The stream down from the start, a room of 1,000 filled meanwhile, the reader 31 pages back, the
    // first message deleted in the gap; back up, 100 deletes around the reader's place take every place
    // known above the reader's part with them, while it is being read again from the first of them.
    "the reader's part kept across a gap is read again once every place above it is deleted",
    0,
    [
      { t: "down", kept: 0 },
      { t: "flood", n: 402 },
      { t: "flood", n: 384 },
      { t: "flood", n: 210 },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "deep", n: 14 },
      { t: "own", echoFirst: false, pageSkewMs: 0 },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "deep", n: 17 },
      { t: "delete", at: 0, near: false },
      { t: "up", retained: false },
      answer(),
      answer(),
      { t: "burst", n: 100, newest: false, at: 0.801 },
    ],
    { numbered: true, transit: false },
  ],
  [
    // After the account is cleared, the head and the user's send, stamped a day ahead by the page's
    // clock; every message of the head deleted, then hundreds of new ones before the send's own event,
    // while a page below the send is on its way.
    "new messages join the run at the head that holds only the user's send, stamped ahead",
    638,
    [
      answer(true),
      { t: "visit", n: 1 },
      { t: "stall", ms: 2480 },
      { t: "deep", n: 11 },
      { t: "switch" },
      answer(true),
      { t: "burst", n: 181, newest: true, at: 0 },
      { t: "flood", n: 692 },
      { t: "own", echoFirst: false, pageSkewMs: 86_400_000 },
      answer(true),
    ],
    { transit: true },
  ],
  [
    // A reader deep in a room flooded meanwhile; a head pushed while messages came that no run could take,
    // so a head asked since is awaited; then sends, every other one stamped 104 ms late, inside that head.
    "a message stamped inside the head taken while another is awaited is in it",
    2,
    [
      { t: "flood", n: 578 },
      answer(true),
      { t: "flood", n: 668 },
      answer(true),
      { t: "flood", n: 1178 },
      { t: "deep", n: 15 },
      { t: "deep", n: 5 },
      { t: "older" },
      { t: "edit", at: 0, near: true, empty: false, zone: "below" },
      { t: "flood", n: 484 },
      { t: "head" },
      { t: "send", n: 6, sender: 0, lateMs: 104, tie: false },
      { t: "time", ms: 94 },
      { t: "time", ms: 191 },
    ],
    { transit: false },
  ],
  [
    // After the account is cleared, the head, three sends and the user's own, stamped a day behind by the
    // page's clock; the oldest 50 deleted while their events and the sends' are still on their way.
    "a message above the user's send stamped a day behind goes into the run, not below it",
    42,
    [
      { t: "switch" },
      answer(true),
      { t: "send", n: 3, sender: 0, lateMs: 6, tie: true },
      { t: "own", echoFirst: false, pageSkewMs: -86_400_000 },
      answer(),
      { t: "burst", n: 50, newest: false, at: 0 },
      answer(),
      { t: "arrive", part: 0.001 },
      { t: "arrive", part: 0.001 },
      { t: "time", ms: 66 },
    ],
    { transit: true },
  ],
  [
    // A reader deep in a room by number; a message no run could take is left out for a read on its way;
    // the daemon's account instance changes twice, and the core's cached head, shown meanwhile, holds it.
    "the core's cached head shown after another account instance may hold a message left out",
    4777,
    [
      { t: "burst", n: 1, newest: false, at: 0.003 },
      { t: "fail", pick: 0 },
      { t: "stale", back: 0 },
      { t: "flood", n: 174 },
      { t: "deep", n: 23 },
      { t: "older" },
      { t: "edit", at: 0, near: true, empty: true },
      { t: "time", ms: 149 },
      { t: "time", ms: 118 },
      { t: "edit", at: 0, near: false, empty: false, zone: "below" },
      answer(),
      { t: "reborn" },
      { t: "edit", at: 0, near: true, empty: true },
      { t: "time", ms: 66 },
      answer(true),
      { t: "reborn" },
    ],
    { numbered: true, transit: false },
  ],
  [
    // The user's send while the stream is down, its event and its delete lost; the composer's copy comes after
    // the head read for the gap was asked, which answers without it: the copy must not stay at the newest.
    "a deleted own send whose event and delete an outage lost leaves the window once a head read since answers",
    20,
    [
      ...OPENED,
      { t: "down" },
      { t: "own", echoFirst: false, pageSkewMs: 0, later: true },
      { t: "delete", at: 0, near: true },
      { t: "up" },
      wait(),
      answer(),
      wait(),
      { t: "sent" },
      wait(),
      answer(),
      wait(300),
    ],
  ],
  [
    // A reader 21 pages back in a room by number; the daemon restarts, its last head pushed again; a flood;
    // pressing older, the reader's run and the run at the head join by a catch-up page between them.
    "two runs joined by a page between them keep the lower one's cut",
    4592,
    [
      answer(true),
      { t: "time", ms: 140 },
      { t: "time", ms: 276 },
      { t: "deep", n: 21 },
      { t: "restart", kept: 0.999, retained: true },
      answer(true),
      { t: "flood", n: 263 },
      answer(),
      { t: "time", ms: 172 },
      answer(),
      { t: "older" },
      { t: "edit", at: 0, near: false, empty: false, zone: "below" },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The head read, then every message of it deleted but the user's send; two new messages stamped alike
    // come, the second sorting first: it lies above where the run began, though below the run's oldest.
    "a message stamped below the run's oldest but above where deletes left it beginning is the run's",
    0,
    [
      { t: "flood", n: 101 },
      answer(),
      { t: "burst", n: 100, newest: true, at: 0 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: true },
      answer(true),
      { t: "own", echoFirst: false, pageSkewMs: 0 },
    ],
    { transit: true },
  ],
  [
    // A room of two; the first deleted; a later send stamped 31 ms behind lies below where the run began,
    // and the run, reaching the room's first message, takes it.
    "a run that reaches the room's first message takes a late one below where deletes left it beginning",
    0,
    [
      answer(),
      answer(),
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      { t: "delete", at: 0, near: false },
      { t: "send", n: 2, sender: 0, lateMs: 31, tie: false },
    ],
  ],
  [
    // The user's send, the room's first message: its event comes first, and a flood pushes its copy out of what
    // the run at the head keeps; the composer's copy comes only then, its daemon copy held nowhere and no delete.
    "the composer's copy of an own send whose event came first and went past the bounds shows only where the daemon has it",
    0,
    [
      { t: "own", echoFirst: false, pageSkewMs: 0, later: true },
      { t: "flood", n: 693 },
      { t: "burst", n: 100, newest: true, at: 0 },
      { t: "deep", n: 2 },
      { t: "send", n: 3, sender: 0, lateMs: 0, tie: false },
      { t: "arrive", part: 0.9987452948557091 },
    ],
    { transit: true },
  ],
  [
    // A numbered place counting from before a gap, a message above it deleted in the gap, and then the
    // daemon started again as another account instance: its sequence starts over, the place's count does not.
    "a numbered place from before a gap claims no more than it proves across a new account instance",
    2000,
    [
      { t: "deep", n: 4 },
      { t: "deep", n: 25 },
      { t: "head" },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "reborn" },
      { t: "time", ms: 82 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader pages deep in a run that reaches the head, a few sends come live above its last page read; a flood
    // of 1,001 breaks the stream. Read again from the place just above the window, not from above what the run
    // held, the part kept on screen left eleven pages with no place between it and the head's: a press of newer
    // reads ten.
    "a press of newer after a flood past a reader a few pages deep shows newer messages",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "flood", n: 50 },
      { t: "flood", n: 445 },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      { t: "send", n: 2, sender: 0, lateMs: 0, tie: false },
      answer(),
      answer(),
      { t: "older" },
      { t: "send", n: 5, sender: 0, lateMs: 0, tie: false },
      { t: "sent" },
      { t: "arrive", part: 0 },
      { t: "send", n: 6, sender: 0, lateMs: 0, tie: false },
      { t: "deep", n: 14 },
      { t: "deep", n: 5 },
      { t: "flood", n: 1001 },
    ],
    { transit: false },
  ],
  [
    // The whole window deleted with the room's first, none of it heard: the newest page now holds only
    // messages below the window's first. The deletes the stream has not brought counted, no message was
    // proven left above that page's start (fewer than none, taken as a shortfall): the page was refused and
    // every read of the press asked another.
    "a daemon that pages by number: a press of older moves while the whole window is deleted unheard",
    2000,
    [
      answer(),
      answer(),
      { t: "delete", at: 0, near: false },
      { t: "burst", n: 100, newest: true, at: 0 },
      wait(79),
      { t: "crumble", n: 1 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader at the room's only message, a flood of 1,001 on its way, the room visited: the presses of
    // older the suite made with nothing older went on from the head when it came (no button offers them).
    "a daemon that pages by number: presses of older at the room's first while a flood is on its way",
    0,
    [
      answer(),
      { t: "crumble", n: 1 },
      { t: "flood", n: 1001 },
      { t: "arrive", part: 5e-324 },
      { t: "visit", n: 1 },
      { t: "deep", n: 28 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A numbered head run one message longer than the page that joined below it proved deep: its copies
    // counted (as of what the stream had brought, nothing) stood in for that page's exact depth (as of three
    // deletes later), and every page just below it was then too deep by the three unheard deletes.
    "a daemon that pages by number: a press of older goes on below a page read after deletes the stream has not brought",
    0,
    [
      { t: "flood", n: 1001 },
      { t: "deep", n: 19 },
      { t: "delete", at: 0, near: true },
      { t: "head" },
      { t: "newer" },
      { t: "arrive", part: 0 },
      { t: "crumble", n: 1 },
      { t: "delete", at: 0, near: false },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "deep", n: 8 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader nine pages back in a room of 3,104 by number presses older; the page is read at once, then
    // the message just below the window (on that page) and the window's first two are deleted, the first
    // delete's event coming before the page's answer. The answer, older than a change taken, was refused;
    // the place, above the deleted message, stayed where it was, so the press asked no other read and
    // showed nothing. Three deletes in another room then move the account's one sequence on.
    "a daemon that pages by number: presses of older move after deletes in and below the window overtake a page",
    3104,
    [
      ...OPENED,
      ...pagesBack(8),
      { t: "older" },
      wait(),
      { t: "delete", at: 0, near: false, zone: "below" },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "arrive", part: Number.MIN_VALUE },
      wait(),
      answer(true),
      wait(),
      ...pagesBack(2),
      { t: "elsewhere", n: 3 },
      { t: "arrive", part: 0.999 },
      ...pagesBack(1),
    ],
    { numbered: true, transit: true },
  ],
  [
    // The head's seven pages held, the window's first and the newest 100 deleted, none of it heard. The
    // pages below the run's place hold only older messages; the place, 101 unheard changes old, said the
    // second of them lay deeper than where it starts, and the read looked twice as deep, then halfway, never
    // at the page holding the run's edge. The unheard changes were deletes above it.
    "a daemon that pages by number: a press of older moves when the page below lies higher by the deletes not yet heard",
    2005,
    [
      // The first reads answered as they are asked: the head and six pages below it.
      { t: "deep", n: 36 },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "burst", n: 100, newest: true, at: 0 },
      { t: "crumble", n: 1 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader 14 pages back in a room of 10,315; 2,014 come live above them, the room is visited and keeps
    // its window alone. Paging forward past the places it kept, the nearest place above is the head's, over
    // 2,000 messages up: a press reads a catch-up's ten pages down from there, and the next goes on from
    // where that reached, until they meet the window (every message reached, in order).
    "a room come back to is paged forward through a catch-up of more than ten pages",
    9993,
    [
      answer(true),
      { t: "send", n: 6, sender: 0, lateMs: 94, tie: true },
      { t: "flood", n: 316 },
      { t: "deep", n: 14 },
      answer(),
      wait(89),
      { t: "flood", n: 1005 },
      wait(3),
      { t: "flood", n: 1009 },
      { t: "visit", n: 3 },
      { t: "delete", at: 0, near: true, zone: "above" },
    ],
  ],
  [
    // The reader at the head of 1,593 as the page starts; 1,282 come while the stream is down. The head read
    // again on reconnecting answers as the reader presses older, and is taken before the press's first read
    // is asked: the reader, at the newest, went up to it, and the press read down from there to end 80
    // messages newer than the window it was pressed at. A press takes the reader off the newest where the
    // window began when they pressed.
    "a press of older made as a new head comes shows messages older than the window it was pressed at",
    1593,
    [
      // Kept: the least there is, the head alone.
      { t: "restart", kept: Number.MIN_VALUE, retained: true },
      answer(),
      { t: "flood", n: 656 },
      answer(true),
      { t: "flood", n: 626 },
      wait(194),
      answer(true),
      answer(),
      { t: "deep", n: 8 },
    ],
    { transit: true },
  ],
  [
    // A reader at the head of 2,005 by number, a flood of 1,296 on its way, the room opened again. The first
    // press's page lies all above the run; the new head then came, and the reader, following the newest,
    // went up to it: the press read down from there and ended 1,300 messages newer than it began.
    "a daemon that pages by number: a press of older keeps the reader back when a new head comes during it",
    2005,
    [...OPENED, { t: "flood", n: 1296 }, { t: "open" }, { t: "deep", n: 8 }],
    { numbered: true, transit: true },
  ],
  [
    // The same with the new head read before the press begins, its answer taken just after the press's
    // first read is asked: the reader went up to it before that read's answer came.
    "a daemon that pages by number: a press of older keeps the reader back when a new head comes as it begins",
    85,
    [
      { t: "flood", n: 84 },
      // The first reads answered as they are asked.
      { t: "deep", n: 18 },
      { t: "flood", n: 1300 },
      { t: "visit", n: 1 },
      answer(),
      { t: "deep", n: 7 },
      wait(169),
    ],
    { numbered: true, transit: true },
  ],
  [
    // A room of 130 by number. The head is read again while the stream has brought the account's changes up
    // to 2; the head counts to 11, among them the delete of the reader's oldest, still on its way. The press
    // asked for the page below where the copies held put that message, as if they were current to the
    // head's 11: the page, which the stream's 2 could not prove went on from the run, was refused 13 times.
    // The next read is chosen by what the stream has brought, as the page is judged.
    "a daemon that pages by number: a press of older after a head that counts changes the stream has not brought moves",
    130,
    [
      { t: "crumble", n: 11 },
      { t: "switch" },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: false, zone: "above" },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: false, zone: "inside" },
      { t: "head" },
      { t: "older" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "resend", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: true, zone: "above" },
      { t: "elsewhere", n: 3 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: false, zone: "inside" },
      { t: "own", echoFirst: true, pageSkewMs: -123929261, later: false },
      { t: "newer" },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "time", ms: 16 },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: false, zone: "inside" },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "prune", at: Number.MIN_VALUE, max: 419 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "own", echoFirst: false, pageSkewMs: -35536828, later: false },
      { t: "deep", n: 13 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A numbered room of 1,596 read back to its first message; 939 come live, most of them while a read
    // hangs, and the head is read again: the run at the head holds its newest 1,000, its place proven 1,000
    // deep and guessed 1,050. Paging forward, the gap below it was taken for 51 messages by the guess, though
    // it held 100: the page read below the head's run stopped short of the reader's, joined the head's run,
    // and its bound let it go again, twelve times a press.
    "a daemon that pages by number: a press of newer fills the gap below the head's run from where that is proven",
    1596,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "hang", pick: 0.999, thenSwitch: false },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "deep", n: 25 },
      { t: "deep", n: 25 },
      { t: "head" },
      { t: "flood", n: 487 },
      { t: "arrive", part: 0.999 },
      { t: "flood", n: 333 },
      { t: "time", ms: 239 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 119 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A numbered room of 3,902 whose first read hangs; the head's run holds its newest 100 and 1,904 come
    // live, and the head is read again: the run joined with it keeps its place as of before the arrivals, but
    // took the head's guess, which counts them already. The arrivals were counted twice, the first page
    // asked twice as deep as the run's oldest, and the press ended in halving down toward it.
    "a daemon that pages by number: a press of older after a head joined to a run that new messages grew asks where its oldest lies",
    3902,
    [
      { t: "stall", ms: 3036 },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "head" },
      { t: "flood", n: 108 },
      { t: "flood", n: 1180 },
      { t: "flood", n: 616 },
      { t: "deep", n: 20 },
    ],
    { numbered: true },
  ],
  [
    // A numbered room of 129, read to its first message while the head's run holds newer ones; a message that
    // came live between the two waits below the head's run, and goes unheard. The catch-up that reaches the
    // room's first, below where it lay, joins the head's run, which kept that copy below a run that ends the room.
    "a daemon that pages by number: a catch-up that reaches the room's first drops what waited below the run it joins",
    129,
    [
      { t: "deep", n: 21 },
      { t: "send", n: 1, sender: 1, lateMs: 3, tie: false },
      { t: "time", ms: 183 },
      { t: "arrive", part: 4.431792017801945e-16 },
      { t: "flood", n: 222 },
      { t: "arrive", part: 3.79493037471394e-214 },
      { t: "delete", at: 7.253743326906661e-71, near: true, zone: "inside" },
      { t: "edit", at: 7.0092634800285e-265, near: true, empty: false, zone: "below" },
      { t: "resend", at: 1.2409737379462296e-182, near: false, zone: "above" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "edit", at: 2.4126518458771502e-290, near: true, empty: true, zone: "below" },
      { t: "older" },
      { t: "arrive", part: 8.745362140973454e-179 },
      { t: "edit", at: 1.8707269011882102e-146, near: false, empty: true, zone: "above" },
      { t: "answer", pick: 1.0415209216935977e-35, early: true },
      { t: "arrive", part: 1.1600552562946335e-188 },
      { t: "up", retained: false },
      { t: "elsewhere", n: 4 },
      { t: "delete", at: 2.4629073816998894e-263, near: false, zone: "inside" },
      { t: "flood", n: 284 },
      { t: "edit", at: 5.474644104273063e-297, near: true, empty: false, zone: "inside" },
      { t: "arrive", part: 9.330665214465327e-197 },
      { t: "older" },
      { t: "older" },
      { t: "newer" },
      { t: "flood", n: 699 },
      { t: "open" },
      { t: "delete", at: 1.3963785884074991e-272, near: true, zone: "below" },
      { t: "stall", ms: 3909 },
      { t: "crumble", n: 4 },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "burst", n: 293, newest: false, at: Number.MIN_VALUE },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A room of 130 read back while more than a thousand come; its head read hangs, the reader visits two other
    // rooms and comes back. The room's open waited behind the read still on its way, so a press of newer read
    // the head ten times for a room the model still took to be on no screen, which keeps nothing above its window.
    "a press of newer in a room come back to while its head read hangs reads above the window",
    130,
    [
      { t: "flood", n: 453 },
      { t: "crumble", n: 3 },
      { t: "answer", pick: 1.061881798935738e-68, early: false },
      { t: "restart", kept: 1.567966269809816e-107, retained: true },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: false, zone: "inside" },
      { t: "flood", n: 126 },
      { t: "hang", pick: 3.8466157400875687e-70, thenSwitch: false },
      { t: "flood", n: 695 },
      { t: "head" },
      { t: "crumble", n: 14 },
      { t: "visit", n: 2 },
      { t: "newer" },
    ],
  ],
  [
    // A numbered room of 500, the reader 200 deep. The run's oldest is deleted and a press of older asks the page
    // below where it lay; a new message comes before the answer. The run, which holds every message from its oldest up,
    // proved its oldest one deeper by that message, though the daemon may have read the page before it came: the page,
    // one message short of the run, was joined across the message between.
    "a daemon that pages by number: a page asked below a run's oldest, deleted, is not joined by a message come after the ask",
    500,
    [
      { t: "older" },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: false, zone: "inside" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "head" },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: false, zone: "inside" },
      { t: "prune", at: Number.MIN_VALUE, max: 178 },
      { t: "open" },
      { t: "deep", n: 18 },
      { t: "delete", at: 3.58633e-5, near: false, zone: "inside" },
      { t: "older" },
      { t: "own", echoFirst: false, pageSkewMs: 28, later: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
    ],
    { numbered: true },
  ],
  [
    // A numbered room of 2,000 read back 25 pages. The run's oldest is deleted and the page read from where it lay
    // holds only messages above there: the place was then taken to lie one deeper than the page's oldest, as if the deleted
    // message still stood there, and the page below it was joined across the message between.
    "a daemon that pages by number: a page above where a deleted oldest lay proves no message below it",
    2000,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 581 },
      { t: "deep", n: 19 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "newer" },
      { t: "own", echoFirst: true, pageSkewMs: -15208418, later: true },
      { t: "older" },
      { t: "crumble", n: 12 },
    ],
    { numbered: true },
  ],
  [
    // An empty room flooded while the reader goes 19 pages back and 2 more, and flooded again: the place of the
    // reader's run counts from before a gap and misses the 1,124 messages that came in it. A press of newer read the
    // page below the run above one at a time toward the reader's run, the guess never moved by the pages that fell
    // short, and ran out of reads ten pages short.
    "a daemon that pages by number: a press of newer across a gap's uncounted flood doubles its step",
    0,
    [
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "flood", n: 1133 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 163 },
      { t: "deep", n: 19 },
      { t: "flood", n: 1124 },
      { t: "deep", n: 2 },
      { t: "flood", n: 522 },
      { t: "newer" },
    ],
    { numbered: true },
  ],
  [
    // A room of 1,260 read back while the stream was down and more came; deletes since the reader's place was
    // counted. Its guess moved up by every change since (any could have been a delete above it) put the page above
    // the reader's run at the head, which the run at the head already held: the press read the head eleven times.
    "a daemon that pages by number: a press of newer from a run kept across a gap reads below the run above, not the head again",
    0,
    [
      { t: "flood", n: 1049 },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 211 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "visit", n: 3 },
      { t: "deep", n: 18 },
      { t: "flood", n: 690 },
      { t: "burst", n: 297, newest: true, at: Number.MIN_VALUE },
      { t: "up", retained: true },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: false, zone: "above" },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "elsewhere", n: 5 },
      { t: "head" },
      { t: "older" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "newer" },
    ],
    { numbered: true },
  ],
  [
    // A room of 1,000 read to its first message while the stream is down, and 5,940 more come: the reader's run,
    // kept across the gap, was read again from where its place guessed, page 4, down the most pages a read again
    // takes, short of it by two; and again from there, each time: its copies, one edited in the gap, stayed as they were.
    "a daemon that pages by number: a run kept across a long gap is read again from below the run above",
    1000,
    [
      { t: "stale", back: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "open" },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "deep", n: 18 },
      { t: "flood", n: 339 },
      { t: "sent" },
      { t: "deep", n: 26 },
      { t: "flood", n: 1024 },
      { t: "flood", n: 1200 },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "flood", n: 1102 },
      { t: "flood", n: 1241 },
      { t: "flood", n: 1034 },
    ],
    { numbered: true },
  ],
  [
    // A reader at the newest of a room of 1,935 whose events are still on their way presses older five times. A head
    // read answered first took the view up to the head, above what had come, and the run the reader saw was trimmed
    // below their window's first: the press could not find it, so it went on from the head and walked down toward them.
    "a daemon that pages by number: a press of older at the newest goes on below its window though a head took the view up and trimmed it",
    0,
    [
      { t: "flood", n: 1003 },
      { t: "switch" },
      { t: "deep", n: 14 },
      { t: "flood", n: 694 },
      { t: "open" },
      { t: "flood", n: 238 },
      { t: "arrive", part: 0.999 },
      { t: "flood", n: 676 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: 0.999, early: false },
      { t: "deep", n: 5 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A numbered room of 150 whose events come late; the reader pages back as 1,700 more come, and the run's oldest is
    // deleted. The head page, read from where it lay, lacked the message held above there and was taken to prove no more
    // than the place already held: the same page was read again and again, thirteen reads for one press.
    "a daemon that pages by number: a page above where a deleted oldest lay, lacking the message above there, proves it deeper",
    150,
    [
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: true, zone: "above" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "older" },
      { t: "time", ms: 65 },
      { t: "flood", n: 170 },
      { t: "flood", n: 463 },
      { t: "crumble", n: 14 },
      { t: "flood", n: 1080 },
      { t: "deep", n: 4 },
      { t: "deep", n: 7 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A room begun by the user's own send and flooded: the run holds no place below, so a press of older walks down
    // from the head to it, and each walk's last page came after the next of the run's oldest was deleted. The page was
    // taken to go on from a message no longer the run's edge and dropped, and the press walked again: 24 reads.
    "a walk back to a run whose oldest go one by one meanwhile joins where they lay",
    0,
    [
      { t: "burst", n: 100, newest: true, at: Number.MIN_VALUE },
      { t: "deep", n: 2 },
      { t: "switch" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 225 },
      { t: "own", echoFirst: false, pageSkewMs: 28712952, later: false },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 556 },
      { t: "crumble", n: 16 },
    ],
    {},
  ],
  [
    // A reader at the newest of a room of 150 presses older as two floods come in one batch: the run the reader saw
    // grew past its bounds and was trimmed above their window's first, so the press went on a window below the newest
    // instead, nowhere near what they saw.
    "a daemon that pages by number: a press of older at the newest goes on below its window though a flood trimmed it meanwhile",
    150,
    [
      { t: "stall", ms: 3994 },
      { t: "delete", at: 0.999, near: true, zone: "above" },
      { t: "head" },
      { t: "flood", n: 1299 },
      { t: "flood", n: 1005 },
      { t: "crumble", n: 1 },
    ],
    { numbered: true },
  ],
  [
    // A reader at the room's first message, the room left; its head read before a flood of 1,110 and answered after it.
    // The press read the page the reader's place guessed, which the flood had filled with messages above the head's run, again and again.
    "a daemon that pages by number: a press of newer past a head read before a flood looks below the run that page found above it",
    1500,
    [
      { t: "deep", n: 29 },
      { t: "deep", n: 25 },
      { t: "visit", n: 1 },
      { t: "deep", n: 18 },
      { t: "flood", n: 1110 },
      { t: "newer" },
      { t: "deep", n: 30 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader's run reaches the room's first message; a head read before a flood lies 900 above it, the flood unheard of.
    // The press read the page under that head's run, one at a time toward the reader, and showed nothing before its reads ran out.
    "a daemon that pages by number: a press of newer below a head that a flood left behind goes on from just above the reader",
    150,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 196 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "open" },
      { t: "flood", n: 1010 },
      { t: "crumble", n: 11 },
      { t: "newer" },
      { t: "flood", n: 1112 },
      { t: "deep", n: 17 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A reader at the room's first message, their run kept across a restart; a head pushed as they press newer cuts the run to the window.
    // The press moved within what it had found held above the window, which was gone: nothing newer showed.
    "a press of newer decided on copies held above the window reads on when a head lets them go first",
    0,
    [
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "flood", n: 1081 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 566 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "burst", n: 100, newest: false, at: Number.MIN_VALUE },
      { t: "deep", n: 11 },
      { t: "stall", ms: 1286 },
      { t: "deep", n: 8 },
      { t: "restart", kept: Number.MIN_VALUE, retained: true },
      { t: "crumble", n: 6 },
      { t: "head" },
      { t: "newer" },
    ],
    {},
  ],
  [
    // A page that held the room's 54 messages; the daemon's account data made anew (another instance), its stream begun again; the newest sent again with a later update.
    // The head read before that came after it: the model started over for the new instance and let go of the copy sent again, which had replaced the old instance's.
    "a message sent again after the daemon's data was made anew stands over the head read before it",
    0,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 54 },
      { t: "reborn" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "resend", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
    ],
    {},
  ],
  [
    // A reader at the room's first message of 1,273; a head asked; the newest edited (no update time) while it was on its way; the room left, which let go of the edited copy.
    // The head, read before the edit, came after: it brought the copy from before it, and the room showed that.
    "a daemon that pages by number: an edit taken and let go as the room went off screen stands over the head read before it",
    0,
    [
      { t: "flood", n: 1273 },
      { t: "deep", n: 7 },
      { t: "visit", n: 4 },
      { t: "deep", n: 13 },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "up", retained: false },
      { t: "crumble", n: 4 },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: true, zone: "below" },
      { t: "visit", n: 3 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 136 },
      { t: "time", ms: 214 },
    ],
    { numbered: true },
  ],
  [
    // A room of 150, read from the head; messages at the window's first deleted, then one deleted as each read of the press is asked.
    // The run's oldest lay a message above a page's end: the page below could not be proven to go on from it and was dropped, the page above brought two messages, and so on, two a pair of reads.
    "a daemon that pages by number: a press of older whose window's first goes before each answer keeps the page below that could not join",
    150,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "time", ms: 100 },
      { t: "crumble", n: 12 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "stall", ms: 2768 },
      { t: "deep", n: 12 },
      { t: "crumble", n: 15 },
    ],
    { numbered: true },
  ],
  [
    // As the press of newer below a head that a flood left behind, with a flood of 1,102 first: the page read just above the reader's newest as guessed lay inside the head's run and joined it.
    // The run's place stayed as the head proved it, so each read of the press asked that page again.
    "a daemon that pages by number: a press of newer reads past a page it found inside the head's run",
    150,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 196 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "open" },
      { t: "flood", n: 1102 },
      { t: "crumble", n: 11 },
      { t: "newer" },
      { t: "flood", n: 1112 },
      { t: "deep", n: 17 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // As the press of newer that fills the gap below the head's run, with floods of 549 and 333 first: the gap was a page and a message, and the head's run held a window's worth.
    // The page under that run stopped a message short of the reader: it joined the head's run alone, whose bound let it go, and the press asked it again and again.
    "a daemon that pages by number: a press of newer below a head's run at its bound reads around the reader, not under that run",
    1596,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "hang", pick: 0.999, thenSwitch: false },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "deep", n: 25 },
      { t: "deep", n: 25 },
      { t: "head" },
      { t: "flood", n: 549 },
      { t: "arrive", part: 0.999 },
      { t: "flood", n: 333 },
      { t: "time", ms: 239 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 119 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The press came while two floods (2,404 messages) waited behind a stall, and the window it was made on
    // was let go once they were taken: the press began 500 messages above where the reader was and read
    // down a page at a time. The move is the user's, on the window drawn: it goes ahead of them.
    "a daemon that pages by number: a press of older at the newest made while floods wait to be drawn shows what lay below its window",
    150,
    [
      { t: "stall", ms: 3581 },
      { t: "deep", n: 13 },
      { t: "flood", n: 1203 },
      { t: "flood", n: 1201 },
      { t: "crumble", n: 11 },
    ],
    { numbered: true },
  ],
  [
    // As the one above, with a head among what waits and a delete above the window.
    "a daemon that pages by number: a press of older at the newest made while a head and floods wait to be drawn shows what lay below its window",
    150,
    [
      { t: "stall", ms: 3994 },
      { t: "delete", at: 0.999, near: true, zone: "above" },
      { t: "head" },
      { t: "flood", n: 1545 },
      { t: "flood", n: 1256 },
      { t: "crumble", n: 1 },
    ],
    { numbered: true },
  ],
  [
    // The reader's run, read down to the room's first, lay 1,500 deep as of before the deletes, whose events
    // were still on their way; the page around its newest held that newest at its top. The place stood on the
    // old proof, so the guess did too, and each read asked the same page again.
    "a daemon that pages by number: a press of newer from a run read whole to the first, after the whole head was deleted, reads where the page around its newest puts it",
    1500,
    [
      { t: "open" },
      { t: "time", ms: 147 },
      { t: "deep", n: 28 },
      { t: "visit", n: 1 },
      { t: "newer" },
      { t: "burst", n: 100, newest: true, at: Number.MIN_VALUE },
      { t: "deep", n: 17 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader's run at the head took 440 new messages; a visit to three other rooms took the room off screen,
    // and it kept nothing above its window. A head read asked before those messages then joined the run to 394
    // more left out, with the 330 between missing.
    "a head read asked before new messages a room let go above its window as it went off screen is not taken",
    150,
    [
      { t: "reborn" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "visit", n: 104 },
      { t: "deep", n: 5 },
      { t: "time", ms: 79 },
      { t: "crumble", n: 3 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 694 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "older" },
      { t: "flood", n: 536 },
      { t: "visit", n: 3 },
      { t: "flood", n: 394 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
    ],
    {},
  ],
  [
    // Two presses of older; the first one's read hangs as the account is switched. The second, made on the old
    // account's window, waited behind it and ran once the hanging read ended, after the walk down to the newest:
    // it moved the window back a page.
    "a daemon that pages by number: a press waiting its turn behind a read the account switch left hanging does nothing when its turn comes",
    1000,
    [
      { t: "own", echoFirst: false, pageSkewMs: 113411302, later: true },
      { t: "time", ms: 263 },
      { t: "deep", n: 5 },
      { t: "older" },
      { t: "older" },
      { t: "hang", pick: Number.MIN_VALUE, thenSwitch: true },
    ],
    { numbered: true, transit: true },
  ],
  [
    // A press of older whose window's first was deleted before each answer, with runs between the reader's and
    // the head's: the page below, not proven to join, was kept as a fourth run, and the bound let go of it rather
    // than the run between, as far from the reader and read long before. Each pair of reads brought two messages.
    "a daemon that pages by number: a page kept as a run of its own below the reader is not the one let go past the bound of runs",
    0,
    [
      { t: "flood", n: 1236 },
      { t: "reborn" },
      { t: "open" },
      { t: "switch" },
      { t: "time", ms: 236 },
      { t: "older" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "resend", at: Number.MIN_VALUE, near: false, zone: "below" },
      { t: "older" },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "elsewhere", n: 1 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "open" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "older" },
      { t: "head" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "reborn" },
      { t: "deep", n: 5 },
      { t: "flood", n: 336 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 323 },
      { t: "deep", n: 2 },
      { t: "crumble", n: 15 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader's run reaches the room's first; after a restart the cached head of before came first, and
    // thousands of messages more while the stream brought none. The page read around the run's newest lay
    // wholly above the stale head's run, and taught nothing: each read asked the same page again. Such a page
    // stands as a run of its own, and the next read looks elsewhere.
    "a daemon that pages by number: a press of newer from a run the room's first begins, below a head cached before a restart, shows newer messages",
    1000,
    [
      { t: "flood", n: 447 },
      { t: "deep", n: 20 },
      { t: "time", ms: 9 },
      { t: "crumble", n: 4 },
      { t: "deep", n: 20 },
      { t: "restart", kept: Number.MIN_VALUE, retained: true },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 675 },
      { t: "time", ms: 50 },
      { t: "newer" },
      { t: "open" },
      { t: "time", ms: 19 },
      { t: "flood", n: 1008 },
      { t: "sent" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "own", echoFirst: true, pageSkewMs: -104911023, later: false },
      { t: "send", n: 5, sender: 1, lateMs: 0, tie: true },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "flood", n: 1182 },
      { t: "send", n: 4, sender: 1, lateMs: 0, tie: true },
      { t: "deep", n: 10 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The message was changed and then sent again while a head read was awaited. The head read, made at the
    // sequence before the change, held a copy of it with no update time. The copy sent again had won over the
    // change's by their update times, yet kept its own sequence (none), so by sequence the read's copy beat
    // it and the earlier text came back. The newer of two copies is current to the higher sequence of the two.
    "a daemon that pages by number: a message sent again after a change stands over a head read made before the change",
    1,
    [
      { t: "fail", pick: 9.83397e-5 },
      { t: "deep", n: 10 },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: true, zone: "below" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "up", retained: false },
      { t: "sent" },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: false, zone: "below" },
      { t: "switch" },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: true, zone: "inside" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "switch" },
      { t: "older" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "edit", at: Number.MIN_VALUE, near: true, empty: false },
      { t: "resend", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "flood", n: 59 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
    ],
    { numbered: true },
  ],
  [
    // A press of newer from a run that reaches the room's first, its place long unknown after a restart: the
    // page around its newest searched by number between the run and the head (too new, past the end, a run
    // of its own above, below it) and was one read from the message above it when the catch-up's share of
    // reads ended the press. Until it moves, a press of newer may take PRESS_READS reads.
    "a daemon that pages by number: a press of newer that has not moved yet takes as many reads as any press",
    16,
    [
      { t: "own", echoFirst: true, pageSkewMs: -29, later: true },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "deep", n: 27 },
      { t: "flood", n: 376 },
      { t: "send", n: 1, sender: 2, lateMs: 8, tie: false },
      { t: "flood", n: 1278 },
      { t: "restart", kept: 0.999, retained: true },
      { t: "own", echoFirst: true, pageSkewMs: 178947650, later: false },
      { t: "flood", n: 408 },
      { t: "flood", n: 311 },
      { t: "sent" },
      { t: "deep", n: 29 },
      { t: "own", echoFirst: false, pageSkewMs: 259199989, later: true },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "send", n: 3, sender: 2, lateMs: 1, tie: false },
      { t: "deep", n: 12 },
      { t: "send", n: 3, sender: 2, lateMs: 7, tie: false },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "dup", back: Number.MIN_VALUE },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "delete", at: 0.999, near: false },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "above" },
      { t: "edit", at: 0, near: false, empty: false, zone: "below" },
      { t: "burst", n: 3, newest: true, at: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "older" },
      { t: "sent" },
      { t: "resend", at: Number.MIN_VALUE, near: false },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "head" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true },
      { t: "elsewhere", n: 3 },
      { t: "delete", at: Number.MIN_VALUE, near: false },
      { t: "stale", back: Number.MIN_VALUE },
      { t: "time", ms: 10 },
      { t: "own", echoFirst: true, pageSkewMs: -209498131, later: false },
      { t: "prune", at: Number.MIN_VALUE, max: 8 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "above" },
      { t: "send", n: 1, sender: 0, lateMs: 7, tie: false },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "flood", n: 696 },
      { t: "delete", at: Number.MIN_VALUE, near: false },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "older" },
      { t: "older" },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "deep", n: 30 },
      { t: "older" },
      { t: "edit", at: 0.999, near: false, empty: true, zone: "below" },
      { t: "older" },
      { t: "arrive", part: 0.999 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "older" },
      { t: "older" },
      { t: "delete", at: Number.MIN_VALUE, near: false },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "up", retained: false },
      { t: "deep", n: 30 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "inside" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "flood", n: 372 },
      { t: "newer" },
      { t: "flood", n: 1183 },
      { t: "flood", n: 59 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "crumble", n: 2 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // While the stream was down, the window's first was deleted as a press of older read below it. The
    // page read below then began one message lower than before, and a page read at the edge again reached
    // above it: it held the messages on both sides of the window's first, but not it. Read only up to the
    // edge, the page joined and the deleted message stayed, shown for good. A page by number is a whole
    // stretch of the room: what it reaches above the edge, it covers.
    "a daemon that pages by number: a page that reaches above the run's oldest, without it, takes it for gone",
    421,
    [
      { t: "flood", n: 436 },
      { t: "flood", n: 472 },
      { t: "crumble", n: 3 },
      { t: "older" },
      { t: "older" },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "deep", n: 29 },
      { t: "older" },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "crumble", n: 2 },
      { t: "burst", n: 281, newest: true, at: Number.MIN_VALUE },
      { t: "up", retained: true },
      { t: "deep", n: 9 },
      { t: "burst", n: 255, newest: true, at: Number.MIN_VALUE },
    ],
    { numbered: true },
  ],
  [
    // The reader's run reached the room's first message; its oldest was deleted while the stream was down,
    // and later every message above its oldest 471. Nothing at the head met the run again, so its pages
    // were read again from around its newest down to the room's first: the first held that newest at its top
    // and nothing newer. Taken only as a guess of the run's place, the same pages were read again and again,
    // and the deleted message stayed shown. Pages read from a run's newest down past its oldest, the first of
    // them holding that newest, go on from it.
    "a daemon that pages by number: pages read again from a kept run's newest down to the room's first take its deleted oldest for gone",
    100,
    [
      { t: "flood", n: 436 },
      { t: "flood", n: 472 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "crumble", n: 3 },
      { t: "older" },
      { t: "older" },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "above" },
      { t: "deep", n: 29 },
      { t: "older" },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "crumble", n: 4 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "burst", n: 281, newest: true, at: Number.MIN_VALUE },
      { t: "up", retained: true },
      { t: "deep", n: 9 },
      { t: "burst", n: 255, newest: true, at: Number.MIN_VALUE },
    ],
    { numbered: true },
  ],
  [
    // The reader pressed older; while the read was on its way, every message of the window was deleted,
    // and 1,703 new messages came before the head was read again. The run shown began at the head, and
    // the press read down from there a page at a time: 12 reads ended it 800 messages above where the
    // window had been. A press whose window went finds where it was by halves between the page below the run and
    // the room's last, and shows the page it finds.
    "a daemon that pages by number: a press of older whose window was deleted while its read was on its way finds where it was below 1,700 new messages",
    0,
    [
      { t: "flood", n: 1003 },
      { t: "arrive", part: 0.999 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "burst", n: 292, newest: true, at: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "visit", n: 100 },
      { t: "older" },
      { t: "arrive", part: 0.999 },
      { t: "flood", n: 699 },
      { t: "flood", n: 1004 },
      { t: "deep", n: 25 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // While a press of older was on its way, the window's first was deleted, and then the message above it:
    // the page below, read after both, began a message lower and lacked the one just below the window's first.
    // Shown as the page found for the press, it passed that message by. A page found is shown only where it
    // holds messages on both sides of where the window began: nothing lies between them.
    "a daemon that pages by number: a page found for a press whose window's first went is shown only where it holds messages on both sides of it",
    500,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 179 },
      { t: "crumble", n: 10 },
      { t: "older" },
      { t: "send", n: 2, sender: 0, lateMs: 7, tie: false },
      { t: "crumble", n: 2 },
    ],
    { numbered: true },
  ],
  [
    // The reader read back by number to a run 299 deep, counted as of the fifth change. Then the 172 newest
    // messages were deleted, and a head read made after those deletes answered before their events came.
    // As each event came, its message was held nowhere, so it was taken to lie below the run at the head,
    // which holds every message from its oldest up: the run's place kept 299 where 127 lay, and a page read
    // from it could have joined past messages. A delete that comes after a head current to it may have lain
    // inside that run: the place counts it.
    "a daemon that pages by number: deletes whose events come after a head current to them lower the depth of the run's place",
    500,
    [
      { t: "switch" },
      { t: "crumble", n: 13 },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "older" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "time", ms: 59 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "older" },
      { t: "crumble", n: 12 },
      { t: "burst", n: 172, newest: true, at: Number.MIN_VALUE },
      { t: "open" },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader pressed older from a window near the room's first. While the read was on its way, the window
    // and every message below it were deleted. The press found the room's last page, which holds nothing older
    // than where the window began, and did not show it: its searches ended it short of the room's first. Where
    // nothing older is left, the page found is shown where it reaches the room's first.
    "a daemon that pages by number: a press of older whose window went with every message below it while its read was on its way shows the room's first",
    0,
    [
      { t: "flood", n: 251 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "flood", n: 141 },
      { t: "time", ms: 152 },
      { t: "flood", n: 683 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "crumble", n: 12 },
      { t: "older" },
      { t: "burst", n: 230, newest: false, at: Number.MIN_VALUE },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader's run held 698 messages that came live, with no cursor below them, and they pressed older from
    // its first. The walk went down from the head, seven pages; a delete of the window's first came before its
    // last page, which was older than it and not taken. The walk began again from the head, and the press took
    // 14 reads. A walk begun again goes down from the nearest place the first passed above the run.
    "a walk begun again after its last page came older than a delete heard since goes down from the places the first passed",
    0,
    [
      { t: "open" },
      { t: "restart", kept: Number.MIN_VALUE, retained: false },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "burst", n: 100, newest: false, at: Number.MIN_VALUE },
      { t: "send", n: 1, sender: 1, lateMs: 0, tie: false },
      { t: "answer", pick: 0.999, early: true },
      { t: "flood", n: 697 },
      { t: "visit", n: 2 },
      { t: "crumble", n: 16 },
    ],
    {},
  ],
  [
    // A press of older by number read two pages and showed older messages. A press of newer was made while it
    // was on its way, and began as soon as the first had ended, before the check saw the first end (the check
    // waited on a promise chained after it): the window it saw had moved back up. Each press is judged as its
    // own promise settles.
    "a press of older is judged as it ends, before a press of newer made behind it moves the view",
    2000,
    [
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "above" },
      { t: "visit", n: 116 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "hang", pick: Number.MIN_VALUE, thenSwitch: true },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "up", retained: false },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "older" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "time", ms: 14 },
      { t: "deep", n: 16 },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "older" },
      { t: "crumble", n: 6 },
      { t: "older" },
      { t: "up", retained: false },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "head" },
      { t: "older" },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "time", ms: 269 },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "deep", n: 4 },
      { t: "newer" },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader's run began the room (238 messages) and 1,190 lay between it and the run at the head, none in
    // the count of arrivals. Its place's guess had only the runs held above it, so a press of newer read down from
    // the run at the head a page at a time, and its 12 reads ended a page short. A run that begins the room lies on
    // its last pages: the page count each page by number gives raises its place's guess to where those begin.
    "a daemon that pages by number: a press of newer from a run that begins the room reads where the room's page count puts it, however many came above it",
    0,
    [
      { t: "restart", kept: Number.MIN_VALUE, retained: false },
      { t: "open" },
      { t: "switch" },
      { t: "visit", n: 118 },
      { t: "reborn" },
      { t: "flood", n: 425 },
      { t: "burst", n: 187, newest: true, at: Number.MIN_VALUE },
      { t: "visit", n: 119 },
      { t: "deep", n: 28 },
      { t: "flood", n: 1292 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "above" },
      { t: "time", ms: 10 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "deep", n: 19 },
      { t: "newer" },
      { t: "deep", n: 11 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // The reader was at the room's first, a run of 150. While the stream was down, 5,799 messages came and the
    // room's first message was edited. The run was read again from around its newest down, 55 pages at most from
    // where its place's guess put it, and it lay 58 pages down: it stayed as it was, and the edit never showed.
    // The page count those pages gave puts the next read again on the room's last pages.
    "a daemon that pages by number: a run that begins the room, kept across a gap longer than the pages read again, is read again on the room's last pages",
    150,
    [
      { t: "open" },
      { t: "down", kept: Number.MIN_VALUE },
      { t: "deep", n: 18 },
      { t: "flood", n: 339 },
      { t: "deep", n: 26 },
      { t: "flood", n: 1024 },
      { t: "flood", n: 1200 },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "flood", n: 1102 },
      { t: "flood", n: 1241 },
      { t: "flood", n: 893 },
    ],
    { numbered: true },
  ],
  [
    // The reader at the head of a room of 3,681 presses older while its window's first is deleted, each delete
    // reaching the page before the answer; a prune of 524 below, not yet heard, moved every page. The search found
    // where the window was: the page that ends at the run (its oldest the run's oldest) and the one below it, read
    // as one. The first only measured the run's edge, and the second was let go with it; each search after read
    // the page below alone, which could not be proven to go on, and the press ran out of reads.
    "a daemon that pages by number: a press whose window's first went while the stream was behind a prune reads the page found with the one that ends at the run",
    3681,
    [
      { t: "deep", n: 2 },
      { t: "flood", n: 528 },
      { t: "time", ms: 239 },
      { t: "crumble", n: 7 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "send", n: 6, sender: 1, lateMs: 8, tie: true },
      { t: "send", n: 3, sender: 0, lateMs: 3, tie: true },
      { t: "stall", ms: 3924 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "flood", n: 190 },
      { t: "send", n: 6, sender: 2, lateMs: 2, tie: false },
      { t: "prune", at: 0.519359, max: 524 },
      { t: "delete", at: Number.MIN_VALUE, near: false },
      { t: "deep", n: 26 },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "deep", n: 13 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // 13601068's: the room's 100 newest deleted while the press's first read was on its way, 697 more, and
    // the search's page came after a head read had moved the run's oldest down; its reads spent, the next
    // search could not find the page again
    "a daemon that pages by number: a page found for a press whose window went, its run grown down by a head read while it was on its way, is still shown",
    2000,
    [
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "switch" },
      { t: "visit", n: 4 },
      { t: "fail", pick: Number.MIN_VALUE },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "visit", n: 4 },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "burst", n: 100, newest: true, at: 0.999 },
      { t: "older" },
      { t: "flood", n: 697 },
      { t: "arrive", part: 0.999 },
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "burst", n: 100, newest: true, at: Number.MIN_VALUE },
    ],
    { numbered: true, transit: true },
  ],
  [
    // near 13502008's: the window's first deleted while the press's read was on its way, the stream far behind;
    // the search read the page that ends at the run and the one below it a change apart, so the one below
    // could not be proven to go on from the run, and the view stayed on the run above where the window was
    "a daemon that pages by number: a press whose window's first went shows the page found below where it was, though the page above it came a change earlier",
    3901,
    [
      { t: "deep", n: 2 },
      { t: "flood", n: 528 },
      { t: "time", ms: 239 },
      { t: "crumble", n: 7 },
      { t: "delete", at: Number.MIN_VALUE, near: false, zone: "inside" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true, zone: "below" },
      { t: "delete", at: Number.MIN_VALUE, near: true },
      { t: "send", n: 6, sender: 1, lateMs: 8, tie: true },
      { t: "send", n: 3, sender: 0, lateMs: 3, tie: true },
      { t: "stall", ms: 3924 },
      { t: "arrive", part: Number.MIN_VALUE },
      { t: "flood", n: 190 },
      { t: "send", n: 6, sender: 2, lateMs: 2, tie: false },
      { t: "prune", at: 0.519359, max: 524 },
      { t: "delete", at: Number.MIN_VALUE, near: false },
      { t: "deep", n: 26 },
      { t: "edit", at: Number.MIN_VALUE, near: false, empty: true, zone: "below" },
      { t: "deep", n: 13 },
    ],
    { numbered: true, transit: true },
  ],
  [
    // 13903045's: the reader pressed older through a room of about 3,000 by number; a prune took the window's first and
    // every message below it while a press's read was on its way, and 304 came during the search, so the page it
    // took for the room's last lay inside the run shown; the window moved up to that page's oldest
    "a daemon that pages by number: a page a search found inside the run shown leaves the window where the run begins, not above where it was",
    640,
    [
      { t: "flood", n: 695 },
      { t: "flood", n: 698 },
      { t: "flood", n: 421 },
      { t: "deep", n: 10 },
      { t: "burst", n: 100, newest: false, at: Number.MIN_VALUE },
      { t: "burst", n: 100, newest: true, at: 0 },
      { t: "flood", n: 281 },
      { t: "head" },
      { t: "flood", n: 51 },
      { t: "older" },
      { t: "older" },
      { t: "older" },
      { t: "older" },
      { t: "older" },
      { t: "older" },
      { t: "deep", n: 9 },
      { t: "newer" },
      { t: "deep", n: 6 },
      { t: "older" },
      { t: "answer", pick: Number.MIN_VALUE, early: false },
      { t: "prune", at: 0.999, max: 528 },
      { t: "answer", pick: Number.MIN_VALUE, early: true },
      { t: "flood", n: 304 },
    ],
    { numbered: true },
  ],
  [
    // The open's head read, made when the room held one message, is answered after a later head (of the
    // newest 100 of 103) was taken and all that one held was deleted: the room it saw had one message and
    // nothing below, and the message that came between, which no run held, would have been lost with it.
    "a head answered after a later one was taken does not hide the messages that came between them",
    0,
    [
      { t: "send", n: 1, sender: 0, lateMs: 0, tie: false },
      { t: "edit", at: 0, near: false, empty: false },
      { t: "answer", pick: 0, early: false },
      { t: "flood", n: 101 },
      { t: "head" },
      { t: "burst", n: 99, newest: true, at: 0 },
      { t: "delete", at: 0, near: false, zone: "inside" },
      { t: "answer", pick: 0, early: true },
    ],
    { transit: false },
  ],
  [
    // By number, with deletes below the window and a flood of 1,102 on the way: a place's estimate (the bound
    // a page read below gave) fell below its proven depth, as new messages moved the proof past it. Left
    // standing, it chose the page a press of older read, and the press showed nothing.
    "a press of older by number whose place's estimate new messages outran shows older messages",
    96,
    [
      { t: "send", n: 4, sender: 0, lateMs: 0, tie: false },
      { t: "answer", pick: 0, early: false },
      { t: "own", echoFirst: false, pageSkewMs: 0, later: false },
      { t: "answer", pick: 0, early: false },
      { t: "newer" },
      { t: "deep", n: 16 },
      { t: "older" },
      { t: "answer", pick: 0, early: false },
      { t: "head" },
      { t: "arrive", part: 5e-324 },
      { t: "delete", at: 0, near: false },
      { t: "older" },
      { t: "delete", at: 0, near: false },
      { t: "older" },
      { t: "answer", pick: 0, early: false },
      { t: "time", ms: 87 },
      { t: "fail", pick: 0 },
      { t: "flood", n: 1102 },
      { t: "deep", n: 8 },
    ],
    { numbered: true, transit: true },
  ],
];

describe("what the user can reach of a room", () => {
  it.each(FOUND)("%s", async (_name, seeded, steps, opts) => {
    reachesTruth(await history(seeded, steps, opts));
  });

  // Each press of older by number shows older messages, or reaches the first: the walk after a history asks it.
  const floods = (n: number): Step[] =>
    Array.from({ length: n }, (): Step[] => [{ t: "flood", n: 100 }, wait(60)]).flat();
  const bursts = (n: number): Step[] =>
    Array.from({ length: n }, (): Step[] => [
      { t: "send", n: 5, sender: 1, lateMs: 0 },
      { t: "send", n: 5, sender: 2, lateMs: 0 },
      wait(20),
    ]).flat();
  it.each([
    // The guess counted only the messages newer than the newest held: those stamped behind it were not.
    ["a flood at the head, a third of it stamped 8 ms behind the newest", 150, [...OPENED, ...floods(10)]],
    // The run's oldest lay just at a page's end: the page below, right, was refused as too deep.
    ["400 in bursts at the head, none late", 150, [...OPENED, ...bursts(40)]],
    [
      "the room's oldest deleted, a head pushed again, another room visited and 300 more",
      900,
      [...OPENED, { t: "delete", at: 0, near: false }, { t: "stale", back: 0 }, { t: "visit", n: 1 }, ...floods(3)],
    ],
  ] as [string, number, Step[]][])("moves each press of older by number after %s", async (_name, seeded, steps) => {
    reachesTruth(await history(seeded, steps, { numbered: true }));
  });

  // The reader at the head of a room of 150 when a flood of 1,000 comes; a press of older while most of it is
  // still on its way: the window, following the head, slides past where the press began as the rest comes.
  it.each([
    ["by cursor", {}],
    ["by number", { numbered: true }],
  ] as [string, Options][])(
    "shows older messages at a press %s made while a flood slides the window",
    async (_, opts) => {
      const steps: Step[] = [
        ...OPENED,
        { t: "flood", n: 1000 },
        { t: "arrive", part: 0.2 },
        wait(),
        { t: "check" },
        { t: "older" },
        wait(),
        { t: "arrive", part: 0.999 },
        wait(),
        ...Array.from({ length: 4 }, (): Step[] => [answer(), wait(300)]).flat(),
        { t: "check" },
      ];
      const r = await history(150, steps, { ...opts, transit: true });
      const at = (shown: { id: string }[]) => r.room.messages.findIndex((m) => m.id === shown[0]?.id);
      expect(at(r.checks[1]), "the window's first after the press").toBeLessThan(at(r.checks[0]));
      reachesTruth(r);
    },
  );

  // A press whose page by number brings less than a page reads on from where the model then says.
  it.each([
    // The answer waits for the three deletes it reflects and is then known to lie three too low: the page
    // the place now names brings three, the one below it the rest.
    [
      "deletes above it that its answer overtook, once they have come",
      Array.from({ length: 3 }, (): Step => ({ t: "delete", at: 0, near: true })),
      [{ t: "older" }, wait(), answer(), wait(), { t: "arrive", part: 0.999 }, wait(300)],
    ],
    // The page its copies name holds only what it has: the place is deeper, and the next page is read.
    ["messages at the head whose events have not come", [{ t: "flood", n: 150 }], [{ t: "older" }, wait()]],
  ] as [string, Step[], Step[]][])(
    "moves a press of older by number a page or more back past %s",
    async (_, changes, pressed) => {
      const readOn = Array.from({ length: 3 }, (): Step[] => [answer(), wait(300)]).flat();
      const steps = [...OPENED, ...pagesBack(5), ...changes, { t: "check" }, ...pressed, ...readOn, { t: "check" }];
      const r = await history(2500, steps as Step[], { numbered: true, transit: true });
      const at = (shown: { id: string }[]) => r.room.messages.findIndex((m) => m.id === shown[0]?.id);
      expect(at(r.checks[0]) - at(r.checks[1])).toBeGreaterThanOrEqual(100);
      reachesTruth(r);
    },
  );

  // Each read of the press is on its way when the window's first message is deleted: the page goes on
  // from where the run begins, however many go.
  it.each([
    ["by cursor", {}],
    ["by number", { numbered: true }],
  ] as [string, Options][])(
    "moves a press of older %s while the window's first message is deleted during each of its reads",
    async (_, opts) => {
      const steps: Step[] = [...OPENED, ...pagesBack(12), { t: "check" }, { t: "crumble", n: 16 }, { t: "check" }];
      const r = await history(1500, steps, opts);
      // The room's messages were made in order: their ids sort as they lie.
      expect(r.checks[1][0].id < r.checks[0][0].id, "the window's first after the press is older").toBe(true);
      reachesTruth(r);
    },
  );

  it(
    "is every message the daemon holds, in order, as it stands, after any history",
    () => truthAfterAnyHistory(stepArb),
    TRUTH_TIMEOUT,
  );

  it(
    "is every message the daemon holds, in order, as it stands, after any history like one that showed a fault",
    () => truthNearFound(FOUND),
    TRUTH_TIMEOUT,
  );
});
