import { describe, expect, it, vi } from "vitest";
import fc from "fast-check";
import type { RoomMessage } from "../../../bindings";
import {
  BELOW_LIMIT,
  CATCH_UP_PAGES,
  emptyRoom,
  LEFT_OUT_LIMIT,
  linksWithout,
  pruneLinks,
  nextNewer,
  nextOlder,
  paging,
  readAgain,
  ROOM_COPY_LIMIT,
  RUN_LIMIT,
  stepRoom,
  windowOf,
  WINDOW_LIMIT,
} from "./roomModel";
import { checkRoom } from "./roomCheck";
import type { RoomInput, RoomModel, Run } from "./roomRecords";
import {
  APP_COPY_LIMIT,
  appendRoomMessage,
  applyRoomInputs,
  followOpenRoom,
  hydrateRoomMessages,
  loaderEntries,
  readOpenRoomsAgain,
  roomEventsLost,
  roomInputPatch,
} from "./roomMessages";
import { applyEvents, clearLocalAccountState, resetDaemonCache } from "./daemonCache";
import { installFakeShell, tick } from "../../../test/fakeShell";
import { setShellInterface } from "../../../bridge";
import { initialState } from "./cacheState";
import { wholeCache } from "./cacheSlices";
import { cpuMs } from "../../../test/cpuClock";
import { byTime } from "./messageRun";
import { NumberedRoom, readerAt } from "../../../test/numberedRoom";
import { FLOOD_SETTLED_MS, PACK_AFTER } from "./roomPack";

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
const page = (from: number, to: number, below: number, catchUp = false, seq = 0) =>
  read((id) => ({ kind: "page", ask: id, page: pageOf(from, to, seq) as never, from: msg(below).id, catchUp }));
// Every step keeps the model's invariants.
const checked = (model: RoomModel, input: RoomInput) => {
  const next = stepRoom(model, input);
  expect(checkRoom(next), `after a "${input.kind}" input`).toEqual([]);
  return next;
};
const play = (inputs: RoomInput[], model = emptyRoom()) => inputs.reduce(checked, model);
const ids = (model: ReturnType<typeof play>) => windowOf(model).map((m) => m.id);
const span = (model: ReturnType<typeof play>) => [ids(model)[0], ids(model).at(-1), ids(model).length];
const live = (i: number): RoomInput => ({ kind: "message", message: msg(i) });

