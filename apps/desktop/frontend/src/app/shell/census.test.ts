import { describe, expect, it } from "vitest";
import type { RoomMessage } from "../../bindings";
import { initialState, type CacheState } from "../shared/stores/cacheState";
import { roomInputsPatch } from "../shared/stores/roomMessages";
import {
  LADDER_LIMIT,
  LEFT_OUT_LIMIT,
  ROOM_COPY_LIMIT,
  TOMBSTONE_LIMIT,
  WAITING_LIMIT,
  WINDOW_LIMIT,
} from "../shared/stores/roomModel";
import type { RoomInput } from "../shared/stores/roomRecords";
import { reach, roomCensus } from "./census";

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
const head = (from: number, to: number, ask: string): RoomInput => ({
  kind: "head",
  ask,
  snapshot: {
    chat_id: "c",
    account_instance: "acct",
    last_included_mutation_sequence: 0,
    messages: Array.from({ length: to - from }, (_, i) => msg(from + i)),
    next_cursor: from > 0 ? `below-${from}` : null,
    has_more: from > 0,
    recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
  } as never,
});

// A room opened at its head, then a flood of live messages taken in batches as the
// intake applies them, with a gap and a head read now and then, as a cut makes them.
function flooded(count: number): CacheState {
  let s = initialState();
  const step = (inputs: RoomInput[]) => (s = { ...s, ...roomInputsPatch(s, "c", inputs) });
  step([{ kind: "open" }, { kind: "ask", id: "open" }, head(0, 100, "open")]);
  const BATCH = 500;
  for (let from = 100; from < 100 + count; from += BATCH) {
    const batch = Array.from({ length: BATCH }, (_, i): RoomInput => ({ kind: "message", message: msg(from + i) }));
    if ((from / BATCH) % 7 === 3) {
      // The page fell behind: the queue was cut, a gap in its place and the head read again.
      step([
        { kind: "gap" },
        { kind: "ask", id: `h${from}` },
        ...batch,
        head(from + BATCH - 100, from + BATCH, `h${from}`),
      ]);
    } else step(batch);
  }
  return s;
}

describe("what the page holds of a flooded room", () => {
  it("stays within the bounds however long the flood, and does not grow with it", () => {
    const short = flooded(5_000);
    const long = flooded(40_000);
    const parts = roomCensus(long.roomModelByChat.c, long.roomMessagesByChat.c);
    expect(parts.window).toBeLessThanOrEqual(WINDOW_LIMIT);
    expect(parts.copies + parts.below).toBeLessThanOrEqual(ROOM_COPY_LIMIT);
    expect(parts.waiting).toBeLessThanOrEqual(WAITING_LIMIT);
    expect(parts.leftOut).toBeLessThanOrEqual(LEFT_OUT_LIMIT);
    expect(parts.ladder).toBeLessThanOrEqual(LADDER_LIMIT);
    expect(parts.tombstones).toBeLessThanOrEqual(TOMBSTONE_LIMIT);
    expect(parts.edits).toBeLessThanOrEqual(TOMBSTONE_LIMIT);
    // Eight times the messages hold what the short flood held, give or take its ladder's places.
    const bytes = (s: CacheState) => reach([s]).bytes;
    expect(bytes(long)).toBeLessThan(bytes(short) * 1.5);
  });

  it("counts each object and string once, however many places hold it", () => {
    const shared = { id: "x".repeat(100) };
    const counted = reach([{ a: shared, b: shared, c: [shared, shared.id] }]);
    // The value once, and the keys "a", "b", "c" and "id"; the outer object, `shared` and the list.
    expect([counted.strings, counted.objects]).toEqual([5, 3]);
  });
});
