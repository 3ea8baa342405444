// Generated histories of a room for the property tests of its model: a plain
// model of the daemon's room, the steps a history is made of, how one is played
// through the real event intake and loaders, and the check of what the user
// can reach afterwards.
//
// The page hears the daemon on two kinds of connection: the event stream, in
// the order the daemon sent, and one connection per read. With `transit` set,
// what the daemon sends on the stream travels until an `arrive` step hands it
// on, so a read's answer may reach the page before events the daemon sent
// before answering; without it, every event arrives as it is sent.

import fc from "fast-check";
import { expect, vi } from "vitest";
import type { RoomMessage } from "../bindings";
import { installFakeShell } from "./fakeShell";
import { clearLocalAccountState, daemonCache, resetDaemonCache } from "../app/shared/stores/daemonCache";
import { loadGeneration } from "../app/shared/stores/cacheSlices";
import { byTime } from "../app/shared/stores/messageRun";
import {
  appendRoomMessage,
  followOpenRoom,
  hydrateRoomMessages,
  loadMoreRoomMessages,
  loadNewerRoomMessages,
  roomEventsLost,
} from "../app/shared/stores/roomMessages";
import { CATCH_UP_PAGES, PAGE_SIZE, placeOf, RESTORE_LIMIT, WINDOW_LIMIT } from "../app/shared/stores/roomModel";
import { checkRoom } from "../app/shared/stores/roomCheck";
import type { Boundary, RoomModel } from "../app/shared/stores/roomRecords";
import { eventIntake } from "../app/shell/liveWiring";

const CHAT = "c";
// A room of the account the user never opens: its changes move the account's one mutation sequence.
const ELSEWHERE = "elsewhere";
const HEAD = 100;
const INSTANCE = "acct-1";
const BASE = Date.UTC(2026, 11, 1);
const SENDERS = ["ada", "grace", "linus"];
// The core gives up on a read the daemon never answers.
const READ_TIMEOUT_MS = 10_000;
// What a press of older or newer may take: it shows messages beyond the window that way, or reaches the room's end.
export const PRESS_READS = 12;

// What one room's model may hold at any moment: message copies (in every run,
// waiting or kept aside) and runs; and the models of all rooms together.
export const ROOM_COPIES_LIMIT = 7 * WINDOW_LIMIT;
export const ROOM_RUNS_LIMIT = 3;
export const APP_COPIES_LIMIT = 31 * WINDOW_LIMIT;

const iso = (ms: number) => new Date(ms).toISOString();
const message = (id: string, at: number, sender: string, version = 0, updated = true): RoomMessage => ({
  id,
  chat_id: CHAT,
  content: `${id} v${version}`,
  message_type: "text",
  sender_id: sender,
  sender_name: sender,
  sender_type: "user",
  inserted_at: iso(at),
  updated_at: updated ? iso(at + version) : "",
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});

type Head = ReturnType<Room["head"]>;

// The daemon's room: every message it holds, in order, its mutation sequence
// and its reads. A `numbered` daemon gives no cursors: older pages go by page
// number, counted from the newest.
class Room {
  messages: RoomMessage[] = [];
  sequence = 0;
  clock = BASE;
  // The account instance the daemon runs as: a new one counts its sequence from 0.
  instance = INSTANCE;
  // Changes counted by the instances before each: an instance's sequence starts again at 0.
  changesBefore = new Map<string, number>([[INSTANCE, 0]]);
  private made = 0;
  // The latest metadata update time given: each update's is later than every one before.
  private stamped = BASE;
  constructor(readonly numbered = false) {}

  // How many messages lie at or above `m`'s place (the room is in order; `m` need not be in it).
  depthOf(m: Pick<RoomMessage, "id" | "inserted_at">): number {
    let lo = 0;
    let hi = this.messages.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (byTime(this.messages[mid], m as RoomMessage) < 0) lo = mid + 1;
      else hi = mid;
    }
    return this.messages.length - lo;
  }

  // `tie`: stamped with the time of the message made before, its id sorting first.
  add(sender = SENDERS[0], lateMs = 0, tie = false): RoomMessage {
    this.clock += 10;
    const made = String(++this.made).padStart(6, "0");
    const m = tie ? message(`l-${made}`, this.clock - 10, sender) : message(`m-${made}`, this.clock - lateMs, sender);
    let i = this.messages.length;
    while (i > 0 && byTime(this.messages[i - 1], m) > 0) i--;
    this.messages.splice(i, 0, m);
    return m;
  }
  private stamp(): string {
    this.stamped = Math.max(this.stamped + 1, this.clock + 1);
    return iso(this.stamped);
  }
  // A change with its mutation sequence, or (`resent`) one the daemon sends again as a room message,
  // with no sequence: a metadata update, its update time later than the copy's before.
  edit(at: number, emptyUpdatedAt: boolean, resent = false): RoomMessage {
    const old = this.messages[at];
    const version = Number(old.content.split(" v")[1]) + 1;
    if (!resent) this.sequence++;
    const m = { ...old, content: `${old.id} v${version}`, updated_at: emptyUpdatedAt ? "" : this.stamp() };
    this.messages[at] = m;
    return m;
  }
  remove(at: number): string {
    this.sequence++;
    return this.messages.splice(at, 1)[0].id;
  }
  private below(cursor: string | null, size: number) {
    const end = cursor
      ? this.messages.findIndex((m) => `${m.inserted_at}|${m.id}` >= cursor.slice("before:".length))
      : this.messages.length;
    const to = end < 0 ? this.messages.length : end;
    const from = Math.max(0, to - size);
    const first = this.messages[from];
    return {
      messages: this.messages.slice(from, to),
      next_cursor: from > 0 && !this.numbered ? `before:${first.inserted_at}|${first.id}` : null,
      has_more: from > 0,
      account_instance: this.instance,
      last_included_mutation_sequence: this.sequence,
    };
  }
  head() {
    return {
      chat_id: CHAT,
      ...this.below(null, HEAD),
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    };
  }
  page(query: { cursor: string; page_size: number; page: number }) {
    const size = query.page_size || PAGE_SIZE;
    if (!this.numbered)
      return { ...this.below(query.cursor || null, size), page: 1, total_pages: 0, limit: query.page_size };
    const n = this.messages.length;
    const total = Math.max(1, Math.ceil(n / size));
    const number = Math.max(1, query.page || 1);
    const to = Math.max(0, n - (number - 1) * size);
    const from = Math.max(0, to - size);
    return {
      messages: this.messages.slice(from, to),
      next_cursor: null,
      has_more: number < total,
      account_instance: this.instance,
      last_included_mutation_sequence: this.sequence,
      page: number,
      total_pages: total,
      limit: size,
    };
  }
}

