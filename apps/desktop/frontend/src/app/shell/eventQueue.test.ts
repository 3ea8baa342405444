import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { followOpenRoom, isRoomInput } from "../shared/stores/roomMessages";
import { emptyRoom, nextOlder, stepRoom, windowOf } from "../shared/stores/roomModel";
import type { RoomInput } from "../shared/stores/roomRecords";
import {
  DRAW_SPACING,
  eventBatcher,
  FLUSH_GAP_MS,
  MAX_BACKLOG,
  MAX_LAG_MS,
  ONLY_LIVE,
  roomBacklogCut,
} from "./eventQueue";
import { startLiveWiring } from "./liveWiring";

// The engine's collector, to see which events something still holds (Node's modules, typed here: the
// page's own types know no Node).
type Engine = { setFlagsFromString(flags: string): void };
type Contexts = { runInNewContext(code: string): unknown };
const v8 = (await import("node:v8" as string)) as Engine;
const vm = (await import("node:vm" as string)) as Contexts;
v8.setFlagsFromString("--expose-gc");
const collect = vm.runInNewContext("gc") as () => void;

// A batcher on a hand-driven clock and frame, whose apply costs `costMs` per event and whose
// drawing after an apply `drawMs`.
function driven(
  costMs: number,
  overflow: (b: unknown[]) => unknown[] = (b) => b,
  drawMs = 0,
  urgent?: (e: unknown) => boolean,
) {
  let clock = 0;
  let frame: (() => void) | null = null;
  const delays: number[] = [];
  const applied: unknown[] = [];
  const perFrame: number[] = [];
  const push = eventBatcher({
    apply: (batch) => {
      applied.push(...batch);
      clock += costMs * batch.length;
    },
    schedule: (f, delay) => {
      frame = f;
      delays.push(delay);
    },
    // The drawing an apply set off comes after it, as the page's next task: at once unless it costs.
    drawn: (done) => (drawMs ? drawings.push(done) : done()),
    urgent,
    overflow,
    now: () => clock,
  });
  const drawings: (() => void)[] = [];
  return {
    push,
    applied,
    delays,
    perFrame,
    wait: (ms: number) => (clock += ms),
    // Draws what the last apply changed.
    draw() {
      clock += drawMs;
      for (const done of drawings.splice(0)) done();
    },
    // Runs one frame; false when none was asked for.
    frame() {
      const f = frame;
      frame = null;
      if (!f) return false;
      const before = applied.length;
      f();
      perFrame.push(applied.length - before);
      return true;
    },
  };
}