describe("the message window", () => {
  it("goes with the head that closes a gap where the reader's window began within it", () => {
    // The reader a page back in a run of 1,500; the stream drops; the head read after it reaches below the window.
    let model = play([...head(0, 1500), { kind: "older" }]);
    expect(span(model)).toEqual(["m00400", "m01399", 1000]);
    model = play([{ kind: "gap" }, ...head(350, 1600)], model);
    expect(span(model)).toEqual(["m00400", "m01399", 1000]);
  });

  it("goes on from where the window began at a press made at the newest, though its first was deleted since", () => {
    // The window at the newest begins at m00500 as the reader presses; 50 come and that first is deleted
    // before the press is taken.
    let model = play(head(0, 1500));
    const from = windowOf(model)[0];
    expect(from.id).toBe("m00500");
    model = play(
      range(1500, 1550).map((m): RoomInput => ({ kind: "message", message: m })),
      model,
    );
    const gone = { kind: "delete", chat_id: "c", message_id: from.id };
    model = play([{ kind: "mutation", instance: "acct", sequence: 1, mutation: gone as never }], model);
    model = play([{ kind: "older", from }], model);
    expect(span(model)).toEqual(["m00400", "m01400", 1000]);
  });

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

describe("a message changed", () => {
  it("stays changed when a late event of it comes after its copy was let go", () => {
    // Edited with no update time (the sequence tells it newer), then trimmed off by a flood at the head.
    const edited = { ...msg(50), content: "edited", updated_at: "" };
    let model = play([
      ...head(0, 100),
      { kind: "mutation", instance: "acct", sequence: 1, mutation: { kind: "upsert", message: edited } },
    ]);
    model = play(
      range(100, 2200).map((m): RoomInput => ({ kind: "message", message: m })),
      model,
    );
    expect(model.runs.some((r) => r.copies.some((c) => c.m.id === edited.id))).toBe(false);
    // The message's first event again, late: what the model takes of it is the edited copy.
    model = play([live(50)], model);
    const held = model.runs.flatMap((r) => [...r.copies, ...r.below]).filter((c) => c.m.id === edited.id);
    expect(held.map((c) => c.m.content)).toEqual(["edited"]);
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

  it("follows the head when the reader paged back through a room its window holds whole", () => {
    let model = play([...head(20, 120), ...page(0, 20, 20)]);
    expect(paging(model).hasNewer).toBe(false);
    model = play([{ kind: "gap" }, ...head(21, 121)], model);
    expect(ids(model).at(-1)).toBe("m00120");
    expect(paging(model).hasNewer).toBe(false);
  });

  it("drops what no read since vouches for, and pages back to it by cursor", () => {
    const model = play([...head(0, 100), ...head(0, 100), { kind: "gap" }, ...head(50, 120)]);
    expect(span(model)).toEqual(["m00050", "m00119", 70]);
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "below-50" });
  });
});

// The events and each read's answer come on their own connections: either may come first.
describe("on two channels", () => {
  it("follows a head that holds messages whose events have not come yet", () => {
    let model = play(head(0, 50));
    // 200 messages later the head read answers before their events.
    model = play(head(150, 250), model);
    expect(ids(model).slice(-1)).toEqual(["m00249"]);
    model = play([live(150), live(250)], model);
    expect(span(model)).toEqual(["m00150", "m00250", 101]);
    expect(paging(model)).toMatchObject({ hasOlder: true, hasNewer: false });
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "below-150" });
  });

  it.each([
    ["made before later messages came", 0, []],
    [
      "behind a change the stream brought since",
      1,
      [{ kind: "mutation", instance: "acct", sequence: 2, mutation: {} }],
    ],
  ] as [string, number, RoomInput[]][])("leaves what a pushed head lacks when it was %s", (_name, seq, before) => {
    let model = play([
      ...head(0, 10, seq),
      ...before,
      ...range(10, 20).map((m) => ({ kind: "message", message: m }) as RoomInput),
    ]);
    model = play([{ kind: "head", ask: null, snapshot: headOf(0, 10, seq) as never }], model);
    expect(span(model)).toEqual(["m00000", "m00019", 20]);
  });

  it("takes no pushed head that may be older than what its model heard", () => {
    // The room's first read is on its way when the daemon pushes a head again
    // that it made long before: sixty messages came between that head and the stream's.
    const model = play([
      { kind: "ask", id: "first" },
      { kind: "head", ask: null, snapshot: headOf(0, 1, 1) as never },
      ...range(150, 161).map((m) => ({ kind: "message", message: m }) as RoomInput),
      { kind: "head", ask: "first", snapshot: headOf(61, 161, 1) as never },
    ]);
    expect(span(model)).toEqual(["m00061", "m00160", 100]);
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "below-61" });
  });

  it("drops a page asked before a gap that answers after it", () => {
    const id = "before-gap";
    const model = play([
      ...head(100, 200),
      { kind: "ask", id },
      { kind: "gap" },
      ...head(100, 200),
      { kind: "page", ask: id, page: pageOf(0, 100) as never, from: msg(100).id, catchUp: false },
    ]);
    expect(span(model)).toEqual(["m00100", "m00199", 100]);
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "below-100" });
  });

  it("ends paging back at an empty last page", () => {
    // Everything below the head's boundary was deleted before the page was read.
    const empty = { ...pageOf(0, 0), has_more: false, next_cursor: null };
    const model = play([
      ...head(100, 200),
      ...read((id) => ({ kind: "page", ask: id, page: empty as never, from: msg(100).id, catchUp: false })),
    ]);
    expect(nextOlder(model)).toEqual({ kind: "none" });
    expect(paging(model).hasOlder).toBe(false);
  });

  it("keeps the reader's place across a gap while the head moves on", () => {
    let model = play(head(2000, 2100));
    for (let i = 0; i < 16; i++) model = play(page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100), model);
    const reading = ids(model);
    expect(reading[0]).toBe("m00400");
    model = play([{ kind: "gap" }, ...head(2010, 2110)], model);
    expect(ids(model)).toEqual(reading);
    expect(paging(model).hasNewer).toBe(true);
  });

  it("keeps the reader's place across a gap in which the window's first message was deleted", () => {
    let model = play(head(2000, 2100));
    for (let i = 0; i < 16; i++) model = play(page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100), model);
    const reading = ids(model);
    const gone = { kind: "delete", chat_id: "c", message_id: reading[0] };
    model = play([{ kind: "gap" }, { kind: "mutation", instance: "acct", sequence: 1, mutation: gone }], model);
    const shown = ids(model);
    expect(shown[0]).toBe(reading[1]);
    model = play(head(2010, 2110, 1), model);
    expect(ids(model)).toEqual(shown);
    expect(paging(model).hasNewer).toBe(true);
  });

  it("reads the reader's run again from where a page joined it to the head, and takes new messages meanwhile", () => {
    let model = play(head(2000, 2100));
    for (let i = 0; i < 16; i++) model = play(page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100), model);
    model = play([{ kind: "gap" }, ...head(2010, 2110)], model);
    // A catch-up page reaches down into the reader's run, kept across the gap: one run to the head.
    model = play([...page(1300, 2010, 2010, true), live(2110)], model);
    expect(model.runs.length).toBe(1);
    expect(model.runs[0].copies.at(-1)!.m.id).toBe("m02110");
    // What lies below the page was read before the gap: read again from the page's place.
    expect(readAgain(model)).toMatchObject({ kind: "page", from: "m01300", cursor: "below-1300" });
    // m00500 was deleted in the gap.
    const again = { ...pageOf(0, 1300), messages: range(0, 1300).filter((m) => m.id !== "m00500") };
    const above = msg(1300);
    model = play(
      read((id) => ({ kind: "page", ask: id, page: again as never, from: above.id, above, catchUp: true })),
      model,
    );
    expect(readAgain(model)).toBeNull();
    expect(model.runs[0].copies.some((c) => c.m.id === "m00500")).toBe(false);
  });

  it("reads the head for a place above the reader's run kept across a gap once the one it had is deleted", () => {
    let model = play(head(2000, 2100));
    for (let i = 0; i < 16; i++) model = play(page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100), model);
    model = play([{ kind: "gap" }, ...head(2010, 2110)], model);
    expect(readAgain(model)).toMatchObject({ kind: "page", from: "m01500" });
    // Every place above the reader's run goes with its message.
    const places = ["m01500", "m01600", "m01700", "m01800", "m01900", "m02000", "m02010"];
    places.forEach((id, i) => {
      const gone = { kind: "delete", chat_id: "c", message_id: id };
      model = play([{ kind: "mutation", instance: "acct", sequence: i + 1, mutation: gone }], model);
    });
    expect(readAgain(model)).toEqual({ kind: "head" });
    model = play(head(2011, 2111, places.length), model);
    expect(readAgain(model)).toMatchObject({ kind: "page", from: "m02011" });
  });

  it("pages by number a daemon that gives no cursor", () => {
    const snapshot = { ...headOf(100, 200), next_cursor: null };
    const model = play(read((id) => ({ kind: "head", ask: id, snapshot: snapshot as never })));
    expect(nextOlder(model)).toMatchObject({ kind: "page", cursor: "", page: 2 });
  });

  it("counts the user's own send once among the messages that move numbered pages on", () => {
    const snapshot = { ...headOf(100, 200), next_cursor: null };
    const base = play(read((id) => ({ kind: "head", ask: id, snapshot: snapshot as never })));
    const own = msg(300);
    const daemonCopy = { ...own, inserted_at: at(301), updated_at: at(301) };
    const sent = play(
      [
        { kind: "send", message: own },
        { kind: "message", message: daemonCopy },
      ],
      base,
    );
    expect(sent.arrivals - base.arrivals).toBe(1);
  });

  it("reads by number past a place learnt before a gap only where a page shares its edge, then where it measures it", () => {
    // A reader twelve pages back in a room by number; a gap, in which the head took a hundred more.
    const numbered = (from: number, to: number, n: number, total: number, seq = 0) => ({
      ...pageOf(from, to, seq),
      next_cursor: null,
      page: n,
      total_pages: total,
    });
    const asked = (page: unknown, number: number, from: string) =>
      read((id) => ({ kind: "page", ask: id, page: page as never, number, from, catchUp: false }));
    let model = play(
      read((id) => ({ kind: "head", ask: id, snapshot: { ...headOf(2000, 2100), next_cursor: null } as never })),
    );
    for (let n = 2; n <= 14; n++)
      model = play(asked(numbered(2100 - n * 100, 2200 - n * 100, n, 21), n, msg(2200 - n * 100).id), model);
    model = play(
      [
        { kind: "gap" },
        ...read((id) => ({
          kind: "head",
          ask: id,
          snapshot: { ...headOf(2100, 2200, 1), next_cursor: null } as never,
        })),
      ],
      model,
    );
    expect(span(model)[0]).toBe("m00700");
    // Any change since may have been a delete above it: the page just below is no proof, the one holding it is.
    expect(nextOlder(model)).toMatchObject({ kind: "page", from: "m00700", page: 14 });
    // That page lies a page higher now (the head moved on): where a message it shares lies measures the place.
    model = play(asked(numbered(800, 900, 14, 22, 1), 14, "m00700"), model);
    expect(nextOlder(model)).toMatchObject({ kind: "page", from: "m00700", page: 15 });
    model = play(asked(numbered(700, 800, 15, 22, 1), 15, "m00700"), model);
    // Its oldest is the run's: the place is proven exact, and the page just below goes on from it.
    expect(nextOlder(model)).toMatchObject({ kind: "page", from: "m00700", page: 16 });
    model = play(asked(numbered(600, 700, 16, 22, 1), 16, "m00700"), model);
    expect(span(model)[0]).toBe("m00600");
  });
});

