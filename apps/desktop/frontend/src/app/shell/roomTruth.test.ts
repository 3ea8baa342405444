// What the user can reach of a room, against a plain model of the daemon's
// room, over generated histories: sends from several senders (a few ms out of
// time order), late and duplicate messages, edits and deletes anywhere, the
// user's own sends, heads pushed by the daemon, stalls that end in a cut
// backlog, outages of the stream, restarts, and every read answered in any
// order among the events (early or late). The inputs go through the real
// event intake and the real loaders. Afterwards paging back to the first
// message and forward to the newest must show every message the daemon
// holds, in order, as it now stands, none twice and nothing else.
//
// ROOM_TRUTH_RUNS, ROOM_TRUTH_STEPS and ROOM_TRUTH_SEED set a longer run.

import fc from "fast-check";
import { afterEach, beforeEach, describe, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { history, reachesTruth, stepArb, type Step } from "../../test/roomHistory";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
const RUNS = Number(env.ROOM_TRUTH_RUNS ?? 120);
const STEPS = Number(env.ROOM_TRUTH_STEPS ?? 60);
const SEED = Number(env.ROOM_TRUTH_SEED ?? 20261219);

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

// Histories shrunk from failures found, each the smallest that showed its fault.
const FOUND: [string, number, Step[]][] = [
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
];

describe("what the user can reach of a room", () => {
  it.each(FOUND)("%s", async (_name, seeded, steps) => {
    reachesTruth(await history(seeded, steps));
  });

  it(
    "is every message the daemon holds, in order, as it stands, after any history",
    async () => {
      await fc.assert(
        fc.asyncProperty(
          fc.oneof(fc.integer({ min: 0, max: 150 }), fc.integer({ min: 0, max: 1600 })),
          fc.array(stepArb, { maxLength: STEPS, size: "max" }),
          async (seeded, steps) => {
            reachesTruth(await history(seeded, steps));
          },
        ),
        { numRuns: RUNS, seed: SEED, endOnFailure: false },
      );
    },
    Number(env.ROOM_TRUTH_TIMEOUT_MS ?? 600_000),
  );
});