// Another room the user passes through: a head of messages, read at once.
const otherHead = (chat: string) => ({
  chat_id: chat,
  messages: Array.from({ length: HEAD }, (_, i) => ({
    ...message(`${chat}-${String(i).padStart(3, "0")}`, BASE + i, "ada"),
    chat_id: chat,
  })),
  next_cursor: null,
  has_more: false,
  account_instance: INSTANCE,
  last_included_mutation_sequence: 0,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});

export type Step =
  // `tie`: every other message stamped with the time of the one before.
  | { t: "send"; n: number; sender: number; lateMs: number; tie?: boolean }
  | { t: "flood"; n: number }
  | { t: "dup"; back: number }
  // Anywhere in the room, among the newest (`near`), or (`zone`) among what the
  // reader has on screen, or just below or above it.
  | { t: "edit"; at: number; near: boolean; empty: boolean; zone?: Zone }
  // A message the daemon holds sent again as a room message, its metadata updated (no sequence).
  | { t: "resend"; at: number; near: boolean; zone?: Zone }
  // Changes in other rooms of the account: its one mutation sequence moves on.
  | { t: "elsewhere"; n: number }
  | { t: "delete"; at: number; near: boolean; zone?: Zone }
  // Every message older than the one at `at` (of the oldest `max` at most) is deleted.
  | { t: "prune"; at: number; max: number }
  // `n` deleted at once: the newest (a whole head), or from the one at `at` up.
  | { t: "burst"; n: number; newest: boolean; at: number }
  // `later`: the composer's copy comes only at the next "sent" step (the send's answer is slow).
  | { t: "own"; echoFirst: boolean; pageSkewMs: number; later?: boolean }
  | { t: "sent" }
  | { t: "head" }
  // A head the daemon made earlier on this stream (for a read, or pushed) is pushed again.
  | { t: "stale"; back: number }
  | { t: "stall"; ms: number }
  // The stream ends; of what was on its way, the share `kept` arrives first.
  | { t: "down"; kept?: number }
  // `retained`: the new stream opens with the last head the daemon made before.
  | { t: "up"; retained?: boolean }
  | { t: "restart"; kept?: number; retained?: boolean }
  // The daemon comes back as a new account instance, counting from 0; the core's cached head is the new one's.
  | { t: "reborn" }
  // A read on its way never answers: the core gives up on it after READ_TIMEOUT_MS. Or the account is cleared
  // meanwhile: that read, of the old account state, answers only after the history (its time is the core's to pick).
  | { t: "hang"; pick: number; thenSwitch: boolean }
  // The user presses older `n` times, each read answered at once.
  | { t: "deep"; n: number }
  // The user presses older; while each read it asks is on its way the window's first message is
  // deleted (`n` times at most), the delete reaching the page before the answer.
  | { t: "crumble"; n: number }
  // The share `part` of the events on their way arrives.
  | { t: "arrive"; part: number }
  | { t: "answer"; pick: number; early: boolean }
  | { t: "fail"; pick: number }
  | { t: "older" }
  | { t: "newer" }
  | { t: "open" }
  // The user opens `n` other rooms one after another, then comes back.
  | { t: "visit"; n: number }
  // The account's local state is cleared (signed out and in again), and the room opened again.
  | { t: "switch" }
  | { t: "time"; ms: number }
  // Changes from here to `heard` were made before the page's stream began: their events never reach it.
  | { t: "unheard" }
  | { t: "heard" }
  // Notes the window as it is then (for tests of one history).
  | { t: "check" };

export type Zone = "inside" | "below" | "above";

// One press of the walk after a history: which way, from the window's edge that way, whether it kept its promise.
interface Press {
  way: "older" | "newer";
  from: string | null;
  moved: boolean;
  reads: number;
  // Whether it read the head, and how many messages lay at or above the window's edge when it began.
  walked: boolean;
  depth: number;
  // Newer: how many lay between the shown run's end and the nearest place above it the model held.
  reach: number;
}

// How many messages lie between the end of the run the window shows and the nearest place above it the
// model holds a cursor for (the newest where it holds none): what a catch-up by cursor reads down through.
function reachAbove(room: Room, model: RoomModel | undefined): number {
  const run = model?.runs[model.view.run];
  const end = run && (run.after ?? run.copies.at(-1)?.m);
  if (!model || !end) return 0;
  const place = model.ladder.find((l) => l.before.cursor && l.before.hasMore && byTime(placeOf(l), end) > 0);
  return Math.max(0, room.depthOf(end) - (place ? room.depthOf(placeOf(place)) : 0));
}

// A catch-up by cursor reads CATCH_UP_PAGES pages a press at most: one that has not met the window by then
// keeps its plan for the next press, which goes on down from where it reached (the window does not move).
const catchUpGoesOn = (numbered: boolean, way: string, reach: number, reads: number) =>
  !numbered && way === "newer" && reach > CATCH_UP_PAGES * PAGE_SIZE && reads >= CATCH_UP_PAGES;

export interface Options {
  // Events travel on the stream while replies come on their own connections.
  transit?: boolean;
  // The daemon pages by number and gives no cursors.
  numbered?: boolean;
}