describe("histories that lost messages for good", () => {
  it("takes no place a walk gave inside a run a later read showed lacks its message", () => {
    // The head read again lacks m00150 (deleted, its event lost); the walk's page read before names it.
    const without150 = { ...headOf(100, 200), messages: range(100, 200).filter((m) => m.id !== msg(150).id) };
    let model = play([...head(100, 200), ...read((id) => ({ kind: "head", ask: id, snapshot: without150 as never }))]);
    const place = { id: msg(150).id, at: at(150), before: { cursor: "below-150", hasMore: true } };
    model = play([{ kind: "links", links: [place] }], model);
    expect(model.ladder.map((l) => l.id)).not.toContain(msg(150).id);
  });

  // A read current to sequence 3 lacks m00150; the upsert of sequence 2 that the read already counts comes after
  // it (replies overtake events): the read says the message went since.
  it.each([
    ["within the run", msg(150)],
    ["at the head", msg(300)],
  ])("does not take back an upsert %s that a read current to a later sequence lacks", (_, message) => {
    const lacking = { ...headOf(100, 200, 3), messages: range(100, 200).filter((m) => m.id !== msg(150).id) };
    let model = play(read((id) => ({ kind: "head", ask: id, snapshot: lacking as never })));
    const upsert = { kind: "upsert" as const, message };
    model = play([{ kind: "mutation", instance: "acct", sequence: 2, mutation: upsert }], model);
    expect(ids(model)).not.toContain(message.id);
  });

  it("does not vouch for a page's span over a message it let go that came after the page was asked", () => {
    // A press of older asks the page below the run at the head. While it is on its way, more messages than
    // are kept below the run come stamped below it: the oldest of them is let go. The page, made before
    // they came, lacks them all.
    let model = play(head(1000, 1100));
    const stamped = (k: number): RoomMessage => ({
      ...msg(900),
      id: `late-${k}`,
      inserted_at: new Date(Date.parse(at(900)) + 500 + k).toISOString(),
    });
    const late = Array.from({ length: BELOW_LIMIT + 1 }, (_, k) => stamped(k));
    const came = late.map((message): RoomInput => ({ kind: "message", message }));
    model = play([{ kind: "ask", id: "r-older" }, ...came], model);
    const answer: RoomInput = {
      kind: "page",
      ask: "r-older",
      page: pageOf(900, 1000) as never,
      from: msg(1000).id,
      catchUp: false,
    };
    model = play([answer], model);
    // No run claims the span over the one let go without holding it: paging back reads it again.
    const over = model.runs.find((r) => byTime(r.copies[0].m, late[0]) < 0 && byTime(late[0], r.copies.at(-1)!.m) < 0);
    expect(over?.copies.map((c) => c.m.id) ?? [late[0].id]).toContain(late[0].id);
    expect(paging(model).hasOlder).toBe(true);
  });

  it("waits for another head when the one taken was asked before a message no run could take", () => {
    // A reader 25 pages back: the run is cut above the window, and nothing is at the head.
    const back = Array.from({ length: 25 }, (_, i) => page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100)).flat();
    let model = play([...head(2000, 2100), ...back]);
    expect(model.runs.some((r) => r.atHead)).toBe(false);
    const id = "r-before";
    model = play(
      [{ kind: "ask", id }, live(5000), { kind: "head", ask: id, snapshot: headOf(4900, 5000) as never }],
      model,
    );
    expect(model.awaiting).toBe(true);
    model = play(head(4901, 5001), model);
    expect(model.awaiting).toBe(false);
    expect(model.runs.at(-1)!.copies.at(-1)!.m.id).toBe(msg(5000).id);
  });

  it("takes a message stamped inside the head it took while it waits for another, and a newer one not", () => {
    const back = Array.from({ length: 25 }, (_, i) => page(1900 - i * 100, 2000 - i * 100, 2000 - i * 100)).flat();
    const id = "r-before";
    let model = play([
      ...head(2000, 2100),
      ...back,
      { kind: "ask", id },
      live(5000),
      { kind: "head", ask: id, snapshot: headOf(4900, 5000) as never },
    ]);
    expect(model.awaiting).toBe(true);
    const late = { ...msg(4949), id: "m04949-late", inserted_at: new Date(Date.parse(at(4949)) + 500).toISOString() };
    model = play([live(5001), { kind: "message", message: late }], model);
    const atHead = model.runs.at(-1)!.copies.map((c) => c.m.id);
    expect(atHead.slice(atHead.indexOf("m04949"), atHead.indexOf("m04949") + 3)).toEqual(["m04949", late.id, "m04950"]);
    expect(atHead).not.toContain(msg(5001).id);
  });

  describe("a message stamped late, between a deep reader's run and the one named above it", () => {
    // The reader pages back till the run, m01100..m03099, is no longer at the head; m03100 came live and
    // is named just above it. A head is asked; the late message and m03101 come while it is on its way.
    const back = (k: number) => page(3000 - k * 100, 3100 - k * 100, 3100 - k * 100);
    const deep = () =>
      play([...head(3000, 3100), ...Array.from({ length: 19 }, (_, i) => back(i + 1)).flat(), live(3100)]);
    const late = { ...msg(3099), id: "m03099-late", inserted_at: new Date(Date.parse(at(3099)) + 500).toISOString() };
    const asked: RoomInput[] = [{ kind: "ask", id: "r-early" }, { kind: "message", message: late }, live(3101)];
    const answered: RoomInput = { kind: "head", ask: "r-early", snapshot: headOf(3001, 3101) as never };
    // What the model holds or names just above m03099 (the bounds cut the joined run at the reader's window).
    const aboveIt = (model: RoomModel) => {
      const run = model.runs.find((r) => r.copies.some((c) => c.m.id === "m03099"))!;
      const i = run.copies.findIndex((c) => c.m.id === "m03099");
      return run.copies[i + 1]?.m.id ?? run.after?.id;
    };

    // A page below a place above the run (a walk passed it) reads down over the run's end.
    const place: RoomInput = {
      kind: "links",
      links: [{ id: msg(3150).id, at: at(3150), before: { cursor: "below-3150", hasMore: true } }],
    };
    const pageAnswered: RoomInput = {
      kind: "page",
      ask: "r-early",
      page: pageOf(3050, 3150) as never,
      from: msg(3150).id,
      above: msg(3150),
      catchUp: true,
    };
    it.each([
      ["a head", [], answered],
      ["a page of newer", [place], pageAnswered],
    ] as [string, RoomInput[], RoomInput][])(
      "is above the reader's run once %s asked before it joins",
      (_, first, answer) => {
        const model = play([...first, ...asked, answer], deep());
        expect(aboveIt(model)).toBe(late.id);
        expect(model.runs.flatMap((r) => r.copies).filter((c) => c.m.id === late.id).length).toBeLessThanOrEqual(1);
      },
    );

    it("is not put back by that head once deleted", () => {
      const gone: RoomInput = {
        kind: "mutation",
        instance: "acct",
        sequence: 1,
        mutation: { kind: "delete", message_id: late.id },
      };
      const model = play([...asked, gone, { ...answered, snapshot: headOf(3001, 3101, 1) as never }], deep());
      expect(aboveIt(model)).toBe("m03100");
    });

    it("leaves the head asked before it out when too many came to keep, till one asked since", () => {
      const flood = Array.from({ length: LEFT_OUT_LIMIT }, (_, i) => live(3102 + i));
      let model = play([...asked, ...flood, answered], deep());
      expect([model.awaiting, aboveIt(model)]).toEqual([true, late.id]);
      model = play(head(3002 + LEFT_OUT_LIMIT, 3102 + LEFT_OUT_LIMIT), model);
      expect(model.awaiting).toBe(false);
      expect(model.runs.at(-1)!.copies.at(-1)!.m.id).toBe(msg(3101 + LEFT_OUT_LIMIT).id);
    });
  });

  it("does not join a head far above to the run whose own send the page's clock stamped ahead", () => {
    // The page's clock two days ahead of the daemon's: the composer's copy ends the run at the head far
    // above anything the daemon has, and proves no place there.
    const own = { ...msg(200_000), id: "own-send", content: "mine" };
    const model = play([...head(30, 37), { kind: "send", message: own }, ...head(1561, 1661)]);
    expect(model.runs.map((r) => [r.copies[0].m.id, r.copies.at(-1)!.m.id])).toEqual([
      [msg(30).id, msg(36).id],
      [msg(1561).id, msg(1660).id],
    ]);
  });

  it("keeps the composer's copy only in the run at the head, however far a reader pages back", () => {
    // Sent while a page below was on its way, stamped by the page's clock inside that page's span: the
    // answer keeps it (it may have been read before the send), and the reader pages on till the run is
    // cut above the window and is no longer at the head.
    const own = { ...msg(1050), id: "own-send", content: "mine" };
    const back = (k: number) => page(3000 - k * 100, 3100 - k * 100, 3100 - k * 100);
    const pagesBack = Array.from({ length: 19 }, (_, i) => back(i + 1)).flat();
    const id = "r-own";
    const model = play([
      ...head(3000, 3100),
      ...pagesBack,
      { kind: "ask", id },
      { kind: "send", message: own },
      { kind: "page", ask: id, page: pageOf(1000, 1100) as never, from: msg(1100).id, catchUp: false },
      ...back(21),
      ...back(22),
    ]);
    expect(model.runs.some((r) => !r.atHead)).toBe(true);
    expect(model.runs.flatMap((r) => r.copies).some((c) => c.m.id === own.id)).toBe(false);
  });

  it("takes a message stamped between a run cut above a deep reader and the one cut first as just above it", () => {
    // The reader pages back till the run is cut above the window: m03100 is named just above it. A message
    // the daemon stamped between them comes next: a head from m03100 on, which lacks it, must not meet the run.
    const back = (k: number) => page(3000 - k * 100, 3100 - k * 100, 3100 - k * 100);
    let model = play([...head(3000, 3100), ...Array.from({ length: 19 }, (_, i) => back(i + 1)).flat(), live(3100)]);
    const cut = model.runs[0];
    expect([cut.atHead, cut.after?.id, cut.copies.at(-1)?.m.id]).toEqual([false, "m03100", "m03099"]);
    const between = {
      ...msg(3099),
      id: "m03099-late",
      inserted_at: new Date(Date.parse(at(3099)) + 500).toISOString(),
    };
    model = play([{ kind: "message", message: between }], model);
    expect(model.runs[0].after?.id).toBe(between.id);
  });

  it("shows the composer's copy alone once every message of the head is deleted, and the room once a head is read", () => {
    // The send stamped a day ahead by the page's clock; then every message of the head deleted: nothing held
    // places what comes next, which waits for a head read.
    const own = { ...msg(86_600), id: "own-send", content: "mine" };
    const deletes = range(100, 200).map((m, i) => change(i + 1, { kind: "delete", chat_id: "c", message_id: m.id }));
    let model = play([...head(100, 200), { kind: "send", message: own }, ...deletes]);
    expect([ids(model), model.awaiting]).toEqual([[own.id], true]);
    model = play([...Array.from({ length: 10 }, (_, k) => live(200 + k)), live(50)], model);
    expect(ids(model)).toEqual([own.id]);
    // The head holds the daemon's copy of the send: it stands in for the composer's.
    const daemonCopy = { ...msg(210), id: own.id, content: "mine" };
    const snapshot = { ...headOf(10, 210, 100), messages: [...range(10, 100), ...range(200, 210), daemonCopy] };
    model = play(
      read((id) => ({ kind: "head", ask: id, snapshot: snapshot as never })),
      model,
    );
    expect(ids(model)).toEqual([...range(10, 100), ...range(200, 210), daemonCopy].map((m) => m.id));
    expect(model.sent).toEqual([]);
  });

  // Its oldest fifty deleted, the run at the head still begins where they lay: the read below it is asked from
  // its boundary there, so a message stamped among them that comes late is the run's, not kept below it.
  it.each([
    ["as it is", [], "m00199", 151],
    ["through a head read again that joins it from above", head(170, 270, 50), "m00269", 221],
  ])(
    "takes a late message below the run's oldest into it while above where deletes left it beginning, %s",
    (_, between, newest, n) => {
      const deletes = range(100, 150).map((m, i) => change(i + 1, { kind: "delete", chat_id: "c", message_id: m.id }));
      const late = { ...msg(120), id: "late", inserted_at: new Date(Date.parse(at(120)) + 500).toISOString() };
      let model = play([...head(100, 200), ...deletes, ...between, { kind: "message", message: late }]);
      const from = model.runs[0].copies[0].m.id;
      model = play(
        read((id) => ({ kind: "page", ask: id, page: pageOf(0, 100, 50) as never, from, catchUp: false })),
        model,
      );
      expect(model.runs.map((r) => [r.copies[0].m.id, r.copies.at(-1)!.m.id, r.copies.length])).toEqual([
        ["m00000", newest, n],
      ]);
      expect(model.runs[0].copies[100].m.id).toBe("late");
    },
  );

  it("takes no floor from a delete above the copies of the core's cached head, which prove no place", () => {
    // The cached head shown; its newest brought again by an edit, then deleted, then an older one edited:
    // the run does not begin above them (`checked` finds a floor above a daemon copy).
    const upsert = (seq: number, i: number) => change(seq, { kind: "upsert", message: msg(i, "edited") });
    const cached = read((id) => ({ kind: "cached", ask: id, snapshot: headOf(100, 200) as never }));
    const deleted = change(2, { kind: "delete", chat_id: "c", message_id: msg(199).id });
    const model = play([...cached, upsert(1, 199), deleted, upsert(3, 150)]);
    expect(model.runs.map((r) => [r.copies[0].m.id, r.copies.length, r.floor ?? null])).toEqual([["m00100", 99, null]]);
  });

  it("takes a head as the newest over a run of the composer's copy alone that the page's clock put inside it", () => {
    // Sent into a room that looked empty; the head then holds a hundred, the send not among them (deleted).
    const own = { ...msg(50), id: "own-send", inserted_at: new Date(Date.parse(at(50)) + 500).toISOString() };
    const model = play([...head(0, 0), { kind: "send", message: own }, ...head(1, 101, 2)]);
    expect(model.runs.map((r) => [r.atHead, r.copies[0].m.id, r.copies.length])).toEqual([[true, "m00001", 100]]);
  });

  const numberedHead = (from: number, to: number) => ({ ...headOf(from, to), next_cursor: null });
  const numberedPage = (from: number, to: number, number: number, total: number) => ({
    ...pageOf(from, to),
    next_cursor: null,
    page: number,
    total_pages: total,
  });
  const change = (sequence: number, mutation: Record<string, unknown>): RoomInput => ({
    kind: "mutation",
    instance: "acct",
    sequence,
    mutation,
  });

  it("takes another account instance's cached head only as a fresh start, its sequence and deletes with it", () => {
    // What outlived the old instance's model: its sequence and a delete.
    const fromOld = { ...emptyRoom("old"), sequence: 7, deleted: { m00010: 7 } };
    const cached = read((id) => ({ kind: "cached", ask: id, snapshot: headOf(100, 200, 2) as never }));
    const older = read((id) => ({
      kind: "page",
      ask: id,
      page: pageOf(0, 100, 2) as never,
      from: "m00100",
      catchUp: false,
    }));
    const model = play([...cached, ...head(100, 200, 2), ...older], fromOld);
    expect(model.sequence).toBe(2);
    expect(span(model)).toEqual(["m00000", "m00199", 200]);
  });

  it("drops an emptied room's end when the core's cached head shows messages after a gap", () => {
    // Every message deleted: the room is empty down to its first message.
    let model = play(head(0, 3, 0));
    for (let i = 0; i < 3; i++) {
      const gone = { kind: "delete", chat_id: "c", message_id: msg(i).id };
      model = play([{ kind: "mutation", instance: "acct", sequence: i + 1, mutation: gone } as RoomInput], model);
    }
    expect(model.emptyBefore).not.toBeNull();
    // A gap, then the core's cached head: `checked` finds no end beside a run.
    model = play(
      [{ kind: "gap" }, ...read((id) => ({ kind: "cached", ask: id, snapshot: headOf(5, 8, 9) as never }))],
      model,
    );
    expect(model.emptyBefore).toBeNull();
    expect(ids(model)).toEqual(range(5, 8).map((m) => m.id));
  });

  it("reads what lies below a head whose messages were all deleted", () => {
    let model = play(head(50, 150));
    model = play(
      Array.from({ length: 100 }, (_, i) =>
        change(i + 1, { kind: "delete", chat_id: "c", message_id: msg(50 + i).id }),
      ),
      model,
    );
    expect(ids(model)).toEqual([]);
    // Nothing is shown, and 50 messages lie below: a head read is wanted, which brings them.
    expect(model.awaiting).toBe(true);
    // Two new messages, the second stamped by a clock behind, come while the head read is on its way.
    const late = { ...msg(151), inserted_at: at(149) };
    model = play(
      [
        { kind: "ask", id: "again" },
        live(150),
        { kind: "message", message: late },
        { kind: "head", ask: "again", snapshot: headOf(0, 50, 100) as never },
      ],
      model,
    );
    expect(ids(model)).toEqual([...range(0, 50).map((m) => m.id), "m00151", "m00150"]);
  });

  // The reader follows the newest; the run they followed is deleted whole while an older one is held apart.
  // The view shows the newest that is left, still following, and goes to the head once it is read again.
  it("keeps a view that followed a head deleted away following the newest, to the head when it is read", () => {
    let model = play([...head(0, 100), ...head(300, 400)]);
    expect(model.runs).toHaveLength(2);
    expect(span(model)).toEqual(["m00300", "m00399", 100]);
    const deletes = range(300, 400).map((m, i) => change(i + 1, { kind: "delete", chat_id: "c", message_id: m.id }));
    model = play(deletes, model);
    expect(span(model)).toEqual(["m00000", "m00099", 100]);
    expect(model.view.top).toBeNull();
    expect(paging(model).hasNewer).toBe(true);
    model = play([{ kind: "gap" }, ...head(400, 450, 100)], model);
    // The older run is no reader's part: nothing since the gap vouches for it.
    expect(model.runs).toHaveLength(1);
    expect(span(model)).toEqual(["m00400", "m00449", 50]);
    expect(paging(model).hasNewer).toBe(false);
  });

  it("lets no pushed head retained from before an outage close the gap", () => {
    let model = play([...head(0, 100, 5), change(6, { kind: "upsert", message: msg(50, "edited") })]);
    // Lost in the outage: change 7 and message 100. The new stream opens with the head the daemon made between them.
    const retained = {
      ...headOf(0, 100, 7),
      messages: range(0, 100).map((m, i) => (i === 60 ? msg(60, "edited") : m)),
    };
    model = play([{ kind: "gap" }, { kind: "head", ask: null, snapshot: retained as never }, live(101)], model);
    expect(model.awaiting).toBe(true);
    expect(ids(model).includes("m00101") && !ids(model).includes("m00100")).toBe(false);
  });

  // Read back to the first of 3,000 from `from`: the bound lets the head go, its place stays.
  const backFrom = (from: number, model: RoomModel) =>
    play(
      Array.from({ length: from / 100 }, (_, i) =>
        read((id) => ({
          kind: "page",
          ask: id,
          page: pageOf(from - 100 - i * 100, from - i * 100, 100) as never,
          from: msg(from - i * 100).id,
          catchUp: false,
        })),
      ).flat(),
      model,
    );
  const deletes = range(2900, 3000).map((m, i) => change(101 + i, { kind: "delete", chat_id: "c", message_id: m.id }));
  it.each([
    // The newest hundred deleted, m02900 (a place of the ladder) with them: the room now ends at m02899.
    ["with their events", () => play(deletes, backFrom(2900, play(head(2900, 3000))))],
    // The events lost in an outage: the head read after it shows them gone; then the reader pages back.
    ["in an outage", () => backFrom(2800, play([{ kind: "gap" }, ...head(2800, 2900, 100)], play(head(2900, 3000))))],
  ])("reads down to the newest at every press after the newest messages were deleted %s", (_, atOldest) => {
    let model = atOldest();
    let presses = 0;
    let showedNothing = 0;
    while (presses++ < 60 && paging(model).hasNewer) {
      const before = ids(model).join();
      // As "Load newer messages" reads: pages from the ladder, the head where it gives none, then the move.
      for (let reads = 0; reads <= CATCH_UP_PAGES; reads++) {
        const next = nextNewer(model);
        if (next.kind === "held") {
          model = play([{ kind: "newer" }], model);
          break;
        }
        if (next.kind === "head") model = play(head(2800, 2900, 200), model);
        else if (next.kind === "page") {
          const below = Number(next.cursor.slice("below-".length));
          const id = `r${++asks}`;
          const answer = pageOf(below - 100, below, 200);
          const input = { kind: "page", ask: id, page: answer, from: next.from, above: next.above, catchUp: true };
          model = play([{ kind: "ask", id }, input as never], model);
        } else break;
      }
      if (ids(model).join() === before) showedNothing++;
    }
    expect(span(model)).toEqual(["m01900", "m02899", 1000]);
    expect(paging(model).hasNewer).toBe(false);
    expect(showedNothing).toBe(0);
  });

  it.each([
    ["once every change it reflects has been heard, in any room", 5, "m00900"],
    ["not while a change it reflects has not been heard", 0, "m01000"],
  ])("joins a page by number that starts just below its place %s", (_, heard, oldest) => {
    const head = read((id) => ({ kind: "head", ask: id, snapshot: numberedHead(1000, 1100) as never }));
    // Page 2 holds nothing of the run: it goes on from it only if no delete above moved it down.
    const below = { ...numberedPage(900, 1000, 2, 11), last_included_mutation_sequence: 5 };
    const model = play([
      ...head,
      ...read((id) => ({
        kind: "page",
        ask: id,
        page: below as never,
        number: 2,
        heard,
        from: "m01000",
        catchUp: false,
      })),
    ]);
    expect(span(model)[0]).toBe(oldest);
  });

  it("reads on by number past a guess that arrivals gone grew, to the room's first", () => {
    // The head was read after 100 messages came and went; their events come after it. The room holds m00000..m00100.
    let model = play(
      read((id) => ({ kind: "head", ask: id, snapshot: { ...headOf(1, 101, 100), next_cursor: null } as never })),
    );
    for (let i = 101; i < 201; i++) model = play([live(i)], model);
    for (let i = 101; i < 201; i++)
      model = play([change(i - 100, { kind: "delete", chat_id: "c", message_id: msg(i).id })], model);
    const room = range(0, 101);
    const daemon = (n: number) => {
      const to = Math.max(0, room.length - (n - 1) * 100);
      const from = Math.max(0, to - 100);
      const p = { ...numberedPage(0, 0, n, 2), messages: room.slice(from, to), has_more: from > 0 };
      return { ...p, last_included_mutation_sequence: 100 };
    };
    let reads = 0;
    for (let next = nextOlder(model); next.kind === "page" && reads < 12; next = nextOlder(model), reads++) {
      const { page: n, from } = next;
      model = play(
        read((id) => ({ kind: "page", ask: id, page: daemon(n!) as never, number: n, from, catchUp: false })),
        model,
      );
    }
    expect([span(model)[0], paging(model).hasOlder]).toEqual(["m00000", false]);
    expect(reads).toBeLessThanOrEqual(2);
  });

  it("joins of a read by number only the pages that go on from each other", () => {
    const head = read((id) => ({ kind: "head", ask: id, snapshot: numberedHead(1000, 1100) as never }));
    // Page 3 was read after a message above was deleted: it starts one lower, m00899 between.
    const moved = { ...numberedPage(799, 900, 3, 11), last_included_mutation_sequence: 1 };
    moved.messages = moved.messages.filter((m) => m.id !== "m00899");
    const model = play([
      ...head,
      ...read((id) => ({
        kind: "page",
        ask: id,
        page: numberedPage(900, 1000, 2, 11) as never,
        number: 2,
        more: [{ page: moved as never, number: 3 }],
        from: "m01000",
        catchUp: false,
      })),
    ]);
    expect(span(model)[0]).toBe("m00900");
  });

  it("moves a numbered place of the ladder on with a page that showed it too new", () => {
    let model = play(read((id) => ({ kind: "head", ask: id, snapshot: numberedHead(1000, 1100) as never })));
    for (let k = 2; k <= 11; k++) {
      const next = nextOlder(model);
      expect(next).toMatchObject({ kind: "page", page: k });
      const answer = numberedPage(1100 - k * 100, 1200 - k * 100, k, 11);
      model = play(
        read((id) => ({
          kind: "page",
          ask: id,
          page: answer as never,
          number: k,
          from: (next as { from: string }).from,
          catchUp: false,
        })),
        model,
      );
    }
    // A head that does not meet the reader's run, then the reader reads down to the end of theirs.
    model = play(
      [
        { kind: "gap" },
        live(3000),
        ...read((id) => ({ kind: "head", ask: id, snapshot: numberedHead(2900, 3001) as never })),
        { kind: "newer" },
      ],
      model,
    );
    const next = nextNewer(model);
    expect(next).toMatchObject({ kind: "page", from: "m02900", page: 2 });
    // Two messages came that were not counted: page 2 holds nothing below the place.
    const tooNew = numberedPage(2902, 3002, 2, 31);
    model = play(
      read((id) => ({
        kind: "page",
        ask: id,
        page: tooNew as never,
        number: 2,
        from: "m02900",
        above: (next as { above: RoomMessage }).above,
        catchUp: true,
      })),
      model,
    );
    // The next read looks deeper than the page that was too new.
    const after = nextNewer(model);
    expect(after.kind).toBe("page");
    expect((after as { page: number }).page).toBeGreaterThan(2);
  });

  it("reads elsewhere next after a page read around a run's newest that lies wholly above the run above it", () => {
    // The reader's run reaches the room's first; above it a run of a head read before thousands more came (its
    // place proven as it was then), and the run at the head. The stream counted none of those between.
    const run = (from: number, to: number, before: Run["before"], atHead = false): Run => ({
      ...{ copies: range(from, to).map((m) => ({ m, seq: 1, since: 0 })), before, atHead },
      ...{ epoch: 1, sequence: 1, below: [], links: {}, after: null },
    });
    const blind = { cursor: null, hasMore: false, depth: 1447, seq: 0, arrivals: 0, blind: true };
    let model: RoomModel = {
      ...emptyRoom("acct"),
      ...{ awaiting: false, epoch: 1, sequence: 1, tick: 10, byNumber: true, view: { run: 0, top: msg(0) } },
      runs: [
        run(0, 1000, blind),
        run(1347, 1447, { cursor: null, hasMore: true, depth: 100, seq: 0, arrivals: 0 }),
        run(4221, 4321, { cursor: null, hasMore: true, depth: 100, seq: 1, arrivals: 0 }, true),
      ],
    };
    const asked = nextNewer(model) as Extract<ReturnType<typeof nextNewer>, { kind: "page" }>;
    expect(asked).toMatchObject({ kind: "page", around: true, from: "m00999" });
    // The room holds 4,321 by now: the page asked holds only messages above the run above the reader's.
    const n = asked.page!;
    const answer = { ...numberedPage(4321 - 100 * n, 4421 - 100 * n, n, 44), last_included_mutation_sequence: 1 };
    expect(4321 - 100 * n).toBeGreaterThan(1447);
    model = play(
      read((id) => ({
        kind: "page",
        ask: id,
        page: answer as never,
        number: n,
        from: asked.from,
        around: true,
        catchUp: true,
      })),
      model,
    );
    const next = nextNewer(model) as Extract<ReturnType<typeof nextNewer>, { kind: "page" }>;
    expect(next.kind).toBe("page");
    expect(next.page).not.toBe(n);
  });

  it("moves where it reads by new messages a page by number counted before their events came, once", () => {
    // A reader 37 pages down a room of 3,800. 1,050 new come; a page read around the reader's newest counts them,
    // and their events come after its answer.
    const room = new NumberedRoom(3800);
    const came = room.arrive(1050);
    const asked = (next: ReturnType<typeof nextNewer>) =>
      read((id) => {
        const { page: n, from, around } = next as Extract<ReturnType<typeof nextNewer>, { kind: "page" }>;
        return { kind: "page", ask: id, page: room.page(n!) as never, number: n, from, around, catchUp: true };
      });
    let model = play(asked(nextNewer(readerAt(3800, 37))), readerAt(3800, 37));
    model = play(came, model);
    // The page read next holds the reader's newest, m1099, and the message just above it.
    const next = nextNewer(model);
    expect(next.kind).toBe("page");
    const held = room.page((next as { page: number }).page).messages.map((m) => m.content);
    expect(held).toEqual(expect.arrayContaining(["1099", "1100"]));
  });

  it("reads forward a page a press past places that deletes it could not place left too shallow", () => {
    // The daemon's room: m00000 up to m04399, by page number from the newest; its oldest `gone` deleted at seq 1 on.
    let gone = 0;
    const daemonPage = (n: number) => {
      const to = 4500 - 100 * n;
      const from = Math.max(gone, to - 100);
      const p = numberedPage(from, Math.max(from, to), n, Math.ceil((4400 - gone) / 100));
      return { ...p, has_more: from > gone, last_included_mutation_sequence: gone };
    };
    const answer = (next: ReturnType<typeof nextNewer>, catchUp: boolean) =>
      read((id) => {
        const { page: n, from, above, around } = next as Extract<ReturnType<typeof nextNewer>, { kind: "page" }>;
        return { kind: "page", ask: id, page: daemonPage(n!) as never, number: n, from, above, around, catchUp };
      });
    // The reader goes back 30 pages from the head: what is held above them goes, their places stay.
    let model = play(read((id) => ({ kind: "head", ask: id, snapshot: numberedHead(4300, 4400) as never })));
    for (let k = 2; k <= 31; k++) model = play(answer(nextOlder(model), false), model);
    // 400 messages the model never held (the oldest) go: every place may lie above them, or below.
    for (; gone < 400; gone++)
      model = play([change(gone + 1, { kind: "delete", chat_id: "c", message_id: msg(gone).id })], model);
    // The reads of each press that read (past what is held above the window).
    const reads: number[] = [];
    for (let i = 0; paging(model).hasNewer && i < 60; i++) {
      let next = nextNewer(model);
      if (next.kind !== "held") reads.push(0);
      for (let k = 0; (next.kind === "page" || next.kind === "head") && k < 20; k++, reads[reads.length - 1]++) {
        const snapshot = { ...numberedHead(4300, 4400), last_included_mutation_sequence: gone };
        const head = read((id) => ({ kind: "head", ask: id, snapshot: snapshot as never }));
        model = play(next.kind === "head" ? head : answer(next, true), model);
        next = nextNewer(model);
      }
      model = play([{ kind: "newer" }], model);
    }
    expect(span(model)).toEqual(["m03400", "m04399", 1000]);
    // The first press finds where the window lies; each after it reads the page above and the one that joins it.
    expect(Math.max(...reads)).toBeLessThanOrEqual(CATCH_UP_PAGES);
    expect(Math.max(...reads.slice(1))).toBeLessThanOrEqual(2);
  });
});

