// A room of a daemon that numbers its pages, as the model's searches meet it: messages by number, the newest
// page first, and the delete events its changes send. A reader's model placed in it, as paging there left it.
import { expect } from "vitest";
import type { RoomMessage } from "../bindings";
import { emptyRoom } from "../app/shared/stores/roomModel";
import type { RoomInput, RoomModel, Run } from "../app/shared/stores/roomRecords";
import { roomInputsPatch } from "../app/shared/stores/roomMessages";
import { wholeCache } from "../app/shared/stores/cacheSlices";
import { applyEvents } from "../app/shared/stores/daemonCache";

const at = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString();
export const msg = (i: number): RoomMessage => ({
  id: `m${String(i).padStart(7, "0")}`,
  chat_id: "c",
  content: `${i}`,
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

// The daemon's room "c": the numbers of the messages it holds, oldest first; `seq` its changes.
export class NumberedRoom {
  ids: number[];
  seq = 0;
  next: number;
  constructor(size: number) {
    this.ids = Array.from({ length: size }, (_, i) => i);
    this.next = size;
  }
  get size() {
    return this.ids.length;
  }
  page(n: number) {
    const from = Math.min(this.size, 100 * (n - 1));
    const to = Math.min(this.size, 100 * n);
    const messages = Array.from({ length: to - from }, (_, j) => msg(this.ids[this.size - to + j]));
    return {
      messages,
      page: n,
      total_pages: Math.ceil(this.size / 100),
      next_cursor: null,
      has_more: to < this.size,
      limit: 100,
      account_instance: "acct",
      last_included_mutation_sequence: this.seq,
    };
  }
  head() {
    return { chat_id: "c", ...this.page(1), next_cursor: null };
  }
  holds(i: number) {
    let [lo, hi] = [0, this.size];
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (this.ids[mid] < i) lo = mid + 1;
      else hi = mid;
    }
    return this.ids[lo] === i;
  }
  // Deletes the messages numbered `gone`, in that order: the events each sends.
  delete(gone: readonly number[]): RoomInput[] {
    const out = new Set(gone.filter((i) => this.holds(i)));
    this.ids = this.ids.filter((i) => !out.has(i));
    return [...out].map((i) => ({
      kind: "mutation",
      instance: "acct",
      sequence: ++this.seq,
      mutation: { kind: "delete", chat_id: "c", message_id: msg(i).id },
    }));
  }
  // `n` new messages: the events that bring them.
  arrive(n: number): RoomInput[] {
    const came = Array.from({ length: n }, (_, j) => this.next + j);
    this.ids.push(...came);
    this.next += n;
    return came.map((i) => ({ kind: "message", message: msg(i) }));
  }
}

const copies = (from: number, to: number) =>
  Array.from({ length: to - from }, (_, j) => ({ m: msg(from + j), seq: 0, since: 0 }));
const numbered = (depth: number, hasMore = true) => ({ cursor: null, hasMore, depth, seq: 0, arrivals: 0 });

// The reader `depth` pages down a room of `size` messages, a window of 1,000 from there up; the run at the head.
export function readerAt(size: number, depth: number): RoomModel {
  const first = size - 100 * depth;
  const run = (from: number, to: number, d: number, atHead: boolean): Run => ({
    ...{ copies: copies(from, to), before: numbered(d, from > 0), atHead, epoch: 1, sequence: 0 },
    ...{ below: [], links: {}, after: atHead ? null : msg(to) },
  });
  return {
    ...emptyRoom("acct"),
    ...{
      awaiting: false,
      epoch: 1,
      tick: 10,
      byNumber: true,
      size: { least: 100 * (Math.ceil(size / 100) - 1) + 1, ahead: 0 },
      view: { run: 0, top: msg(first) },
    },
    runs: [run(first, first + 1000, 100 * depth, false), run(size - 100, size, 100, true)],
  };
}

export const applied = (inputs: RoomInput[]) => wholeCache.set((s) => roomInputsPatch(s, "c", inputs));

// New messages and changes as the stream brings them: the page counts what it has heard of the account's changes.
const heard = (inputs: RoomInput[]) =>
  applyEvents(
    inputs.map((x) => ({
      peer: "human/default",
      kind:
        x.kind === "mutation"
          ? { kind: "room_message_mutation", account_instance: x.instance, sequence: x.sequence, mutation: x.mutation }
          : x.kind === "message"
            ? { kind: "room_message", chat_id: "c", message: x.message }
            : (() => {
                throw new Error(`not on the stream: ${x.kind}`);
              })(),
    })),
  );

// Inputs in order: the stream's through its intake (`heard`), a read's straight into the model.
export function delivered(inputs: RoomInput[]) {
  const onStream = (x: RoomInput) => x.kind === "mutation" || x.kind === "message";
  for (let i = 0; i < inputs.length;) {
    let j = i;
    while (j < inputs.length && onStream(inputs[j]) === onStream(inputs[i])) j++;
    (onStream(inputs[i]) ? heard : applied)(inputs.slice(i, j));
    i = j;
  }
}

// Every change heard, each numbered place holds as the room stands: at least its depth lie at or above it
// (one counting from before a gap, less every change since its sequence).
export function placesHold(room: NumberedRoom, model: RoomModel) {
  for (const run of model.runs) {
    const b = run.before;
    if (!b?.hasMore || b.cursor || typeof b.depth !== "number") continue;
    const claimed = b.depth - (b.blind ? Math.max(0, room.seq - (b.seq ?? 0)) : 0);
    const from = Number((run.floor ?? run.copies[0].m).content);
    expect(claimed, "a place's depth").toBeLessThanOrEqual(room.ids.filter((i) => i >= from).length);
  }
}