const event = (kind: Record<string, unknown>) => ({ peer: "human/default", kind });
const unit = fc.double({ min: 0, max: 0.999, noNaN: true });
const weighted = (weight: number, arbitrary: fc.Arbitrary<Step>) => ({ weight, arbitrary });
const zone = fc.constantFrom<Zone>("inside", "below", "above");
// `mix`: how often the room grows, is changed, and the reader presses older
// (or goes up to `deep` pages back at once), against a weight of 1 for most other steps.
const steps = (mix: { send: number; change: number; older: number; deep: number }) =>
  fc.oneof(
    weighted(
      mix.send,
      fc.record({
        t: fc.constant("send" as const),
        n: fc.integer({ min: 1, max: 6 }),
        sender: fc.integer({ min: 0, max: 2 }),
        // Senders' clocks a few ms apart, now and then up to 200.
        lateMs: fc.oneof({ weight: 3, arbitrary: fc.integer({ min: 0, max: 8 }) }, fc.integer({ min: 0, max: 200 })),
        tie: fc.boolean(),
      }),
    ),
    weighted(
      2,
      fc.record({
        t: fc.constant("flood" as const),
        // Now and then more than a gap may hold waiting.
        n: fc.oneof({ weight: 4, arbitrary: fc.integer({ min: 50, max: 700 }) }, fc.integer({ min: 1001, max: 1300 })),
      }),
    ),
    weighted(1, fc.record({ t: fc.constant("dup" as const), back: unit })),
    weighted(
      mix.change,
      fc.record(
        { t: fc.constant("edit" as const), at: unit, near: fc.boolean(), empty: fc.boolean(), zone },
        { requiredKeys: ["t", "at", "near", "empty"] },
      ),
    ),
    weighted(
      mix.change,
      fc.record(
        { t: fc.constant("delete" as const), at: unit, near: fc.boolean(), zone },
        { requiredKeys: ["t", "at", "near"] },
      ),
    ),
    weighted(
      1,
      fc.record(
        { t: fc.constant("resend" as const), at: unit, near: fc.boolean(), zone },
        { requiredKeys: ["t", "at", "near"] },
      ),
    ),
    weighted(1, fc.record({ t: fc.constant("elsewhere" as const), n: fc.integer({ min: 1, max: 5 }) })),
    weighted(1, fc.record({ t: fc.constant("prune" as const), at: unit, max: fc.integer({ min: 1, max: 600 }) })),
    weighted(
      1,
      fc.record({
        t: fc.constant("burst" as const),
        n: fc.oneof(fc.constant(HEAD), fc.integer({ min: 2, max: 300 })),
        newest: fc.boolean(),
        at: unit,
      }),
    ),
    weighted(
      2,
      fc.record({
        t: fc.constant("own" as const),
        echoFirst: fc.boolean(),
        // The page's clock a few ms off the daemon's, or up to days (far behind as often as ahead).
        pageSkewMs: fc.oneof(fc.integer({ min: -50, max: 50 }), fc.integer({ min: -3 * 86400000, max: 3 * 86400000 })),
        later: fc.boolean(),
      }),
    ),
    weighted(1, fc.constant({ t: "sent" as const })),
    weighted(1, fc.constant({ t: "head" as const })),
    weighted(1, fc.record({ t: fc.constant("stale" as const), back: unit })),
    weighted(1, fc.record({ t: fc.constant("stall" as const), ms: fc.integer({ min: 500, max: 4000 }) })),
    weighted(1, fc.record({ t: fc.constant("down" as const), kept: unit })),
    weighted(1, fc.record({ t: fc.constant("up" as const), retained: fc.boolean() })),
    weighted(1, fc.record({ t: fc.constant("restart" as const), kept: unit, retained: fc.boolean() })),
    weighted(1, fc.constant({ t: "reborn" as const })),
    weighted(1, fc.record({ t: fc.constant("hang" as const), pick: unit, thenSwitch: fc.boolean() })),
    weighted(
      Math.ceil(mix.older / 4),
      fc.record({ t: fc.constant("deep" as const), n: fc.integer({ min: 2, max: mix.deep }) }),
    ),
    weighted(1, fc.record({ t: fc.constant("crumble" as const), n: fc.integer({ min: 1, max: PRESS_READS + 4 }) })),
    weighted(8, fc.record({ t: fc.constant("arrive" as const), part: unit })),
    weighted(8, fc.record({ t: fc.constant("answer" as const), pick: unit, early: fc.boolean() })),
    weighted(1, fc.record({ t: fc.constant("fail" as const), pick: unit })),
    weighted(mix.older, fc.constant({ t: "older" as const })),
    weighted(2, fc.constant({ t: "newer" as const })),
    weighted(1, fc.constant({ t: "open" as const })),
    weighted(
      1,
      fc.record({
        t: fc.constant("visit" as const),
        n: fc.oneof(fc.integer({ min: 1, max: 4 }), fc.integer({ min: RESTORE_LIMIT, max: RESTORE_LIMIT + 20 })),
      }),
    ),
    weighted(1, fc.constant({ t: "switch" as const })),
    weighted(4, fc.record({ t: fc.constant("time" as const), ms: fc.integer({ min: 5, max: 300 }) })),
  );
export const stepArb: fc.Arbitrary<Step> = steps({ send: 8, change: 3, older: 4, deep: 15 });
// A daemon that numbers its pages from the newest: what a delete moves matters
// most to a reader deep in a room that does not grow meanwhile, beyond what
// is kept of the head (more than two windows back).
export const numberedStepArb: fc.Arbitrary<Step> = steps({ send: 3, change: 8, older: 8, deep: 30 });

// Whether older messages than the shown run are reached only by a walk down from a place above: no cursor
// is known below its oldest (it came live), and it may not be the room's first.
function walksOlder(model: RoomModel | undefined): boolean {
  const run = model?.runs[model.view.run];
  return !!run && !run.before?.cursor && run.before?.hasMore !== false;
}

// Enough microtask turns for a read's promise chain to move one hop.
const turns = async (n = 30) => {
  for (let i = 0; i < n; i++) await Promise.resolve();
};

interface Asked {
  early: unknown;
  late: () => unknown;
  resolve: (v: unknown) => void;
  reject: (e: unknown) => void;
}

// Every message copy a room's model holds, wherever in it.
function copiesHeld(model: unknown): number {
  let n = 0;
  const walk = (v: unknown) => {
    if (!v || typeof v !== "object") return;
    if (Array.isArray(v)) {
      for (const x of v) walk(x);
      return;
    }
    const o = v as Record<string, unknown>;
    if (typeof o.id === "string" && typeof o.inserted_at === "string") {
      n++;
      return;
    }
    for (const x of Object.values(o)) walk(x);
  };
  walk(model);
  return n;
}

// What a room's model may hold, checked after every step.
function withinBounds() {
  const s = daemonCache.get();
  const models = s.roomModelByChat as Record<string, { runs?: unknown[] }>;
  expect(Object.keys(models).length, "rooms whose models are kept").toBeLessThanOrEqual(RESTORE_LIMIT);
  expect(copiesHeld(models), "message copies all rooms hold").toBeLessThanOrEqual(APP_COPIES_LIMIT);
  const model = models[CHAT];
  if (!model) return;
  expect(copiesHeld(model), "message copies one room holds").toBeLessThanOrEqual(ROOM_COPIES_LIMIT);
  if (Array.isArray(model.runs)) expect(model.runs.length, "runs of one room").toBeLessThanOrEqual(ROOM_RUNS_LIMIT);
  for (const [chat, m] of Object.entries(s.roomModelByChat)) expect(checkRoom(m), `the model of ${chat}`).toEqual([]);
}