describe("event queue", () => {
  it("applies a burst in order within a frame budget, the rest in later frames", () => {
    const q = driven(0.1); // 0.1 ms an event: 8 ms is 80 events, taken in chunks of 50
    for (let i = 0; i < 1000; i++) q.push(i);
    let frames = 0;
    while (q.frame()) frames++;
    expect(q.applied).toEqual([...Array(1000).keys()]);
    expect(Math.max(...q.perFrame)).toBe(100);
    expect(frames).toBe(10);
    q.push("later");
    q.frame();
    expect(q.applied.at(-1)).toBe("later");
    expect(q.frame()).toBe(false);
  });

  it("counts as held what a backlog has not applied yet", () => {
    const q = driven(0.1);
    for (let i = 0; i < 3000; i++) q.push({ i });
    q.frame();
    expect(q.applied).toHaveLength(100);
    expect(q.push.held()).toBe(2900);
    while (q.frame());
    expect(q.push.held()).toBe(0);
  });

  it("holds no event it applied, while the rest of a backlog waits", async () => {
    let clock = 0;
    let frame: (() => void) | null = null;
    const push = eventBatcher({
      // The store takes each applied event and keeps none.
      apply: (batch) => void (clock += 0.1 * batch.length),
      schedule: (f) => void (frame = f),
      drawn: (done) => done(),
      overflow: (b) => b,
      now: () => clock,
    });
    const events: WeakRef<object>[] = [];
    for (let i = 0; i < 3000; i++) {
      const event = { i };
      events.push(new WeakRef(event));
      push(event);
    }
    (frame as (() => void) | null)?.();
    // A reference taken in this task keeps its target alive until the task ends.
    await new Promise((settled) => setTimeout(settled, 0));
    collect();
    const held = events.map((e) => e.deref() !== undefined);
    expect(held.indexOf(true)).toBe(100);
    expect(held.slice(100).every(Boolean)).toBe(true);
  });

  it("goes at the next frame after a quiet spell, and spaces out applies while events keep coming", () => {
    const q = driven(0.01);
    q.push("first");
    expect(q.delays).toEqual([0]);
    q.frame();
    q.wait(30);
    q.push("soon after");
    expect(q.delays[1]).toBeCloseTo(FLUSH_GAP_MS - 30, 1);
    q.frame();
    q.wait(FLUSH_GAP_MS * 2);
    q.push("after a pause");
    expect(q.delays[2]).toBe(0);
  });

  it("leaves the page free most of the time while events keep coming, however long a room takes to draw", () => {
    // Each apply draws the room again, 120 ms after 1 ms of applying; an event comes meanwhile.
    const q = driven(0.01, (b) => b, 120);
    q.push(0);
    let busy = 0;
    let span = 0;
    for (let i = 1; i <= 20; i++) {
      const delay = q.delays.at(-1)!;
      q.wait(delay);
      q.frame();
      q.push(i);
      q.draw();
      busy += 121;
      span += delay + 121;
    }
    expect(q.applied).toHaveLength(20);
    expect(busy / span).toBeLessThanOrEqual(1 / DRAW_SPACING + 0.05);
  });

  it("holds an event after one drawing that took half a minute no longer than it may wait, and cuts nothing back", () => {
    const cut: unknown[][] = [];
    const q = driven(0.01, (b) => (cut.push(b), b), 30_000);
    q.push(0);
    q.wait(q.delays.at(-1)!);
    q.frame();
    q.draw();
    q.push(1);
    expect(q.delays.at(-1)).toBeLessThanOrEqual(MAX_LAG_MS / 2);
    q.wait(q.delays.at(-1)!);
    q.frame();
    expect([q.applied, cut]).toEqual([[0, 1], []]);
  });

  it("holds back no answer the user waits on, however long the room takes to draw", () => {
    const q = driven(
      0.01,
      (b) => b,
      120,
      (e) => e === "answer",
    );
    for (let i = 0; i < 3; i++) {
      q.push(i);
      q.wait(q.delays.at(-1)!);
      q.frame();
      q.draw();
    }
    // A flood's next event waits for the drawing's spacing; the answer to a read only for the gap.
    q.push("event");
    expect(q.delays.at(-1)).toBeGreaterThan(2 * FLUSH_GAP_MS);
    q.push("answer");
    expect(q.delays.at(-1)).toBeLessThanOrEqual(FLUSH_GAP_MS);
    q.wait(q.delays.at(-1)!);
    q.frame();
    expect(q.applied.slice(-2)).toEqual(["event", "answer"]);
  });

  it("cuts back a backlog past its size or its age, handing over only what was not applied", () => {
    const seen: unknown[][] = [];
    const q = driven(1, (backlog) => (seen.push(backlog), backlog.slice(-1)));
    for (let i = 0; i < MAX_BACKLOG + 200; i++) q.push(i);
    q.frame();
    expect(seen).toHaveLength(1);
    expect(seen[0]).toHaveLength(MAX_BACKLOG + 200);
    expect(q.applied).toEqual([MAX_BACKLOG + 199]);

    for (let i = 0; i < 100; i++) q.push(`b${i}`);
    q.frame(); // 8 of them fit
    expect(q.applied).toHaveLength(1 + 50);
    q.wait(2500);
    q.frame();
    expect(seen).toHaveLength(2);
    expect(seen[1]).toEqual([...Array(50).keys()].map((i) => `b${50 + i}`));
  });

  it("stays bounded while no frame comes", () => {
    let largest = 0;
    const q = driven(0, (backlog) => {
      largest = Math.max(largest, backlog.length);
      return [];
    });
    for (let i = 0; i < MAX_BACKLOG * 5; i++) q.push(i);
    expect(largest).toBe(MAX_BACKLOG * 2 + 1);
  });
});

const message = (chat: string, id: string) => ({
  peer: "human/work",
  kind: { kind: "room_message", chat_id: chat, message: { id, chat_id: chat } },
});