describe("the composer's copies, messages sent again, and the window's moves", () => {
  // A room whose every message fits one head, the reader at its first. A gap; the user sends with the page's
  // clock 6.6 h behind the daemon's; the head closing the gap is read; a page joins the reader's part to it.
  it("keeps the composer's copy out of every run, whatever its time, so a run that reaches the first has nothing below", () => {
    const back = Array.from({ length: 11 }, (_, i) => page(1000 - i * 100, 1100 - i * 100, 1100 - i * 100)).flat();
    let model = play([...head(1100, 1200), ...back]);
    const own = { ...msg(-23760), id: "own", content: "mine" };
    model = play(
      [{ kind: "gap" }, { kind: "send", message: own }, ...head(1100, 1200), ...page(950, 1100, 1100, true)],
      model,
    );
    expect(model.runs.map((r) => [r.copies[0].m.id, r.below.length, r.before?.hasMore])).toEqual([
      ["m00000", 0, false],
    ]);
  });

  // The head of a room of 100 read; the user's send, its event first; then `flood` more. The composer's copy,
  // stamped by the page's clock just after the daemon's, comes last. A head read asked since it came settles it.
  it.each([
    // Nothing was let go: the copy is shown as it is, and the daemon's copy replaces it when it comes.
    ["its daemon copy still held", 0, false, 1],
    // The daemon's copy was cut from the run's old end: the copy proves nothing, and the head is read at once.
    ["its daemon copy cut from the run at the head's old end", 2100, true, 0],
  ] as [string, number, boolean, number][])(
    "shows the composer's copy of a send whose event came first, %s, once",
    async (_name, flood, readsHead, times) => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      resetDaemonCache();
      const shell = installFakeShell();
      const own = { ...msg(100), id: "m00100-own", content: "mine" };
      const newest = 101 + flood;
      const daemon = () => ({ ...headOf(newest - 100, newest), messages: [...range(newest - 100, newest)] });
      shell.answer("room_message_snapshot", () => Promise.reject({ kind: "NotFound", message: "none cached" }));
      shell.answer("refresh_room_messages", () => ({ ...headOf(0, 100) }));
      // Timers of the page run 1 ms at a time: its second of grace before reading the head never passes.
      const turn = async () => {
        for (let i = 0; i < 30; i++) {
          vi.advanceTimersByTime(1);
          await Promise.resolve();
        }
      };
      const stop = followOpenRoom("c", "default");
      try {
        void hydrateRoomMessages("c", "default");
        await turn();
        const lives = [own, ...range(101, newest)].map((message): RoomInput => ({ kind: "message", message }));
        applyRoomInputs(lives.map((input) => ({ roomInput: { chat: "c", input } })));
        await turn();
        shell.answer("refresh_room_messages", daemon);
        const before = shell.count("refresh_room_messages");
        appendRoomMessage("c", { ...own, inserted_at: new Date(Date.parse(own.inserted_at) + 5).toISOString() });
        await turn();
        expect(shell.count("refresh_room_messages") > before, "a head read asked").toBe(readsHead);
        const shown = wholeCache.get().roomMessagesByChat.c ?? [];
        expect(shown.filter((m) => m.id === own.id).length, "times the send is shown").toBe(times);
        expect(shown.at(-1)?.id).toBe(flood ? `m${String(newest - 1).padStart(5, "0")}` : own.id);
      } finally {
        stop();
        setShellInterface(null);
        vi.useRealTimers();
      }
    },
  );

  // An empty room; the user's send, its event and its delete lost in an outage, the head read since shows the room
  // empty; the next send, the daemon's copy at another time than the composer's.
  it("keeps a room's known end through a send whose daemon copy replaces the composer's", () => {
    const empty = { ...headOf(0, 0), has_more: false, next_cursor: null };
    const emptyHead = (seq: number) =>
      read((id) => ({ kind: "head", ask: id, snapshot: { ...empty, last_included_mutation_sequence: seq } as never }));
    const [own1, own2] = [
      { ...msg(10), id: "own-1" },
      { ...msg(20), id: "own-2" },
    ];
    let model = play([...emptyHead(0), { kind: "send", message: own1 }, { kind: "gap" }, ...emptyHead(1)]);
    expect(ids(model)).toEqual([]);
    model = play(
      [
        { kind: "send", message: own2 },
        { kind: "message", message: { ...own2, inserted_at: at(21) } },
      ],
      model,
    );
    expect([ids(model), paging(model).hasOlder]).toEqual([[own2.id], false]);
  });

  // A message the window holds comes again: its metadata updated, or a repeat of an older copy, or with no update
  // time beside a read's copy of a higher sequence.
  it.each([
    ["with a later update time", { updated_at: at(50), content: "edited" }, [], "edited"],
    ["with an earlier update time", { updated_at: at(1), content: "old" }, [], "5"],
    ["with the same update time", { content: "again" }, [], "5"],
    [
      "with no update time, after a read's copy of a higher sequence",
      { updated_at: "", content: "again" },
      head(0, 10, 3),
      "5",
    ],
  ] as [string, Partial<RoomMessage>, RoomInput[], string][])(
    "takes a message sent again %s as it says",
    (_name, change, between, content) => {
      const model = play([...head(0, 10), ...between, { kind: "message", message: { ...msg(5), ...change } }]);
      expect(windowOf(model).find((m) => m.id === "m00005")?.content).toBe(content);
    },
  );

  // A reader back in a room of 3,000 read by cursor, paged forward to the run's end m01000..m01999 (cut above the
  // window, m02000 named just above it); the head read again and 700 more come to it; the window's first 940
  // deleted: it holds 60. A press of newer reads down from the places above until a page is held beyond the window.
  it("moves a window that held less than a page no further than the message after what it showed", () => {
    let model = play(head(2900, 3000));
    for (let i = 0; i < 29; i++) model = play(page(2800 - i * 100, 2900 - i * 100, 2900 - i * 100), model);
    model = play(
      Array.from({ length: 19 }, (): RoomInput => ({ kind: "newer" })),
      model,
    );
    model = play(
      [...head(2500, 2600), ...range(2600, 3300).map((m): RoomInput => ({ kind: "message", message: m }))],
      model,
    );
    model = range(1000, 1940)
      .map((m, i): RoomInput => {
        const mutation = { kind: "delete", chat_id: "c", message_id: m.id };
        return { kind: "mutation", instance: "acct", sequence: i + 1, mutation };
      })
      .reduce(stepRoom, model);
    const shown = ids(model);
    expect([shown.length, shown[0]]).toEqual([60, "m01940"]);
    // As "Load newer messages" reads: pages from the ladder until a page is held beyond the window, then the move.
    for (let reads = 0; reads <= CATCH_UP_PAGES; reads++) {
      const next = nextNewer(model, reads < CATCH_UP_PAGES);
      if (next.kind === "held") {
        model = play([{ kind: "newer", shown: shown.at(-1) }], model);
        break;
      }
      if (next.kind !== "page") break;
      const below = Number(next.cursor.slice("below-".length));
      const id = `r${++asks}`;
      const answer = {
        kind: "page",
        ask: id,
        page: pageOf(below - 100, below, 940),
        from: next.from,
        above: next.above,
        catchUp: true,
      };
      model = play([{ kind: "ask", id }, answer as never], model);
    }
    expect(ids(model).slice(0, 2)).toEqual(["m02000", "m02001"]);
  });
});