// What a room's model claims of the room, against the room itself (the test
// knows it, the model cannot): each current run (of the latest gap count, and
// above its mark where it joined one kept across a gap) a contiguous stretch
// of the room, each copy as the room has it; and each numbered place no
// deeper than its message lies (less, counting from before a gap, every change since). Checked where everything sent reached the page.
function truthHeld(model: RoomModel, room: Room, after: string) {
  const index = new Map(room.messages.map((m, i) => [m.id, i]));
  const shape = (m: RoomMessage) => [m.id, m.content, m.inserted_at];
  model.runs.forEach((run, r) => {
    if (run.epoch !== model.epoch) return;
    const stale = run.stale;
    const copies = (stale ? run.copies.filter((c) => byTime(c.m, stale) > 0) : run.copies).map((c) => c.m);
    const start = index.get(copies[0]?.id ?? "") ?? -1;
    const stretch = start < 0 ? [] : room.messages.slice(start, start + copies.length);
    expect(copies.map(shape), `run ${r} is a stretch of the room as it stands, after a "${after}" step`).toEqual(
      stretch.map(shape),
    );
  });
  const places: [RoomMessage, Boundary][] = [
    ...model.runs.flatMap((run) => {
      const at = new Map(run.copies.map((c) => [c.m.id, c.m]));
      const links = Object.entries(run.links).map(([id, b]): [RoomMessage, Boundary] => [at.get(id)!, b]);
      return run.before ? [[run.copies[0].m, run.before] as [RoomMessage, Boundary], ...links] : links;
    }),
    ...model.ladder.map((l): [RoomMessage, Boundary] => [placeOf(l), l.before]),
  ];
  // One counting from before a gap claims it only less every change since its sequence (any may have been a delete above).
  for (const [place, b] of places)
    if (b.hasMore && !b.cursor && typeof b.depth === "number") {
      const since = room.changesBefore.get(room.instance)! + room.sequence;
      const at = (room.changesBefore.get(model.instance) ?? since) + (b.seq ?? 0);
      const claimed = b.depth - (b.blind ? Math.max(0, since - at) : 0);
      expect(claimed, `the depth of ${place.id}'s place, after a "${after}" step`).toBeLessThanOrEqual(
        room.depthOf(place),
      );
    }
}

// One history: the room starts with `seeded` messages; then the steps; then
// everything settles and the room is read through from end to end.
export async function history(seeded: number, steps: Step[], opts: Options = {}) {
  // The page's own timers (a read tried again a while later) keep the history's time, not the machine's.
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  try {
    return await played(seeded, steps, opts);
  } finally {
    vi.useRealTimers();
  }
}