const gap = (chat: string) => ({ roomInput: { chat, input: { kind: "gap" } } });

describe("cutting a room's backlog", () => {
  it("drops the messages and heads of rooms held but their newest message, keeps mutations, and reads each head once", () => {
    const heads: string[] = [];
    let resyncs = 0;
    const cut = roomBacklogCut({
      shown: (chat) => chat === "open" || chat === "other-open",
      gap,
      readHead: (chat) => heads.push(chat),
      resync: () => resyncs++,
    });
    const peerEvent = { peer: "default/a", kind: { kind: "peer_activity", last_activity_at: 1 } };
    const mutation = {
      peer: "human/work",
      kind: { kind: "room_message_mutation", sequence: 9, mutation: { kind: "delete", chat_id: "open" } },
    };
    const snapshot = {
      peer: "human/work",
      kind: { kind: "room_head_snapshot", profile: "work", snapshot: { chat_id: "other-open" } },
    };
    const kept = cut([
      message("open", "1"),
      peerEvent,
      message("closed", "2"),
      mutation,
      message("open", "3"),
      snapshot,
      message("open", "4"),
      mutation,
    ]);
    // A gap follows each room's last dropped event.
    expect(kept).toEqual([
      peerEvent,
      message("closed", "2"),
      mutation,
      gap("open"),
      gap("other-open"),
      message("open", "4"),
      mutation,
    ]);
    expect(heads.sort()).toEqual(["open", "other-open"]);
    expect(resyncs).toBe(0);
  });

  // The stall benchmark's lost block: a second cut while the head read the first one started is still
  // queued. Had the gap gone before that read's ask, its answer (without what came after the ask) would
  // close the gap and the messages kept after the cut would join it across the dropped ones.
  it("puts the gap after a read asked among the dropped messages, so its answer cannot close it", () => {
    const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
    const msg = (i: number) => ({
      id: `m${i}`,
      chat_id: "open",
      content: `${i}`,
      inserted_at: at(i),
      updated_at: at(i),
    });
    const event = (i: number) => ({
      peer: "human/work",
      kind: { kind: "room_message", chat_id: "open", message: msg(i) },
    });
    const snapshot = (from: number, to: number) =>
      ({
        chat_id: "open",
        account_instance: "acct",
        last_included_mutation_sequence: 0,
        messages: Array.from({ length: to - from }, (_, i) => msg(from + i)),
        next_cursor: from > 0 ? `below-${from}` : null,
        has_more: from > 0,
      }) as never;
    const input = (input: RoomInput) => ({ roomInput: { chat: "open", input } });
    const cut = roomBacklogCut({ shown: () => true, gap, readHead: () => {}, resync: () => {} });
    const kept = cut([
      event(5),
      input({ kind: "ask", id: "a" }),
      event(6),
      event(7),
      input({ kind: "head", ask: "a", snapshot: snapshot(0, 6) }),
      event(8),
    ]);
    const toInput = (e: unknown): RoomInput =>
      isRoomInput(e)
        ? e.roomInput.input
        : { kind: "message", message: (e as ReturnType<typeof event>).kind.message as never };
    const model = [
      { kind: "ask", id: "h0" } as RoomInput,
      { kind: "head", ask: "h0", snapshot: snapshot(0, 5) } as RoomInput,
    ]
      .concat(kept.map(toInput))
      // The head read the cut started: the newest two, more below.
      .concat([
        { kind: "ask", id: "b" },
        { kind: "head", ask: "b", snapshot: snapshot(7, 9) },
      ])
      .reduce(stepRoom, emptyRoom());
    expect(windowOf(model).map((m) => m.id)).toEqual(["m7", "m8"]);
    expect(nextOlder(model)).toMatchObject({ kind: "page", from: "m7", cursor: "below-7" });
    expect(model.awaiting).toBe(false);
  });

  it("keeps malformed events for the cache to refuse", () => {
    const cut = roomBacklogCut({ shown: () => true, gap, readHead: () => {}, resync: () => {} });
    const odd = [null, "text", 7, { kind: null }, { kind: { kind: "room_message_mutation", mutation: 3 } }];
    expect(cut(odd)).toEqual(odd);
  });

  it("reads everything again when the rest alone is past the bound", () => {
    const heads: string[] = [];
    let resyncs = 0;
    const cut = roomBacklogCut({
      shown: (chat) => chat === "open",
      gap,
      readHead: (chat) => heads.push(chat),
      resync: () => resyncs++,
      maxBacklog: 3,
    });
    const activity = { peer: "default/a", kind: { kind: "peer_activity" } };
    expect(cut([message("open", "1"), activity, activity, activity, activity])).toEqual([]);
    expect(resyncs).toBe(1);
    // The resync reads every held room again.
    expect(heads).toEqual([]);
  });

  it("keeps the kinds the shell's outbox keeps through its cut", async () => {
    // Node's file functions, typed here: the page's own types know no Node.
    type Files = { readFileSync(file: string, encoding: "utf8"): string };
    const { readFileSync } = await (import("node:fs" as string) as Promise<Files>);
    const dir = (import.meta as { dirname?: string }).dirname;
    const source = readFileSync(`${dir}/../../../../shell/src/cut_class.cpp`, "utf8");
    const list = /kOnlyLive = \{([^}]*)\}/.exec(source)?.[1] ?? "";
    const shellKinds = [...list.matchAll(/"([a-z_]+)"/g)].map((m) => m[1]);
    expect(shellKinds.length).toBeGreaterThan(0);
    expect([...ONLY_LIVE].sort()).toEqual(shellKinds.sort());
  });

  it("keeps through a cut of everything what no read brings back, the newest within a bound of their own", () => {
    const cut = roomBacklogCut({ shown: () => true, gap, readHead: () => {}, resync: () => {}, maxBacklog: 4 });
    const filler = { peer: "default/a", kind: { kind: "peer_activity" } };
    const live = (kind: string, n: number) => ({ peer: "default/a", kind: { kind, n } });
    const asks = [live("runtime_permission_requested", 1), live("stats_changed", 2), live("room_board", 3)];
    // Kept: the newest two (half the bound), in their order; the fillers go.
    expect(cut([asks[0], filler, asks[1], filler, filler, asks[2], filler])).toEqual([asks[1], asks[2]]);
  });
});