describe("bounds", () => {
  it("trim a run's boundaries by what went as by what stays", () => {
    fc.assert(
      fc.property(
        fc
          .integer({ min: 0, max: 60 })
          .chain((n) =>
            fc.tuple(
              fc.constant(n),
              fc.subarray(Array.from({ length: n }, (_, i) => i)),
              fc.integer({ min: 0, max: n }),
              fc.integer({ min: 0, max: n }),
            ),
          ),
        ([n, bounded, a, b]) => {
          const copies = range(0, n).map((m) => ({ m, seq: 0, since: 0 }));
          const links = Object.fromEntries(bounded.map((i) => [msg(i).id, { cursor: `below-${i}`, hasMore: i > 0 }]));
          const [from, to] = a <= b ? [a, b] : [b, a];
          const gone = [...copies.slice(0, from), ...copies.slice(to)];
          expect(linksWithout(links, gone)).toEqual(pruneLinks(links, copies.slice(from, to)));
        },
      ),
      { numRuns: 300 },
    );
  });

  it("hold at most APP_COPY_LIMIT copies over every room's model, however many rooms are flooded", () => {
    let s = initialState();
    const apply = (chat: string, inputs: RoomInput[]) => {
      for (const input of inputs) s = { ...s, ...roomInputPatch(s, chat, input) };
    };
    for (let r = 0; r < 12; r++) {
      // A reader two pages back in each room, then floods and heads.
      apply(`r${r}`, [...head(1000, 1100), ...page(900, 1000, 1000), ...page(800, 900, 900)]);
      for (let c = 0; c < 3; c++) {
        const from = 1100 + c * 1100;
        apply(`r${r}`, [
          ...range(from, from + 1100).map((m) => ({ kind: "message", message: m }) as RoomInput),
          ...head(from + 1000, from + 1100),
        ]);
      }
    }
    const held = Object.values(s.roomModelByChat).reduce(
      (n, m) => n + m.waiting.length + m.runs.reduce((k, r) => k + r.copies.length + r.below.length, 0),
      0,
    );
    expect(held).toBeLessThanOrEqual(APP_COPY_LIMIT);
    expect(s.roomModelByChat.r11).toBeDefined();
  });

  // The reader on an older page; each cycle 1,100 new messages, then a head without a gap.
  const cycles = (n: number, model: RoomModel) => {
    const times: number[] = [];
    for (let c = 0; c < n; c++) {
      const from = 1100 + c * 1100;
      const inputs = [
        ...range(from, from + 1100).map((m) => ({ kind: "message", message: m }) as RoomInput),
        ...head(from + 1000, from + 1100),
      ];
      // The reducer alone is timed, in the computing time it takes (not the wall clock another process's
      // turn stretches); the invariants are checked once a cycle.
      const started = cpuMs();
      model = inputs.reduce(stepRoom, model);
      times.push(cpuMs() - started);
      expect(checkRoom(model), `after cycle ${c}`).toEqual([]);
    }
    return { model, times };
  };

  it("holds a few runs of bounded copies however many heads come while the reader is back, at the same cost each", () => {
    let model = play(head(1000, 1100));
    for (let i = 0; i < 2; i++) model = play(page(900 - i * 100, 1000 - i * 100, 1000 - i * 100), model);
    const top = ids(model)[0];
    const { model: after, times } = cycles(12, model);
    model = after;
    const copies = model.runs.reduce((n, r) => n + r.copies.length + r.below.length, 0) + model.waiting.length;
    expect(model.runs.length).toBeLessThanOrEqual(RUN_LIMIT);
    expect(copies).toBeLessThanOrEqual(ROOM_COPY_LIMIT);
    expect(ids(model)[0]).toBe(top);
    // Once the room holds what its bounds let it, a cycle costs the same however many came before.
    expect(Math.min(...times.slice(-3))).toBeLessThan(1.5 * Math.min(...times.slice(3, 6)) + 50);
  });
});