async function played(seeded: number, steps: Step[], opts: Options) {
  resetDaemonCache();
  const room = new Room(!!opts.numbered);
  for (let i = 0; i < seeded; i++) room.add(SENDERS[i % 3]);
  const asked: Asked[] = [];
  // Reads that never answer, failed by the core at `at`.
  const hung: { at: number; reject: (e: unknown) => void }[] = [];
  let instances = 1;
  let rebornSince = false;
  let atOnce = false;
  const shell = installFakeShell();
  let reads = 0;
  // Of them, the pages of the reader's part read again after a gap (and a head read for a place above
  // it): the page reads it in the background, at its own pace, and a press that overlaps it did not ask them.
  let rereads = 0;
  // Of them, the head reads: a press that reads the head walks down from it.
  let heads = 0;
  // Of them, those a press of older or newer asked (and, of those, head reads).
  let pressReads = 0;
  let pressHeads = 0;
  const read = (command: string, reply: (args: Record<string, unknown>) => unknown) =>
    shell.answer(command, (args: Record<string, unknown> | undefined) => {
      const a = args ?? {};
      if (a.chatId !== undefined && a.chatId !== CHAT) return otherHead(String(a.chatId));
      reads++;
      // Who asked: the stack says (deep enough to reach past the shell's own frames).
      const errors = Error as { stackTraceLimit?: number };
      const limit = errors.stackTraceLimit;
      errors.stackTraceLimit = 50;
      const stack = new Error().stack ?? "";
      errors.stackTraceLimit = limit;
      if (stack.includes("readShownAgain")) rereads++;
      else if (command === "refresh_room_messages") heads++;
      if (/\breadOlder\b|\breadNewer\b/.test(stack)) {
        pressReads++;
        if (command === "refresh_room_messages") pressHeads++;
      }
      if (atOnce) return reply(a);
      // The daemon reads at some moment between the ask and the answer: at once, or when it answers.
      const early = reply(a);
      return new Promise((resolve, reject) => asked.push({ early, late: () => reply(a), resolve, reject }));
    });
  // Every head the daemon made, and where the stream was then.
  const made: { head: Head; at: number }[] = [];
  const headNow = () => {
    const head = room.head();
    made.push({ head, at: sent.length });
    return head;
  };
  let cachedHead: Head | null = null;
  read("room_message_snapshot", () => cachedHead ?? room.head());
  read("refresh_room_messages", () => (cachedHead = headNow()));
  read("room_messages", (args) => room.page(args.query as never));
  read("room_send", () => "");

  let clock = 0;
  let frame: { at: number; flush: () => void } | null = null;
  const intake = eventIntake(async () => {}, {
    schedule: (flush, delay) => void (frame = { at: clock + delay, flush }),
    now: () => (clock += 1),
    // Nothing is drawn here: an apply is done when it returns, so no event waits unseen between two frames.
    drawn: (done) => done(),
  });
  let up = true;
  let heard = true;
  let stalledUntil = 0;
  const sent: unknown[] = [];
  // Sent on the stream, not yet at the page.
  const transit: unknown[] = [];
  // Where the page's present stream began. A repeat comes on the stream that
  // carried the original: the page may have missed what followed the original
  // while the stream was down (its delete), and a room message carries no
  // sequence to tell a stale repeat from a late message.
  let streamFrom = 0;
  const checks: RoomMessage[][] = [];
  const emit = (e: unknown) => {
    if (!heard) return;
    sent.push(e);
    if (!up) return;
    if (opts.transit) transit.push(e);
    else intake.push(e);
  };
  const arrive = (n: number) => {
    for (const e of transit.splice(0, n)) intake.push(e);
  };
  // The stream ends: the share `kept` of what was on its way arrives, the rest is lost.
  const streamEnds = (kept = 0) => {
    arrive(Math.ceil(kept * transit.length));
    transit.length = 0;
  };
  const live = (m: RoomMessage) => emit(event({ kind: "room_message", chat_id: CHAT, message: m }));
  const mutate = (mutation: Record<string, unknown>) =>
    emit(event({ kind: "room_message_mutation", account_instance: room.instance, sequence: room.sequence, mutation }));
  let unfollow = followOpenRoom(CHAT, "default");
  try {
    return await play();
  } finally {
    unfollow();
    intake.stop();
  }
  async function play() {
    // Loads begun, with the account state each began in: one of an old state may wait on a read never answered.
    const loads: { p: Promise<unknown>; state: number }[] = [];
    const load = (p: Promise<unknown>) => loads.push({ p: p.catch(() => {}), state: loadGeneration() });
    // The user's own presses of older and newer still on their way: they may move the view.
    let paging = 0;
    // Each press made with none before it on its way is a promise, checked as it ends (below).
    const broken: string[] = [];
    const press = (p: Promise<unknown>, way?: "older" | "newer") => {
      const began = way && paging === 0 ? pressBegins(way) : null;
      paging++;
      load(
        p
          .then(
            () => began && pressEnded(began),
            () => {},
          )
          .finally(() => paging--),
      );
    };
    // Steps that break the stream, hide changes from it, or take the room off screen: a press across one
    // promises nothing.
    let interrupted = 0;
    const pressBegins = (way: "older" | "newer") => {
      const shown = s().roomMessagesByChat[CHAT] ?? [];
      const edge = way === "older" ? shown[0] : shown.at(-1);
      return {
        way,
        shown,
        edge,
        // Every message the daemon holds has reached the page: the press owes each its place.
        held: up && heard && !unheardSeen && !transit.length && !frame ? new Set(room.messages.map((m) => m.id)) : null,
        state: loadGeneration(),
        // While a head read is awaited (the first, or after a gap) nothing vouches for what is shown: the head
        // replaces it as it comes, and a press goes on from there.
        awaiting: s().roomModelByChat[CHAT]?.awaiting !== false,
        streamUp: up && heard,
        epoch: s().roomModelByChat[CHAT]?.epoch,
        interrupted,
        reads: pressReads,
        heads: pressHeads,
        walks: walksOlder(s().roomModelByChat[CHAT]),
        // No button offers a press with nothing beyond the window (a head on its way may take it up meanwhile).
        offered: !!(way === "older" ? s().roomMsgHasOlderByChat : s().roomMsgHasNewerByChat)[CHAT],
        reach: way === "newer" ? reachAbove(room, s().roomModelByChat[CHAT]) : 0,
      };
    };
    // A press that ended with every read answered, the stream whole and the room on screen meanwhile:
    // it showed messages beyond the window that way (or reached the end), passed by none the daemon
    // held as it began and holds still, and took PRESS_READS reads at most (a walk by cursor from the
    // head, as many as the pages down to where it began).
    const pressEnded = (p: ReturnType<typeof pressBegins>) => {
      const model = s().roomModelByChat[CHAT];
      if (p.awaiting || !p.streamUp || p.state !== loadGeneration() || !model || model.epoch !== p.epoch) return;
      if (p.interrupted !== interrupted) return;
      const shown = s().roomMessagesByChat[CHAT] ?? [];
      const older = p.way === "older";
      const more = !!(older ? s().roomMsgHasOlderByChat : s().roomMsgHasNewerByChat)[CHAT];
      const after = older ? shown[0] : shown.at(-1);
      const beyond = !!after && (!p.edge || (older ? byTime(after, p.edge) < 0 : byTime(after, p.edge) > 0));
      const name = `a press of ${p.way} from ${p.edge?.id ?? "nothing"}`;
      const goesOn = catchUpGoesOn(room.numbered, p.way, p.reach, pressReads - p.reads);
      if (p.offered && more && !beyond && !goesOn) broken.push(`${name} shows ${p.way} messages or reaches the end`);
      // A walk goes down from the head as it is when read, however far it moved on meanwhile.
      const walked = !room.numbered && older && (pressHeads > p.heads || p.walks);
      const depth = p.edge ? room.depthOf(p.edge) : 0;
      const most = walked ? Math.max(PRESS_READS, 2 + Math.ceil(depth / PAGE_SIZE)) : PRESS_READS;
      if (pressReads - p.reads > most) broken.push(`${name} took ${pressReads - p.reads} reads`);
      const held = p.held;
      if (!held) return;
      const index = new Map(room.messages.map((m, i) => [m.id, i]));
      const at = (w: RoomMessage[]) => w.map((m) => index.get(m.id)).filter((i): i is number => i !== undefined);
      const [was, now] = [at(p.shown), at(shown)];
      if (!was.length || !now.length) return;
      const [from, to] = older ? [Math.max(...now), Math.min(...was)] : [Math.max(...was), Math.min(...now)];
      const passed = room.messages.slice(from + 1, Math.max(from + 1, to)).filter((m) => held.has(m.id));
      if (passed.length) broken.push(`${name} passed by ${passed.map((m) => m.id).join(", ")}`);
    };
    // A press of older, and then `ended`: the press is judged as its own promise settles, before a press
    // made behind it in the turn (which may move the view) begins.
    const pressOlder = (ended: () => void) => {
      const p = loadMoreRoomMessages(CHAT, "default");
      press(p, "older");
      p.then(ended, ended);
    };
    load(hydrateRoomMessages(CHAT, "default"));
    const pass = async (ms: number) => {
      clock += ms;
      for (const h of hung.filter((x) => x.at <= clock)) {
        hung.splice(hung.indexOf(h), 1);
        h.reject({ kind: "Timeout", message: "the daemon did not answer in time" });
      }
      vi.advanceTimersByTime(ms);
      const due = frame as { at: number; flush: () => void } | null;
      if (due && clock >= due.at && clock >= stalledUntil) {
        frame = null;
        due.flush();
      }
      await turns();
    };
    const settle = async (p: Promise<unknown>) => {
      let done = false;
      void p.finally(() => (done = true));
      for (let i = 0; i < 1000 && !done; i++) await pass(200);
    };
    const s = () => daemonCache.get();
    const shownIds = () => (s().roomMessagesByChat[CHAT] ?? []).map((m) => m.id);
    // Where everything the daemon sent has reached the page, the model holds what is true of the room.
    let unheardSeen = false;
    const truthIfSettled = (after: string) => {
      const model = s().roomModelByChat[CHAT];
      if (model && up && heard && !unheardSeen && !transit.length && !frame) truthHeld(model, room, after);
    };

    // Anywhere in the room, among the newest (where the head reads reach), or
    // among what the reader has on screen, or just below or above it.
    const pick = (step: { at: number; near: boolean; zone?: Zone }) => {
      const n = room.messages.length;
      const shown = shownIds();
      const index = new Map(room.messages.map((m, i) => [m.id, i]));
      const first = index.get(shown[0] ?? "");
      const last = index.get(shown[shown.length - 1] ?? "");
      const near = Math.floor(step.at * Math.min(n, 150));
      if (step.zone && first !== undefined && last !== undefined) {
        if (step.zone === "inside") return first + Math.floor(step.at * (last - first + 1));
        if (step.zone === "below") return Math.max(0, first - 1 - near);
        return Math.min(n - 1, last + 1 + near);
      }
      return step.near ? n - 1 - near : Math.floor(step.at * n);
    };
    // The account's local state is cleared, and the room opened again.
    const switchAccount = () => {
      clearLocalAccountState();
      // What the stream brought before is the old account's.
      streamFrom = sent.length;
      load(hydrateRoomMessages(CHAT, "default"));
    };
    // A daemon pushes the last head it made to a new subscriber, made before the outage.
    const retainedHead = () => {
      const last = made.at(-1);
      if (last) emit(event({ kind: "room_head_snapshot", profile: "default", snapshot: last.head }));
    };
    // The reader paged back and has not come back to the newest since. A view that follows the newest
    // may show older messages for a while (the run it followed deleted away, the head not yet read
    // again), and goes to the head when it comes: it is no reader's place.
    let pagedBack = false;
    // The composer's copies of sends whose answer has not come.
    const composing: RoomMessage[] = [];
    for (const step of steps) {
      const n = room.messages.length;
      if (!s().roomMsgHasNewerByChat[CHAT]) pagedBack = false;
      if (step.t === "older" || step.t === "deep" || step.t === "crumble") pagedBack = true;
      // A reader on older pages stays where they are, whatever comes, until they page themselves.
      const reading = pagedBack && !!s().roomMsgHasNewerByChat[CHAT] && paging === 0;
      const place = reading ? shownIds() : [];
      if (["down", "restart", "reborn", "unheard", "hang"].includes(step.t)) interrupted++;
      switch (step.t) {
        case "send":
          for (let i = 0; i < step.n; i++)
            live(room.add(SENDERS[(step.sender + i) % 3], i % 2 ? step.lateMs : 0, !!step.tie && i % 2 === 1));
          break;
        case "flood":
          for (let i = 0; i < step.n; i++) live(room.add(SENDERS[i % 3], i % 3 === 2 ? 8 : 0));
          break;
        case "dup": {
          const olds = sent
            .slice(streamFrom)
            .filter((e) => (e as { kind: { kind: string } }).kind.kind === "room_message");
          if (olds.length) emit(olds[Math.floor(step.back * olds.length)]);
          break;
        }
        case "edit":
          if (n) mutate({ kind: "upsert", message: room.edit(pick(step), step.empty) });
          break;
        case "resend": {
          // Sent again with its update time; a copy whose last change gave none cannot be told from a repeat.
          const at = n ? pick(step) : -1;
          if (at >= 0 && room.messages[at].updated_at) live(room.edit(at, false, true));
          break;
        }
        case "elsewhere":
          for (let k = 0; k < step.n; k++) {
            room.sequence++;
            const gone = { kind: "delete", chat_id: ELSEWHERE, message_id: `${ELSEWHERE}-${room.sequence}` };
            emit(
              event({
                kind: "room_message_mutation",
                account_instance: room.instance,
                sequence: room.sequence,
                mutation: gone,
              }),
            );
          }
          break;
        case "delete":
          if (n) mutate({ kind: "delete", chat_id: CHAT, message_id: room.remove(pick(step)) });
          break;
        case "prune":
          for (let k = Math.min(Math.floor(step.at * n), step.max); k > 0; k--)
            mutate({ kind: "delete", chat_id: CHAT, message_id: room.remove(0) });
          break;
        case "burst": {
          const count = Math.min(step.n, n);
          const from = step.newest ? n - count : Math.min(Math.floor(step.at * n), n - count);
          for (let k = 0; k < count; k++) mutate({ kind: "delete", chat_id: CHAT, message_id: room.remove(from) });
          break;
        }
        case "own": {
          // The daemon stamps the message with its clock; the page's copy carries the page's.
          const m = room.add("me");
          const page = iso(room.clock + step.pageSkewMs);
          const echo = { ...m, sender_name: "you", inserted_at: page, updated_at: page };
          const compose = () => (step.later ? composing.push(echo) : appendRoomMessage(CHAT, echo));
          if (step.echoFirst) compose();
          live(m);
          if (!step.echoFirst) compose();
          break;
        }
        case "sent":
          for (const echo of composing.splice(0)) appendRoomMessage(CHAT, echo);
          break;
        case "head":
          emit(event({ kind: "room_head_snapshot", profile: "default", snapshot: headNow() }));
          break;
        case "stale": {
          const earlier = made.filter((h) => h.at >= streamFrom);
          if (earlier.length) {
            const { head } = earlier[Math.floor(step.back * earlier.length)];
            emit(event({ kind: "room_head_snapshot", profile: "default", snapshot: head }));
          }
          break;
        }
        case "stall":
          stalledUntil = clock + step.ms;
          break;
        case "down":
          if (up) streamEnds(step.kept);
          up = false;
          break;
        case "up":
          if (!up) {
            up = true;
            streamFrom = sent.length;
            intake.resync();
            if (step.retained) retainedHead();
          }
          break;
        case "restart":
          // The daemon went and came back: the connection returns, the stream is new.
          streamEnds(step.kept);
          streamFrom = sent.length;
          if (step.retained) retainedHead();
          roomEventsLost(null, "reconnect");
          break;
        case "reborn":
          // Another account instance's data comes into a model started over: no place is kept across it.
          rebornSince = true;
          streamEnds(0);
          {
            const before = room.changesBefore.get(room.instance)! + room.sequence;
            room.instance = `acct-${++instances}`;
            room.changesBefore.set(room.instance, before);
          }
          room.sequence = 0;
          streamFrom = sent.length;
          cachedHead = headNow();
          roomEventsLost(null, "reconnect");
          break;
        case "hang":
          if (asked.length) {
            const a = asked.splice(Math.min(asked.length - 1, Math.floor(step.pick * asked.length)), 1)[0];
            hung.push({ at: step.thenSwitch ? Infinity : clock + READ_TIMEOUT_MS, reject: a.reject });
          }
          if (step.thenSwitch) switchAccount();
          break;
        case "deep":
          // Each press ends (its reads answered as they are asked) before the next.
          for (let k = 0; k < step.n; k++) {
            let done = false;
            pressOlder(() => (done = true));
            for (let i = 0; i < 50 && !done; i++) {
              await pass(3);
              asked.splice(0).forEach((a) => a.resolve(a.late()));
            }
          }
          break;
        case "crumble": {
          let done = false;
          pressOlder(() => (done = true));
          for (let i = 0, cut = 0; i < 300 && !done; i++) {
            await pass(10);
            if (!asked.length) continue;
            const at = room.messages.findIndex((m) => m.id === shownIds()[0]);
            if (cut++ < step.n && at >= 0) {
              mutate({ kind: "delete", chat_id: CHAT, message_id: room.remove(at) });
              arrive(transit.length);
              await pass(3);
            }
            asked.splice(0).forEach((a) => a.resolve(a.late()));
          }
          break;
        }
        case "arrive":
          arrive(Math.ceil(step.part * transit.length));
          break;
        case "answer":
          if (asked.length) {
            const a = asked.splice(Math.min(asked.length - 1, Math.floor(step.pick * asked.length)), 1)[0];
            a.resolve(step.early ? a.early : a.late());
          }
          break;
        case "fail":
          if (asked.length)
            asked
              .splice(Math.min(asked.length - 1, Math.floor(step.pick * asked.length)), 1)[0]
              .reject({ kind: "Unavailable", message: "daemon unreachable" });
          break;
        case "older":
          press(loadMoreRoomMessages(CHAT, "default"), "older");
          break;
        case "newer":
          press(loadNewerRoomMessages(CHAT, "default"), "newer");
          break;
        case "open":
          load(hydrateRoomMessages(CHAT, "default"));
          break;
        case "visit": {
          interrupted++;
          unfollow();
          for (let i = 0; i < step.n; i++) {
            const other = `o-${i}`;
            const stop = followOpenRoom(other, "default");
            await settle(hydrateRoomMessages(other, "default"));
            stop();
          }
          unfollow = followOpenRoom(CHAT, "default");
          load(hydrateRoomMessages(CHAT, "default"));
          break;
        }
        case "switch":
          interrupted++;
          switchAccount();
          break;
        case "time":
          await pass(step.ms);
          break;
        case "unheard":
        case "heard":
          heard = step.t === "heard";
          unheardSeen ||= !heard;
          break;
        case "check":
          checks.push(s().roomMessagesByChat[CHAT] ?? []);
          break;
      }
      await pass(3);
      withinBounds();
      truthIfSettled(step.t);
      expect(broken, `presses ended by a "${step.t}" step`).toEqual([]);
      const moves =
        ["older", "newer", "visit", "switch", "deep", "crumble"].includes(step.t) ||
        (step.t === "hang" && step.thenSwitch);
      const left = new Set(room.messages.map((m) => m.id));
      if (reading && !moves && !rebornSince && place.some((id) => left.has(id))) {
        const now = new Set(shownIds());
        expect(
          place.some((id) => now.has(id)),
          `a reader on older pages keeps their place through a "${step.t}" step`,
        ).toBe(true);
      }
    }

    // Everything settles: the stream back, every event arrived and applied, every answer given.
    if (!up) {
      up = true;
      streamFrom = sent.length;
      intake.resync();
    }
    stalledUntil = 0;
    for (const echo of composing.splice(0)) appendRoomMessage(CHAT, echo);
    for (let quiet = 0; quiet < 3;) {
      const moving = transit.length;
      arrive(transit.length);
      await pass(500);
      const waiting = asked.splice(0);
      waiting.forEach((a) => a.resolve(a.late()));
      await turns(60);
      quiet = waiting.length || frame || moving || hung.some((h) => h.at < Infinity) ? 0 : quiet + 1;
    }
    atOnce = true;
    await settle(Promise.all(loads.filter((l) => l.state === loadGeneration()).map((l) => l.p)));
    // A read that failed left a way to try again; the user takes it.
    if (s().roomMessageLoadByChat[CHAT]?.state === "error") await settle(hydrateRoomMessages(CHAT, "default"));
    withinBounds();
    truthIfSettled("settle");
    expect(broken, "presses ended as the history settled").toEqual([]);

    // What the user reaches: every window shown while paging back to the first
    // message and forward to the newest again. Each press is a promise: it shows
    // older messages (newer ones) or reaches the first (the newest), at no more
    // than PRESS_READS reads. A way ends at the first press that keeps neither.
    const windows: RoomMessage[][] = [s().roomMessagesByChat[CHAT] ?? []];
    const pressed: Press[] = [];
    const walkWay = async (way: "older" | "newer") => {
      const more = () => !!(way === "older" ? s().roomMsgHasOlderByChat : s().roomMsgHasNewerByChat)[CHAT];
      const edge = (w: RoomMessage[]) => (way === "older" ? w[0] : w[w.length - 1]);
      const beyond = (a: RoomMessage, b: RoomMessage) => (way === "older" ? byTime(a, b) < 0 : byTime(a, b) > 0);
      for (let i = 0; i <= room.messages.length + 2 && more(); i++) {
        // What a gap set off in the background (the reader's run read again) ends first: a press counts its own reads.
        for (let quiet = 0, k = 0; quiet < 2 && k < 200; k++) {
          const r0 = reads;
          await pass(200);
          quiet = reads === r0 ? quiet + 1 : 0;
        }
        const before = edge(s().roomMessagesByChat[CHAT] ?? []);
        const reach = way === "newer" ? reachAbove(room, s().roomModelByChat[CHAT]) : 0;
        const was = reads - rereads;
        const headsWas = heads;
        const walks = walksOlder(s().roomModelByChat[CHAT]);
        await settle(way === "older" ? loadMoreRoomMessages(CHAT, "default") : loadNewerRoomMessages(CHAT, "default"));
        const shown = s().roomMessagesByChat[CHAT] ?? [];
        windows.push(shown);
        const after = edge(shown);
        const moved = !more() || (!!after && (!before || beyond(after, before)));
        const depth = before ? room.depthOf(before) : 0;
        const taken = reads - rereads - was;
        pressed.push({
          way,
          from: before?.id ?? null,
          moved,
          reads: taken,
          walked: heads > headsWas || walks,
          depth,
          reach,
        });
        withinBounds();
        truthIfSettled(way);
        if (!moved && !catchUpGoesOn(room.numbered, way, reach, taken)) break;
      }
    };
    await walkWay("older");
    const backWindows = windows.length;
    const oldest = s().roomMessagesByChat[CHAT]?.[0]?.id;
    const atOldest = { hasOlder: !!s().roomMsgHasOlderByChat[CHAT], oldest };
    await walkWay("newer");
    // The core's timeout ends the reads of an old account state left unanswered.
    for (const h of hung.splice(0)) h.reject({ kind: "Timeout", message: "the daemon did not answer in time" });
    await turns(60);
    // A read the last press set off may still be on its way (the daemon's answers and the page's
    // frames go by the clock): time passes for it, as for the user, before it counts as left.
    const asksNow = () =>
      Object.keys((s().roomModelByChat[CHAT] as { asks?: Record<string, unknown> } | undefined)?.asks ?? {}).length;
    const asksLeft = async () => {
      for (let i = 0; i < 200 && asksNow(); i++) await pass(200);
      return asksNow();
    };
    return {
      room,
      windows,
      // Paging back ends with the window at the first message; forward goes on from there.
      walks: [windows.slice(0, backWindows), windows.slice(backWindows - 1)],
      checks,
      last: s().roomMessagesByChat[CHAT] ?? [],
      s: s(),
      walk: {
        pressed,
        atOldest,
        atNewest: { hasNewer: !!s().roomMsgHasNewerByChat[CHAT] },
        // What the walk left is recorded first; only then does time pass.
        asksLeft: await asksLeft(),
      },
    };
  }
}

