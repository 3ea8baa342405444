import { describe, expect, it } from "vitest";
import type { RoomMessage } from "../../../bindings";
import { emptyRoom, nextNewer, nextOlder, paging, stepRoom, windowOf, type RoomInput } from "./roomModel";
import { roomInputPatch } from "./roomMessages";
import { initialState } from "./cacheState";

const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
const msg = (i: number, content = `${i}`): RoomMessage => ({
  id: `m${String(i).padStart(5, "0")}`,
  chat_id: "c",
  content,
  message_type: "text",
  sender_id: "u",
  sender_name: "",
  sender_type: "",
  inserted_at: at(i),
  updated_at: at(i),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => msg(from + i));
const headOf = (from: number, to: number, seq = 0, instance = "acct") => ({
  chat_id: "c",
  account_instance: instance,
  last_included_mutation_sequence: seq,
  messages: range(from, to),
  next_cursor: from > 0 ? `below-${from}` : null,
  has_more: from > 0,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});
const pageOf = (from: number, to: number, seq = 0) => ({
  messages: range(from, to),
  page: 1,
  total_pages: 0,
  next_cursor: from > 0 ? `below-${from}` : null,
  has_more: from > 0,
  limit: 100,
  account_instance: "acct",
  last_included_mutation_sequence: seq,
});
let asks = 0;
// A read asked and answered in turn.
const read = (answer: (id: string) => RoomInput): RoomInput[] => {
  const id = `r${++asks}`;
  return [{ kind: "ask", id }, answer(id)];
};
const head = (from: number, to: number, seq = 0, instance = "acct") =>
  read((id) => ({ kind: "head", ask: id, snapshot: headOf(from, to, seq, instance) as never }));
const page = (from: number, to: number, below: number, catchUp = false) =>
  read((id) => ({ kind: "page", ask: id, page: pageOf(from, to) as never, from: msg(below).id, catchUp }));
const play = (inputs: RoomInput[], model = emptyRoom()) => inputs.reduce(stepRoom, model);
const ids = (model: ReturnType<typeof play>) => windowOf(model).map((m) => m.id);
const span = (model: ReturnType<typeof play>) => [ids(model)[0], ids(model).at(-1), ids(model).length];
const live = (i: number): RoomInput => ({ kind: "message", message: msg(i) });

describe("the message window", () => {
  it("orders by time, then id, whatever the order things came in", () => {
    const same = { ...msg(5), id: "a-same-time" };
    const model = play([...head(0, 5), live(7), live(6), { kind: "message", message: same }]);
    expect(ids(model)).toEqual(["m00000", "m00001", "m00002", "m00003", "m00004", "a-same-time", "m00006", "m00007"]);
  });

  it("takes a head over what it covers, its cursor and has-more, at the newest 1,000", () => {
    const model = play([...head(0, 1200), ...head(1100, 1300)]);
    expect(span(model)).toEqual(["m00300", "m01299", 1000]);
    expect(paging(model)).toMatchObject({ hasOlder: true, hasNewer: false });
  });

  it("starts over when a head is of another account instance", () => {
    const model = play([...head(0, 50), ...head(40, 60, 0, "other")]);
    expect(span(model)).toEqual(["m00040", "m00059", 20]);
  });

  it("leaves what the reader reads older pages of when a head comes that does not meet it", () => {
    let model = play([
      ...head(2000, 2100),
      ...Array.from({ length: 12 }, (_, i) => page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100)).flat(),
    ]);
    const before = ids(model);
    expect(paging(model).hasNewer).toBe(true);
    model = play([live(5000), ...head(4900, 5001)], model);
    expect(ids(model)).toEqual(before);
    expect(nextNewer(model).kind).toBe("held");
  });

  it("merges a live message at the head, and keeps what the window drops for paging back", () => {
    let model = play(head(0, 1000));
    model = play([live(1000), live(1001)], model);
    expect(span(model)).toEqual(["m00002", "m01001", 1000]);
    expect(nextOlder(model).kind).toBe("held");
    model = play([{ kind: "older" }], model);
    expect(span(model)).toEqual(["m00000", "m00999", 1000]);
  });

  it("pages back by cursor, keeping the oldest 1,000 and a way back to the newest", () => {
    let model = play(head(1000, 1100));
    for (let i = 0; i < 10; i++) {
      const next = nextOlder(model);
      expect(next).toMatchObject({ kind: "page", cursor: `below-${1000 - i * 100}` });
      model = play(page(900 - i * 100, 1000 - i * 100, 1000 - i * 100), model);
    }
    expect(span(model)).toEqual(["m00000", "m00999", 1000]);
    expect(paging(model)).toMatchObject({ hasOlder: false, hasNewer: true });
  });

  it("reads down from the oldest by the cursors paging back gave, a page a press, to the newest", () => {
    // Read back to the first of 3,000, then forward again: a page a press, nothing skipped, and the
    // head read only for the newest part, which the bound let go of.
    let model = play(head(2900, 3000));
    for (let i = 0; i < 29; i++) model = play(page(2800 - i * 100, 2900 - i * 100, 2900 - i * 100), model);
    const seen: string[] = [];
    let heads = 0;
    for (let press = 0; press < 60 && paging(model).hasNewer; press++) {
      seen.push(...ids(model));
      const next = nextNewer(model);
      if (next.kind === "head") heads++;
      if (next.kind === "held") model = play([{ kind: "newer" }], model);
      else if (next.kind === "head") model = play([...head(2900, 3000), { kind: "newer" }], model);
      else if (next.kind === "page") {
        const below = Number(next.cursor.slice("below-".length));
        const id = `r${++asks}`;
        const answer = pageOf(below - 100, below);
        const input = { kind: "page", ask: id, page: answer, from: next.from, above: next.above, catchUp: true };
        model = play([{ kind: "ask", id }, input as never, { kind: "newer" }], model);
      } else break;
    }
    seen.push(...ids(model));
    expect(heads).toBe(1);
    expect(new Set(seen).size).toBe(3000);
    expect(span(model)).toEqual(["m02000", "m02999", 1000]);
    expect(paging(model).hasNewer).toBe(false);
  });

  it("keeps the models of 100 rooms; one pushed out while read back says so", () => {
    let s = initialState();
    const apply = (chat: string, inputs: RoomInput[]) => {
      for (const input of inputs) s = { ...s, ...roomInputPatch(s, chat, input) };
    };
    apply("reading", [...head(1000, 1100), ...page(900, 1000, 1000)]);
    for (let i = 0; i < 12; i++) apply("reading", page(800 - i * 100, 900 - i * 100, 900 - i * 100));
    for (let i = 0; i < 100; i++) apply(`r${i}`, head(0, 3));
    expect(Object.keys(s.roomModelByChat)).toHaveLength(100);
    expect(s.roomMessagesByChat.reading).toBeUndefined();
    expect(s.roomMessageLoadByChat.reading).toEqual({
      state: "error",
      error: "Conversation window changed; retry to reload.",
    });
  });
});

describe("after a gap", () => {
  it("holds new messages back until a head asked since answers, then shows them", () => {
    let model = play([...head(0, 10), { kind: "gap" }, live(10), live(11)]);
    expect(ids(model).at(-1)).toBe("m00009");
    model = play(head(0, 12), model);
    expect(ids(model).slice(-2)).toEqual(["m00010", "m00011"]);
  });

  it("lets a head asked before the gap close nothing", () => {
    const id = "early";
    const model = play([
      ...head(0, 10),
      { kind: "ask", id },
      { kind: "gap" },
      live(10),
      {
        kind: "head",
        ask: id,
        snapshot: headOf(0, 11) as never,
      },
    ]);
    expect(model.awaiting).toBe(true);
  });

  it("drops what no read since vouches for, and pages back to it by cursor", () => {
    const model = play([...head(0, 100), ...head(0, 100), { kind: "gap" }, ...head(50, 120)]);
    expect(span(model)).toEqual(["m00050", "m00119", 70]);
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "below-50" });
  });
});