describe("the loaders", () => {
  it("read the head of the new account state's open room however a read of the old one was left", async () => {
    resetDaemonCache();
    const shell = installFakeShell();
    shell.answer("room_message_snapshot", () => Promise.reject({ kind: "NotFound", message: "none cached" }));
    shell.answer("refresh_room_messages", () => new Promise(() => {}));
    const stop = followOpenRoom("c", "default");
    try {
      void hydrateRoomMessages("c", "default");
      await tick();
      // Queued behind a head read that never answers, then the account switched.
      readOpenRoomsAgain("c");
      clearLocalAccountState();
      const before = shell.count("refresh_room_messages");
      readOpenRoomsAgain("c");
      await tick();
      await tick();
      expect(shell.count("refresh_room_messages")).toBe(before + 1);
    } finally {
      stop();
      setShellInterface(null);
    }
  });

  it("leave no error of a read of the account state before a switch on the room in the new one", async () => {
    resetDaemonCache();
    const shell = installFakeShell();
    let fail: (e: unknown) => void = () => {};
    shell.answer("room_message_snapshot", () => Promise.reject({ kind: "NotFound", message: "none cached" }));
    shell.answer("refresh_room_messages", () => new Promise((_, reject) => (fail = reject)));
    try {
      const load = hydrateRoomMessages("c", "default");
      await tick();
      clearLocalAccountState();
      fail({ kind: "Timeout", message: "the daemon did not answer in time" });
      await load;
      expect(wholeCache.get().roomMessageLoadByChat.c?.state).not.toBe("error");
    } finally {
      setShellInterface(null);
    }
  });

  it("keep what they hold per account state and per room held, however many switches leave reads unanswered", async () => {
    resetDaemonCache();
    const shell = installFakeShell();
    const never = () => new Promise(() => {});
    for (const command of ["refresh_room_messages", "room_message_snapshot", "room_messages"])
      shell.answer(command, never);
    try {
      for (let i = 0; i < 20; i++) {
        const stop = followOpenRoom("c", "default");
        // A head read that never ends, a reader kept across a gap whose run is read again (never ending
        // either), and a head read queued behind the first.
        void hydrateRoomMessages("c", "default");
        const back = Array.from({ length: 16 }, (_, k) => page(1900 - k * 100, 2000 - k * 100, 2000 - k * 100)).flat();
        const inputs = [...head(2000, 2100), ...back, { kind: "gap" }, ...head(2010, 2110)] as RoomInput[];
        applyRoomInputs(inputs.map((input) => ({ roomInput: { chat: "c", input } })));
        roomEventsLost(null);
        await tick();
        expect(loaderEntries(), `entries after ${i} switches`).toBeLessThanOrEqual(6);
        stop();
        clearLocalAccountState();
      }
    } finally {
      setShellInterface(null);
    }
  });
});