// The checks: each window one unbroken run of the room, each message as the
// daemon has it now, none twice; together every message; the last the newest;
// paging ends each way at the room's ends, each press showing messages beyond
// the window that way (or reaching the end) at PRESS_READS reads at most; and
// no read is left waiting in the model.
export function reachesTruth(result: Awaited<ReturnType<typeof played>>) {
  const { room, windows, walks, last, walk } = result;
  const truth = room.messages;
  const position = new Map(truth.map((m, i) => [m.id, i]));
  const reached = new Set<string>();
  for (const shown of windows) {
    const start = position.get(shown[0]?.id) ?? 0;
    const expected = truth.slice(start, start + shown.length);
    expect(shown.map((m) => [m.id, m.content, m.inserted_at])).toEqual(
      expected.map((m) => [m.id, m.content, m.inserted_at]),
    );
    shown.forEach((m) => reached.add(m.id));
  }
  for (const p of walk.pressed) {
    const end = p.way === "older" ? "first" : "newest";
    const goesOn = catchUpGoesOn(room.numbered, p.way, p.reach, p.reads);
    expect(p.moved || goesOn, `a press of ${p.way} from ${p.from} shows ${p.way} messages or reaches the ${end}`).toBe(
      true,
    );
    // A daemon that gives cursors reads older pages only below a cursor it gave: a run whose old end
    // came live and went past the bounds has none, and is reached down from the head or the nearest place
    // above it, a read a page.
    const walking = !room.numbered && p.way === "older" && p.walked;
    const most = walking ? Math.max(PRESS_READS, 2 + Math.ceil(p.depth / PAGE_SIZE)) : PRESS_READS;
    expect(p.reads, `reads of a press of ${p.way} from ${p.from}`).toBeLessThanOrEqual(most);
  }
  expect(truth.filter((m) => !reached.has(m.id)).map((m) => m.id)).toEqual([]);
  // Each way on its own passes by nothing: back from where the reader was to
  // the first message, and down from there to the newest.
  walks.forEach((shown, way) => {
    const seen = new Set(shown.flat().map((m) => m.id));
    const upTo = way ? truth.length : (position.get(shown[0]?.at(-1)?.id ?? "") ?? -1) + 1;
    expect(
      truth
        .slice(0, upTo)
        .filter((m) => !seen.has(m.id))
        .map((m) => m.id),
      way ? "passed by while paging forward" : "passed by while paging back",
    ).toEqual([]);
  });
  expect(last.length).toBeLessThanOrEqual(WINDOW_LIMIT);
  expect(last.map((m) => m.id)).toEqual(truth.slice(truth.length - last.length).map((m) => m.id));
  if (truth.length) expect(last.length).toBeGreaterThan(0);
  expect(walk.atOldest, "paging back ends at the room's first message").toEqual({
    hasOlder: false,
    oldest: truth[0]?.id,
  });
  expect(walk.atNewest, "paging forward ends").toEqual({ hasNewer: false });
  expect(walk.asksLeft, "reads the model still waits for").toBe(0);
}

