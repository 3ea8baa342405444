// Generated histories of a room for the property tests of its model: a plain
// model of the daemon's room, the steps a history is made of, how one is played
// through the real event intake and loaders, and the check of what the user
// can reach afterwards.

import fc from "fast-check";
import { expect } from "vitest";
import type { RoomMessage } from "../bindings";
import { installFakeShell } from "./fakeShell";
import { daemonCache, resetDaemonCache } from "../app/shared/stores/daemonCache";
import { byTime } from "../app/shared/stores/messageRun";
import {
  appendRoomMessage,
  followOpenRoom,
  hydrateRoomMessages,
  loadMoreRoomMessages,
  loadNewerRoomMessages,
  roomEventsLost,
} from "../app/shared/stores/roomMessages";
import { WINDOW_LIMIT } from "../app/shared/stores/roomModel";
import { eventIntake } from "../app/shell/liveWiring";

const CHAT = "c";
const HEAD = 100;
const INSTANCE = "acct-1";
const BASE = Date.UTC(2026, 11, 1);
const SENDERS = ["ada", "grace", "linus"];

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

// The daemon's room: every message it holds, in order, its mutation sequence and its reads.
class Room {
  messages: RoomMessage[] = [];
  sequence = 0;
  clock = BASE;
  private made = 0;

