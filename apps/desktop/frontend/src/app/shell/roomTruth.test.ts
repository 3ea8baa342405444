// What the user can reach of a room, against the daemon's own record of it:
// random floods, stalls, late messages, edits, deletes, heads and gaps in the
// stream go through the real event intake (the batcher and its cut) and the
// real loaders, with every daemon answer coming back late; afterwards paging
// back and forth must show every message the daemon holds, in order, as it
// now stands, and nothing else.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RoomMessage } from "../../bindings";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { byTime } from "../shared/stores/messageRun";
import {
  followOpenRoom,
  hydrateRoomMessages,
  loadMoreRoomMessages,
  loadNewerRoomMessages,
} from "../shared/stores/roomMessages";
import { hasKeptOlder, WINDOW_LIMIT } from "../shared/stores/roomWindow";
import { eventIntake } from "./liveWiring";

const CHAT = "c";
const HEAD = 100;
const INSTANCE = "acct-1";
const BASE = Date.UTC(2026, 11, 1);

function random(seed: number) {
  let state = seed * 2654435761 + 1;
  return (n: number) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * n);
  };
}

const text = (id: string, version: number) => `${id} v${version}`;
const message = (id: string, time: string, version = 0): RoomMessage =>
  ({
    id,
    chat_id: CHAT,
    content: text(id, version),
    message_type: "text",
    sender_id: "u",
    sender_name: "",
    sender_type: "user",
    inserted_at: time,
    updated_at: time,
    tool_name: null,
    tool_call_id: null,
    system_event: null,
    system_subject: null,
  }) as RoomMessage;

// The daemon's room: every message it holds, in order, its mutation sequence,
// and its reads (a head of the newest HEAD, older pages below a cursor).
class Room {
  messages: RoomMessage[] = [];
  sequence = 0;
  private made = 0;