describe("a room the user left", () => {
  // A reader 20 pages back in a room of 5,100, a head read since apart from the reader's run.
  const readBack = () => [
    ...head(5000, 5100),
    ...Array.from({ length: 20 }, (_, i) => page(4900 - i * 100, 5000 - i * 100, 5000 - i * 100)).flat(),
    live(5100),
    ...head(5001, 5101),
  ];
  const copiesOf = (m: RoomModel) => m.runs.reduce((n, r) => n + r.copies.length + r.below.length, 0);

  it("is made again in one go on screen once a flood of a window's worth settles, and not before", async () => {
    resetDaemonCache();
    const shell = installFakeShell();
    for (const command of ["refresh_room_messages", "room_message_snapshot", "room_messages"])
      shell.answer(command, () => new Promise(() => {}));
    vi.useFakeTimers();
    try {
      const stop = followOpenRoom("c", "default");
      // As the daemon's events bring them, a batch at a time.
      const flood = (from: number, to: number) =>
        applyEvents(
          range(from, to).map((m) => ({
            peer: "human/default",
            kind: { kind: "room_message", chat_id: "c", message: m },
          })),
        );
      applyRoomInputs(head(0, 100).map((input) => ({ roomInput: { chat: "c", input } })));
      flood(100, 100 + PACK_AFTER - 1);
      const fewer = wholeCache.get().roomModelByChat.c;
      await vi.advanceTimersByTimeAsync(FLOOD_SETTLED_MS);
      expect(wholeCache.get().roomModelByChat.c).toBe(fewer);
      flood(100 + PACK_AFTER - 1, 100 + 3 * PACK_AFTER);
      await vi.advanceTimersByTimeAsync(FLOOD_SETTLED_MS - 1);
      const flooded = wholeCache.get().roomModelByChat.c;
      await vi.advanceTimersByTimeAsync(1);
      const settled = wholeCache.get().roomModelByChat.c;
      expect(settled.runs[0].copies.some((c) => flooded.runs[0].copies.includes(c))).toBe(false);
      expect(ids(settled)).toEqual(ids(flooded));
      stop();
      await vi.advanceTimersByTimeAsync(FLOOD_SETTLED_MS);
    } finally {
      vi.useRealTimers();
      setShellInterface(null);
    }
  });

  it("keeps of it only what its window needs, and reads on from there when it is shown again", async () => {
    resetDaemonCache();
    const shell = installFakeShell();
    for (const command of ["refresh_room_messages", "room_message_snapshot", "room_messages"])
      shell.answer(command, () => new Promise(() => {}));
    try {
      const stop = followOpenRoom("c", "default");
      applyRoomInputs(readBack().map((input) => ({ roomInput: { chat: "c", input } })));
      const shown = wholeCache.get().roomModelByChat.c;
      const window = ids(shown);
      expect(shown.runs.length).toBeGreaterThan(1);
      stop();
      const left = wholeCache.get().roomModelByChat.c;
      expect(checkRoom(left)).toEqual([]);
      // The window stays as the reader left it, with at most a restore's worth below it.
      expect(ids(left)).toEqual(window);
      expect(left.runs).toHaveLength(1);
      expect(left.runs[0].copies.at(-1)!.m.id).toBe(window.at(-1));
      expect(copiesOf(left)).toBeLessThanOrEqual(2 * WINDOW_LIMIT);
      // Of the ladder, the places within what is held and the one to read down from.
      const [first, last] = [left.runs[0].copies[0].m.id, window.at(-1)!];
      const outside = left.ladder.filter((l) => l.id < first || l.id > last);
      expect(outside.map((l) => l.id)).toEqual(["m04000", "m04100"]);
      expect(nextNewer(left)).toMatchObject({ kind: "page", from: "m04100", cursor: "below-4100" });
      // Live messages go on into the room while it is on no screen, and nothing grows.
      applyRoomInputs(
        range(5101, 8101).map((m) => ({ roomInput: { chat: "c", input: { kind: "message", message: m } } })),
      );
      expect(wholeCache.get().roomModelByChat.c.runs).toHaveLength(1);
      expect(ids(wholeCache.get().roomModelByChat.c)).toEqual(window);
    } finally {
      setShellInterface(null);
    }
  });

  it("is made again in one go when left or settled: the same model, and none of the objects it held before", () => {
    // Every object of a model, reached from it.
    const objects = (root: unknown) => {
      const seen = new Set<object>();
      const stack = [root];
      while (stack.length) {
        const v = stack.pop();
        if (v === null || typeof v !== "object" || seen.has(v)) continue;
        seen.add(v);
        stack.push(...Object.values(v));
      }
      return seen;
    };
    const lives = range(1500, 1800).map((m): RoomInput => ({ kind: "message", message: m }));
    const held = play([...head(0, 1500), { kind: "older" }, ...lives, { kind: "newer" }]);
    const left = play([{ kind: "leave" }], held);
    const before = objects(held);
    expect([...objects(left)].filter((o) => before.has(o))).toEqual([]);
    expect(windowOf(left)).toEqual(windowOf(held));
    expect(paging(left)).toEqual(paging(held));
    // As is a room on screen once a flood into it settled.
    const settled = play([{ kind: "pack" }], held);
    expect([...objects(settled)].filter((o) => before.has(o))).toEqual([]);
    expect(windowOf(settled)).toEqual(windowOf(held));
    expect(paging(settled)).toEqual(paging(held));
  });

  it("keeps its newest window and a restore's worth below when it was left at the head", () => {
    const lives = (from: number, to: number) =>
      range(from, to).map((m) => ({ kind: "message", message: m }) as RoomInput);
    let model = play([...head(0, 100), ...lives(100, 2500)]);
    model = play([{ kind: "leave" }, ...lives(2500, 3600)], model);
    expect(span(model)).toEqual(["m02600", "m03599", 1000]);
    expect(copiesOf(model)).toBeLessThanOrEqual(2 * WINDOW_LIMIT);
    model = play([{ kind: "open" }, { kind: "older" }], model);
    expect(span(model)).toEqual(["m02500", "m03499", 1000]);
  });
});