describe("a flood into the open room", () => {
  beforeEach(() => resetDaemonCache());
  afterEach(() => setShellInterface(null));

  it("reads the room's head again instead of merging every queued message", async () => {
    const shell = installFakeShell();
    const head = (ids: string[]) => ({
      chat_id: "r1",
      account_instance: "",
      last_included_mutation_sequence: 0,
      messages: ids.map((id, i) => ({
        id,
        chat_id: "r1",
        content: id,
        message_type: "text",
        inserted_at: `2026-12-17T10:00:${String(i).padStart(2, "0")}Z`,
      })),
      next_cursor: null,
      has_more: false,
      recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 },
    });
    for (const command of ["list_peers", "accounts"]) shell.answer(command, []);
    shell.answer("connection_status", { state: "Offline" });
    shell.answer("room_org", { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} });
    const rooms = { rooms: [], recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 } };
    shell.answer("account_room_snapshot", rooms);
    shell.answer("refresh_account_rooms", rooms);
    shell.answer("room_message_snapshot", head(["old"]));
    shell.answer("refresh_room_messages", head(["old", "newest"]));
    daemonCache.set({ roomMessagesByChat: { r1: [] } });
    const unfollow = followOpenRoom("r1", "default");
    const stop = startLiveWiring({ main: false, profile: () => "default" });
    for (let i = 0; i < MAX_BACKLOG + 1; i++)
      shell.fire("daemon-event", {
        peer: "human/default",
        kind: {
          kind: "room_message",
          chat_id: "r1",
          message: {
            id: `f${i}`,
            chat_id: "r1",
            content: "",
            message_type: "text",
            inserted_at: `2026-12-17T09:00:00.${i}Z`,
          },
        },
      });
    await expect
      .poll(() => daemonCache.get().roomMessagesByChat.r1?.map((m) => m.id), { timeout: 2000 })
      .toContain("newest");
    expect(shell.count("refresh_room_messages")).toBe(1);
    // The newest queued message waited for the head, which holds the whole room without it.
    expect(daemonCache.get().roomMessagesByChat.r1.map((m) => m.id)).toEqual(["old", "newest"]);
    stop();
    unfollow();
  });
});
