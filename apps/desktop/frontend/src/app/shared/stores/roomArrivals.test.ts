// Which live messages are news in a room being read: those its model did not
// hold, wherever their time puts them; each once.

import { fc, test } from "@fast-check/vitest";
import { expect, it } from "vitest";
import type { RoomMessage } from "../../../bindings";
import type { RoomArrivals } from "./cacheState";
import { ARRIVALS_KEPT, arrivalsIn, arrivalsSince, withArrivals } from "./roomArrivals";
import { emptyRoom, stepRoom } from "./roomModel";
import type { RoomInput, RoomModel } from "./roomRecords";

const at = (s: number) => new Date(Date.UTC(2026, 0, 1) + s * 1000).toISOString();
const msg = (s: number, over: Partial<RoomMessage> = {}): RoomMessage => ({
  id: `m${String(s).padStart(5, "0")}`,
  chat_id: "c",
  content: `${s}`,
  message_type: "text",
  sender_id: "u-grace",
  sender_name: "Grace",
  sender_type: "user",
  inserted_at: at(s),
  updated_at: at(s),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
  ...over,
});
const head = (from: number, to: number): RoomInput[] => [
  { kind: "ask", id: "h" },
  {
    kind: "head",
    ask: "h",
    snapshot: {
      chat_id: "c",
      account_instance: "acct",
      last_included_mutation_sequence: 1,
      messages: Array.from({ length: to - from }, (_, i) => msg(from + i)),
      next_cursor: null,
      has_more: false,
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    } as never,
  },
];
const play = (inputs: RoomInput[]): RoomModel => inputs.reduce(stepRoom, emptyRoom("acct"));
// A room read from its 10 messages (seconds 0 to 9); one sent by the user on the composer; one deleted.
const read = play([
  { kind: "open" },
  ...head(0, 10),
  { kind: "send", message: msg(20, { id: "mine", sender_id: "me" }) },
  { kind: "mutation", instance: "acct", sequence: 2, mutation: { kind: "delete", chat_id: "c", message_id: "m00030" } },
]);
// Opened, its first read still on its way: what comes live waits, and is news.
const opening = play([{ kind: "open" }, { kind: "ask", id: "h" }]);

const ids = (messages: RoomMessage[]) => messages.map((m) => m.id);

it.each<[string, RoomModel | undefined, RoomMessage[], string[]]>([
  ["newer than all held", read, [msg(11)], ["m00011"]],
  ["of the newest's second, a lower id", read, [msg(9, { id: "a-same-second" })], ["a-same-second"]],
  ["stamped among messages held", read, [msg(4, { id: "a-late" })], ["a-late"]],
  ["a burst, each once though told twice", read, [msg(11), msg(12), msg(11)], ["m00011", "m00012"]],
  ["a message held, told again (an edit)", read, [msg(5, { content: "edited" })], []],
  ["the daemon's copy of the composer's send", read, [msg(20, { id: "mine", sender_id: "me" })], []],
  ["the user's own, sent from another window", read, [msg(21, { sender_id: "me" })], []],
  ["one whose delete came first", read, [msg(30)], []],
  ["while the room's first read is on its way", opening, [msg(3)], ["m00003"]],
  ["in a room not being read", undefined, [msg(3)], []],
  ["in a room read before, now on no screen", stepRoom(read, { kind: "leave" }), [msg(11)], []],
])("%s", (_case, model, messages, news) => {
  expect(ids(arrivalsIn(model, messages, "me"))).toEqual(news);
});

it("holds what waited for a head read: told again, it is no news", () => {
  const waited = stepRoom(opening, { kind: "message", message: msg(3) });
  expect(arrivalsIn(waited, [msg(3)], "me")).toEqual([]);
});

// The kept arrivals against a plain list of every arrival: whatever batches came, and whichever
// earlier value a later batch was counted on (a store update begun from an older state), each
// value tells the arrivals after any number heard, as far as ARRIVALS_KEPT.
test.prop([
  fc.array(fc.record({ from: fc.nat(), size: fc.nat({ max: 700 }) }), { maxLength: 12 }),
  fc.array(fc.nat(), { minLength: 1, maxLength: 6 }),
])("arrivals kept tell what came after any count heard, whichever value a batch follows", (batches, heards) => {
  let next = 0;
  const values: { value: RoomArrivals | undefined; all: string[] }[] = [{ value: undefined, all: [] }];
  for (const { from, size } of batches) {
    const base = values[from % values.length];
    const arrived = Array.from({ length: size }, () => msg(next++));
    values.push({ value: withArrivals(base.value, arrived), all: [...base.all, ...arrived.map((m) => m.id)] });
  }
  for (const { value, all } of values)
    for (const h of heards) {
      const heard = h % (all.length + 2);
      const expected = all.slice(Math.max(heard, all.length - ARRIVALS_KEPT));
      expect(ids(arrivalsSince(value, heard))).toEqual(heard >= all.length ? [] : expected);
    }
});
