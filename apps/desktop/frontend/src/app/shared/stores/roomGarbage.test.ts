// What a room at its head makes per live message, counted: the array slots
// each step of a batch allocates anew (arrays its model holds after the step
// that it did not hold before). A flood's garbage is this count times the
// rate: 2,000 slots a message is 16 KiB for every message of the flood, and
// as much again in the bound's cut of the run, which the step drops at once.
//
// The room's model copies its head run's copies for each message it takes
// and cuts them back to the window and what is kept below it at once: a
// batch of 50 copies the run a hundred times where once would do. Mend
// proposed (in the model, being rewritten): take a batch's live messages at
// the head into one copy of the run (appended in place while the batch owns
// it), or let the head run grow past its bound by a margin before it is cut,
// so that a cut costs one copy per margin of messages, not one per message.

import { expect, it } from "vitest";
import type { RoomMessage } from "../../../bindings";
import { initialState, type CacheState } from "./cacheState";
import { roomInputsPatch } from "./roomMessages";
import type { RoomInput, RoomModel } from "./roomModel";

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

// The array slots reachable from `after` in arrays `before` does not hold.
function newSlots(before: RoomModel | undefined, after: RoomModel): number {
  const old = new Set<unknown>();
  const walk = (v: unknown, into: (a: unknown[]) => void, seen = new Set<unknown>()) => {
    if (v === null || typeof v !== "object" || seen.has(v)) return;
    seen.add(v);
    if (Array.isArray(v)) into(v);
    for (const x of Array.isArray(v) ? v : Object.values(v))
      if (x && typeof x === "object" && !("id" in x && "content" in x)) walk(x, into, seen);
  };
  walk(before, (a) => old.add(a));
  let slots = 0;
  walk(after, (a) => {
    if (!old.has(a)) slots += a.length;
  });
  return slots;
}

it.fails("a flood into a room at its head allocates a few array slots per message, not a run's copy", () => {
  let s: CacheState = initialState();
  const head: RoomInput = {
    kind: "head",
    ask: "open",
    snapshot: {
      chat_id: "c",
      account_instance: "acct",
      last_included_mutation_sequence: 0,
      messages: Array.from({ length: 100 }, (_, i) => msg(i)),
      next_cursor: null,
      has_more: false,
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    } as never,
  };
  s = { ...s, ...roomInputsPatch(s, "c", [{ kind: "open" }, { kind: "ask", id: "open" }, head]) };
  let n = 100;
  const batch = (count: number, heard?: (slots: number) => void) => {
    const inputs = Array.from({ length: count }, (): RoomInput => ({ kind: "message", message: msg(n++) }));
    s = { ...s, ...roomInputsPatch(s, "c", inputs, (before, after) => heard?.(newSlots(before, after))) };
  };
  // The window and what is kept below it full: the flood's steady state.
  for (let k = 0; k < 60; k++) batch(50);
  let slots = 0;
  for (let k = 0; k < 20; k++) batch(50, (x) => (slots += x));
  const perMessage = slots / 1000;
  // Today: about 2,000 (the run's copies, copied for each message).
  expect(perMessage).toBeLessThanOrEqual(100);
});