// The property over generated histories, as the suite runs it: ROOM_TRUTH_RUNS,
// ROOM_TRUTH_STEPS, ROOM_TRUTH_SEED and ROOM_TRUTH_CHANNELS ("one", "two" or
// "both") set a longer run, ROOM_TRUTH_TIMEOUT_MS its time.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
export const TRUTH_TIMEOUT = Number(env.ROOM_TRUTH_TIMEOUT_MS ?? 600_000);
// Rooms of a few messages, of a window or so, and now and then of thousands.
export const seededArb = fc.oneof(
  { weight: 4, arbitrary: fc.integer({ min: 0, max: 150 }) },
  { weight: 4, arbitrary: fc.integer({ min: 0, max: 1600 }) },
  { weight: 1, arbitrary: fc.integer({ min: 0, max: 10_000 }) },
);
// Rooms a reader goes deeper into than a model keeps of the head, more often.
export const deepSeededArb = fc.oneof(
  { weight: 2, arbitrary: fc.integer({ min: 0, max: 150 }) },
  { weight: 3, arbitrary: fc.integer({ min: 0, max: 1600 }) },
  { weight: 4, arbitrary: fc.integer({ min: 2000, max: 5000 }) },
);
// Histories like one that showed a fault: its steps, with the room's size
// and the steps' counts and times moved by up to a quarter. A fault lies among
// its like, so a mend undone shows here, where the generator's own histories
// reach it only now and then (a shrunk history is the least that shows it:
// a step dropped or put in mostly hides it).
export function nearArb(seeded: number, steps: readonly Step[]): fc.Arbitrary<[number, Step[]]> {
  const by = fc.option(fc.double({ min: -0.25, max: 0.25, noNaN: true }), { freq: 2 });
  const near = (n: number, k: number | null) => (k === null ? n : Math.max(1, Math.round(n * (1 + k))));
  return fc.tuple(by, fc.array(by, { minLength: steps.length, maxLength: steps.length })).map(([size, moves]) => [
    seeded && near(seeded, size === null ? null : size / 2.5),
    steps.map((step, i) => {
      const moved: Record<string, unknown> = { ...step };
      for (const k of ["n", "ms"]) if (typeof moved[k] === "number") moved[k] = near(moved[k] as number, moves[i]);
      return moved as Step;
    }),
  ]);
}