  add(): RoomMessage {
    const m = message(`n-${String(++this.made).padStart(6, "0")}`, new Date(BASE + this.made * 10).toISOString());
    this.messages.push(m);
    return m;
  }
  // A message whose time lies among the held ones, as one that arrives late.
  late(at: number): RoomMessage {
    const before = this.messages[Math.max(0, Math.min(at, this.messages.length - 1))];
    const m = message(`l-${String(++this.made).padStart(6, "0")}`, before?.inserted_at ?? new Date(BASE).toISOString());
    this.messages.push(m);
    this.messages.sort(byTime);
    return m;
  }
  edit(at: number): RoomMessage {
    const old = this.messages[at];
    const version = Number(old.content.split(" v")[1]) + 1;
    this.sequence++;
    const m = {
      ...old,
      content: text(old.id, version),
      updated_at: new Date(BASE + 1e9 + this.sequence).toISOString(),
    };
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

const event = (kind: Record<string, unknown>) => ({ peer: "human/default", kind });
const mutation = (room: Room, change: Record<string, unknown>) =>
  event({ kind: "room_message_mutation", account_instance: INSTANCE, sequence: room.sequence, mutation: change });

interface Asked {
  command: string;
  args: Record<string, unknown>;
  answer: () => void;
}

// One run: `steps` random steps, then the room is read through from end to end.
// `busy`: several senders at once, so messages come a little late near the
// newest end, and the daemon reads a head or page as soon as it is asked (or
// later, by turns), so that events after the read can overtake its answer.
async function run(seed: number, steps: number, busy = false) {
  resetDaemonCache();
  const roll = random(seed);
  const room = new Room();
  for (let i = 0; i < 300 + roll(900); i++) room.add();
  // Every answer waits until the run gives it, computed from the room as it then is.
  const asked: Asked[] = [];
  let atOnce = false;
  const shell = installFakeShell();
  const read = (command: string, reply: (args: Record<string, unknown>) => unknown) =>
    shell.answer(command, (args: Record<string, unknown> | undefined) => {
      if (atOnce) return reply(args ?? {});
      const early = busy && roll(2) === 0 ? reply(args ?? {}) : undefined;
      return new Promise((resolve) =>
        asked.push({ command, args: args ?? {}, answer: () => resolve(early ?? reply(args ?? {})) }),
      );
    });
  // The core's cached head is the last one it read (when busy: else the room as it is).
  let cachedHead: ReturnType<Room["head"]> | null = null;
  read("room_message_snapshot", () => (busy && cachedHead) || room.head());
  read("refresh_room_messages", () => (cachedHead = room.head()));
  read("room_messages", (args) => room.page(args.query as never));

  let clock = 0;
  let frame: { at: number; flush: () => void } | null = null;
  const intake = eventIntake(async () => {}, {
    schedule: (flush, delay) => void (frame = { at: clock + delay, flush }),
    // Applying costs time: each look at the clock is a chunk of events applied.
    now: () => (clock += 2),
  });
  // Mutations lost in a gap of the stream: a head read puts right only what it covers.
  const unsure = new Set<string>();
  let up = true;
  let stalledUntil = 0;
  const emit = (e: unknown, ids: string[] = []) => {
    if (up) intake.push(e);
    else ids.forEach((id) => unsure.add(id));
  };
  const unfollow = followOpenRoom(CHAT, "default");
  const loads: Promise<unknown>[] = [hydrateRoomMessages(CHAT, "default")];
  const userLoad = (load: Promise<void>) => loads.push(load.catch(() => {}));

  for (let step = 0; step < steps; step++) {
    const r = roll(100);
    const n = room.messages.length;
    if (busy && r < 10)
      // Several senders at once: one's messages come a little after others' newer ones.
      for (let i = 1 + roll(30); i > 0; i--) {
        const m = i % 3 ? room.add() : room.late(room.messages.length - 1 - roll(Math.min(room.messages.length, 200)));
        emit(event({ kind: "room_message", chat_id: CHAT, message: m }), i % 3 ? [] : [m.id]);
      }
    else if (r < 30)
      for (let i = 1 + roll(8); i > 0; i--) emit(event({ kind: "room_message", chat_id: CHAT, message: room.add() }));
    else if (r < 32) {
      // A flood, past the backlog's bound when it lands in a stall.
      for (let i = 200 + roll(600); i > 0; i--)
        emit(event({ kind: "room_message", chat_id: CHAT, message: room.add() }));
    } else if (r < 35) {
      const m = room.late(busy ? n - 1 - roll(Math.min(n, 300)) : roll(n));
      emit(event({ kind: "room_message", chat_id: CHAT, message: m }), [m.id]);
    } else if (r < 40 && n > 1) {
      // While the stream is down only recent messages change, so that the next head covers them.
      const m = room.edit(up ? roll(n) : n - 1 - roll(Math.min(n, 10)));
      emit(mutation(room, { kind: "upsert", message: m }), [m.id]);
    } else if (r < 44 && n > 1) {
      const at = up ? roll(n) : n - 1 - roll(Math.min(n, 10));
      const id = room.messages[at].id;
      room.remove(at);
      emit(mutation(room, { kind: "delete", chat_id: CHAT, message_id: id }), [id]);
    } else if (r < 46) emit(event({ kind: "room_head_snapshot", profile: "default", snapshot: room.head() }));
    else if (r < 47) stalledUntil = clock + 2500 + roll(1500);
    else if (r < 49 && up) up = false;
    else if (r < 55 && !up) {
      up = true;
      intake.resync();
    } else if (r < 58) userLoad(loadMoreRoomMessages(CHAT, "default"));
    else if (r < 60) userLoad(loadNewerRoomMessages(CHAT, "default"));
    else if (r < 80 && asked.length) asked.splice(roll(asked.length), 1)[0].answer();
    else if (r < 82) {
      const other = { ...message(`x-${step}`, new Date(BASE).toISOString()), chat_id: "elsewhere" };
      emit(event({ kind: "room_message", chat_id: "elsewhere", message: other }));
    }
    clock += 5 + roll(60);
    const due = frame as { at: number; flush: () => void } | null;
    if (due && clock >= due.at && clock >= stalledUntil) {
      frame = null;
      due.flush();
    }
    await tick();
  }

  // Everything settles: the stream back, every event applied, every answer given.
  if (!up) {
    up = true;
    intake.resync();
  }
  for (let quiet = 0; quiet < 3;) {
    clock += 200;
    const due = frame as { at: number; flush: () => void } | null;
    frame = null;
    due?.flush();
    const waiting = asked.splice(0);
    waiting.forEach((a) => a.answer());
    for (let i = 0; i < 5; i++) await tick();
    quiet = waiting.length || due ? 0 : quiet + 1;
  }
  atOnce = true;
  asked.splice(0).forEach((a) => a.answer());
  await Promise.all(loads);

  // What the user reaches: every window shown while paging back to the first
  // message and forward to the newest again.
  const s = () => daemonCache.get();
  const windows: RoomMessage[][] = [s().roomMessagesByChat[CHAT] ?? []];
  for (let i = 0; i < 200 && (s().roomMsgHasOlderByChat[CHAT] || hasKeptOlder(CHAT)); i++) {
    await loadMoreRoomMessages(CHAT, "default");
    windows.push(s().roomMessagesByChat[CHAT] ?? []);
  }
  for (let i = 0; i < 200 && s().roomMsgHasNewerByChat[CHAT]; i++) {
    await loadNewerRoomMessages(CHAT, "default");
    windows.push(s().roomMessagesByChat[CHAT] ?? []);
  }
  unfollow();
  return { room, windows, unsure, last: s().roomMessagesByChat[CHAT] ?? [] };
}

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

// Seed, steps and whether busy. 158: a late message cut from a stalled queue
// after a catch-up from the head had read past where it belongs. Busy 81, 145
// and 233: a late message that came after an older page, an earlier gap or a
// cut head read was asked.
const CASES: [number, number, boolean][] = [
  ...Array.from({ length: 24 }, (_, i): [number, number, boolean] => [i + 1, 300, false]),
  [158, 400, false],
  ...[...Array.from({ length: 16 }, (_, i) => i + 1), 22, 24, 30, 81, 145, 233].map(
    (seed): [number, number, boolean] => [seed, 300, true],
  ),
];

describe("what the user can reach of a room", () => {
  it.each(CASES)(
    "is every message the daemon holds, in order, as it stands (seed %i, %i steps, busy %s)",
    async (seed, steps, busy) => {
      const { room, windows, unsure, last } = await run(seed, steps, busy);
      const sure = (m: RoomMessage) => !unsure.has(m.id);
      const truth = room.messages.filter(sure);
      const position = new Map(truth.map((m, i) => [m.id, i]));
      const byId = new Map(truth.map((m) => [m.id, m]));
      const reached = new Set<string>();
      for (const shown of windows) {
        const ids = shown.filter(sure).map((m) => m.id);
        // Each window is one unbroken run of the room, each message as the daemon has it now.
        const start = position.get(ids[0]) ?? -1;
        expect(ids).toEqual(truth.slice(start, start + ids.length).map((m) => m.id));
        for (const m of shown.filter(sure)) expect(m.content).toBe(byId.get(m.id)!.content);
        ids.forEach((id) => reached.add(id));
      }
      expect(truth.filter((m) => !reached.has(m.id)).map((m) => m.id)).toEqual([]);
      // Back at the newest: the room's newest messages.
      const newest = last.filter(sure).map((m) => m.id);
      expect(newest.length).toBeGreaterThan(0);
      expect(newest.length).toBeLessThanOrEqual(WINDOW_LIMIT);
      expect(newest).toEqual(truth.slice(truth.length - newest.length).map((m) => m.id));
    },
  );
});