  add(sender = SENDERS[0], lateMs = 0): RoomMessage {
    this.clock += 10;
    const m = message(`m-${String(++this.made).padStart(6, "0")}`, this.clock - lateMs, sender);
    this.messages.push(m);
    this.messages.sort(byTime);
    return m;
  }
  edit(at: number, emptyUpdatedAt: boolean): RoomMessage {
    const old = this.messages[at];
    const version = Number(old.content.split(" v")[1]) + 1;
    this.sequence++;
    const m = { ...old, content: `${old.id} v${version}`, updated_at: emptyUpdatedAt ? "" : iso(this.clock + 1) };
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
      next_cursor: from > 0 ? `before:${first.inserted_at}|${first.id}` : null,
      has_more: from > 0,
      account_instance: INSTANCE,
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
  page(query: { cursor: string; page_size: number }) {
    return { ...this.below(query.cursor || null, query.page_size), page: 1, total_pages: 0, limit: query.page_size };
  }
}

export type Step =
  | { t: "send"; n: number; sender: number; lateMs: number }
  | { t: "flood"; n: number }
  | { t: "dup"; back: number }
  | { t: "edit"; at: number; near: boolean; empty: boolean }
  | { t: "delete"; at: number; near: boolean }
  | { t: "own"; echoFirst: boolean; pageSkewMs: number }
  | { t: "head" }
  | { t: "stall"; ms: number }
  | { t: "down" }
  | { t: "up" }
  | { t: "restart" }
  | { t: "answer"; pick: number; early: boolean }
  | { t: "older" }
  | { t: "newer" }
  | { t: "open" }
  | { t: "time"; ms: number }
  // Changes from here to `heard` were made before the page's stream began: their events never reach it.
  | { t: "unheard" }
  | { t: "heard" }
  // Notes the window as it is then (for tests of one history).
  | { t: "check" };

const event = (kind: Record<string, unknown>) => ({ peer: "human/default", kind });
const unit = fc.double({ min: 0, max: 0.999, noNaN: true });
export const stepArb: fc.Arbitrary<Step> = fc.oneof(
  {
    weight: 8,
    arbitrary: fc.record({
      t: fc.constant("send" as const),
      n: fc.integer({ min: 1, max: 6 }),
      sender: fc.integer({ min: 0, max: 2 }),
      lateMs: fc.integer({ min: 0, max: 8 }),
    }),
  },
  { weight: 1, arbitrary: fc.record({ t: fc.constant("flood" as const), n: fc.integer({ min: 50, max: 700 }) }) },
  { weight: 1, arbitrary: fc.record({ t: fc.constant("dup" as const), back: unit }) },
  {
    weight: 3,
    arbitrary: fc.record({ t: fc.constant("edit" as const), at: unit, near: fc.boolean(), empty: fc.boolean() }),
  },
  { weight: 3, arbitrary: fc.record({ t: fc.constant("delete" as const), at: unit, near: fc.boolean() }) },
  {
    weight: 2,
    arbitrary: fc.record({
      t: fc.constant("own" as const),
      echoFirst: fc.boolean(),
      pageSkewMs: fc.integer({ min: -3 * 86400000, max: 3 * 86400000 }),
    }),
  },
  { weight: 1, arbitrary: fc.constant({ t: "head" as const }) },
  { weight: 1, arbitrary: fc.record({ t: fc.constant("stall" as const), ms: fc.integer({ min: 500, max: 4000 }) }) },
  { weight: 1, arbitrary: fc.constant({ t: "down" as const }) },
  { weight: 1, arbitrary: fc.constant({ t: "up" as const }) },
  { weight: 1, arbitrary: fc.constant({ t: "restart" as const }) },
  { weight: 8, arbitrary: fc.record({ t: fc.constant("answer" as const), pick: unit, early: fc.boolean() }) },
  { weight: 3, arbitrary: fc.constant({ t: "older" as const }) },
  { weight: 2, arbitrary: fc.constant({ t: "newer" as const }) },
  { weight: 1, arbitrary: fc.constant({ t: "open" as const }) },
  { weight: 4, arbitrary: fc.record({ t: fc.constant("time" as const), ms: fc.integer({ min: 5, max: 300 }) }) },
);

// Enough microtask turns for a read's promise chain to move one hop.
const turns = async (n = 30) => {
  for (let i = 0; i < n; i++) await Promise.resolve();
};

interface Asked {
  early: unknown;
  late: () => unknown;
  resolve: (v: unknown) => void;
}

// One history: the room starts with `seeded` messages; then the steps; then
// everything settles and the room is read through from end to end.
export async function history(seeded: number, steps: Step[]) {
  resetDaemonCache();
  const room = new Room();
  for (let i = 0; i < seeded; i++) room.add(SENDERS[i % 3]);
  const asked: Asked[] = [];
  let atOnce = false;
  const shell = installFakeShell();
  const read = (command: string, reply: (args: Record<string, unknown>) => unknown) =>
    shell.answer(command, (args: Record<string, unknown> | undefined) => {
      const a = args ?? {};
      if (atOnce) return reply(a);
      // The daemon reads at some moment between the ask and the answer: at once, or when it answers.
      const early = reply(a);
      return new Promise((resolve) => asked.push({ early, late: () => reply(a), resolve }));
    });
  let cachedHead: ReturnType<Room["head"]> | null = null;
  read("room_message_snapshot", () => cachedHead ?? room.head());
  read("refresh_room_messages", () => (cachedHead = room.head()));
  read("room_messages", (args) => room.page(args.query as never));
  read("room_send", () => "");

  let clock = 0;
  let frame: { at: number; flush: () => void } | null = null;
  const intake = eventIntake(async () => {}, {
    schedule: (flush, delay) => void (frame = { at: clock + delay, flush }),
    now: () => (clock += 1),
  });
  let up = true;
  let heard = true;
  let stalledUntil = 0;
  const sent: unknown[] = [];
  // Where the page's present stream began. A repeat comes on the stream that
  // carried the original: the page may have missed what followed the original
  // while the stream was down (its delete), and a room message carries no
  // sequence to tell a stale repeat from a late message.
  let streamFrom = 0;
  const checks: RoomMessage[][] = [];
  const emit = (e: unknown) => {
    if (!heard) return;
    sent.push(e);
    if (up) intake.push(e);
  };
  const live = (m: RoomMessage) => emit(event({ kind: "room_message", chat_id: CHAT, message: m }));
  const unfollow = followOpenRoom(CHAT, "default");
  try {
    return await play();
  } finally {
    unfollow();
    intake.stop();
  }
  async function play() {
    const loads: Promise<unknown>[] = [];
    const load = (p: Promise<unknown>) => loads.push(p.catch(() => {}));
    load(hydrateRoomMessages(CHAT, "default"));
    const pass = async (ms: number) => {
      clock += ms;
      const due = frame as { at: number; flush: () => void } | null;
      if (due && clock >= due.at && clock >= stalledUntil) {
        frame = null;
        due.flush();
      }
      await turns();
    };

    // Anywhere in the room, or among the newest (where the head reads reach).
    const pick = (step: { at: number; near: boolean }) => {
      const n = room.messages.length;
      return step.near ? n - 1 - Math.floor(step.at * Math.min(n, 150)) : Math.floor(step.at * n);
    };
    for (const step of steps) {
      const n = room.messages.length;
      switch (step.t) {
        case "send":
          for (let i = 0; i < step.n; i++) live(room.add(SENDERS[(step.sender + i) % 3], i % 2 ? step.lateMs : 0));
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
          if (n) {
            const m = room.edit(pick(step), step.empty);
            emit(
              event({
                kind: "room_message_mutation",
                account_instance: INSTANCE,
                sequence: room.sequence,
                mutation: { kind: "upsert", message: m },
              }),
            );
          }
          break;
        case "delete":
          if (n) {
            const id = room.remove(pick(step));
            emit(
              event({
                kind: "room_message_mutation",
                account_instance: INSTANCE,
                sequence: room.sequence,
                mutation: { kind: "delete", chat_id: CHAT, message_id: id },
              }),
            );
          }
          break;
        case "own": {
          // The daemon stamps the message with its clock; the page's copy carries the page's.
          const m = room.add("me");
          const page = iso(room.clock + step.pageSkewMs);
          const echo = { ...m, sender_name: "you", inserted_at: page, updated_at: page };
          if (step.echoFirst) appendRoomMessage(CHAT, echo);
          live(m);
          if (!step.echoFirst) appendRoomMessage(CHAT, echo);
          break;
        }
        case "head":
          emit(event({ kind: "room_head_snapshot", profile: "default", snapshot: room.head() }));
          break;
        case "stall":
          stalledUntil = clock + step.ms;
          break;
        case "down":
          up = false;
          break;
        case "up":
          if (!up) {
            up = true;
            streamFrom = sent.length;
            intake.resync();
          }
          break;
        case "restart":
          // The daemon went and came back: the connection returns, the stream is new.
          roomEventsLost(null, "reconnect");
          break;
        case "answer":
          if (asked.length) {
            const a = asked.splice(Math.min(asked.length - 1, Math.floor(step.pick * asked.length)), 1)[0];
            a.resolve(step.early ? a.early : a.late());
          }
          break;
        case "older":
          load(loadMoreRoomMessages(CHAT, "default"));
          break;
        case "newer":
          load(loadNewerRoomMessages(CHAT, "default"));
          break;
        case "open":
          load(hydrateRoomMessages(CHAT, "default"));
          break;
        case "time":
          await pass(step.ms);
          break;
        case "unheard":
        case "heard":
          heard = step.t === "heard";
          break;
        case "check":
          checks.push(daemonCache.get().roomMessagesByChat[CHAT] ?? []);
          break;
      }
      await pass(3);
    }

    // Everything settles: the stream back, every event applied, every answer given.
    if (!up) {
      up = true;
      intake.resync();
    }
    stalledUntil = 0;
    for (let quiet = 0; quiet < 3;) {
      await pass(500);
      const waiting = asked.splice(0);
      waiting.forEach((a) => a.resolve(a.late()));
      await turns(60);
      quiet = waiting.length || frame ? 0 : quiet + 1;
    }
    atOnce = true;
    const settle = async (p: Promise<unknown>) => {
      let done = false;
      void p.finally(() => (done = true));
      for (let i = 0; i < 1000 && !done; i++) await pass(200);
    };
    await settle(Promise.all(loads));

    // What the user reaches: every window shown while paging back to the first
    // message and forward to the newest again.
    const s = () => daemonCache.get();
    const windows: RoomMessage[][] = [s().roomMessagesByChat[CHAT] ?? []];
    for (let i = 0; i < 300 && s().roomMsgHasOlderByChat[CHAT]; i++) {
      await settle(loadMoreRoomMessages(CHAT, "default"));
      windows.push(s().roomMessagesByChat[CHAT] ?? []);
    }
    for (let i = 0; i < 300 && s().roomMsgHasNewerByChat[CHAT]; i++) {
      await settle(loadNewerRoomMessages(CHAT, "default"));
      windows.push(s().roomMessagesByChat[CHAT] ?? []);
    }
    return { room, windows, checks, last: s().roomMessagesByChat[CHAT] ?? [], s: s() };
  }
}

// The checks: each window one unbroken run of the room, each message as the
// daemon has it now, none twice; together every message; the last the newest.
export function reachesTruth(result: Awaited<ReturnType<typeof history>>) {
  const { room, windows, last } = result;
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
  expect(truth.filter((m) => !reached.has(m.id)).map((m) => m.id)).toEqual([]);
  expect(last.length).toBeLessThanOrEqual(WINDOW_LIMIT);
  expect(last.map((m) => m.id)).toEqual(truth.slice(truth.length - last.length).map((m) => m.id));
  if (truth.length) expect(last.length).toBeGreaterThan(0);
}