// Every history near each of `found` reaches the truth (runs each: ROOM_TRUTH_NEAR_RUNS).
export async function truthNearFound(found: readonly [string, number, Step[], Options?][]) {
  for (const [name, seeded, steps, opts] of found) {
    const runs = Number(env.ROOM_TRUTH_NEAR_RUNS ?? 2);
    const property = fc.asyncProperty(nearArb(seeded, steps), async ([s, st]) =>
      reachesTruth(await history(s, st, opts ?? {})),
    );
    const out = await fc.check(property, { numRuns: runs, seed: Number(env.ROOM_TRUTH_SEED ?? 20261219) });
    if (out.failed) throw new Error(`near "${name}": ${fc.defaultReportMessage(out)}`);
  }
}

export function truthAfterAnyHistory(
  steps: fc.Arbitrary<Step>,
  opts: Omit<Options, "transit"> = {},
  seeded: fc.Arbitrary<number> = seededArb,
) {
  const channels = env.ROOM_TRUTH_CHANNELS ?? "both";
  const transit = channels === "one" ? fc.constant(false) : channels === "two" ? fc.constant(true) : fc.boolean();
  return fc.assert(
    fc.asyncProperty(
      seeded,
      fc.array(steps, { maxLength: Number(env.ROOM_TRUTH_STEPS ?? 60), size: "max" }),
      transit,
      async (seeded, history_, transit) => reachesTruth(await history(seeded, history_, { ...opts, transit })),
    ),
    { numRuns: Number(env.ROOM_TRUTH_RUNS ?? 60), seed: Number(env.ROOM_TRUTH_SEED ?? 20261219), endOnFailure: false },
  );
}
