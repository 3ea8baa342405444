// What the page holds, counted: the store's fields, each room's model part by
// part, what waits in the intake queue, the list's drawn rows and the DOM, the
// store's subscribers. Measurement only, read by the memory benchmarks through
// WebDriver (`window.__zelCensus()`): a count that grows with a flood names
// the holder. Sizes are estimates of the engine's own layout (a cell per
// object and array, a slot per property or element, a byte per character),
// good for telling holders apart, not for adding up to the process's figure.

import { storeSubscribers, wholeCache } from "../shared/stores/cacheSlices";
import type { RoomModel } from "../shared/stores/roomRecords";

const CELL = 32;
const SLOT = 8;

export interface Reach {
  objects: number;
  strings: number;
  bytes: number;
}

// Everything reachable from `roots` not yet in `seen`, counted once.
export function reach(roots: unknown[], seen = new Set<unknown>()): Reach {
  const out: Reach = { objects: 0, strings: 0, bytes: 0 };
  const stack = [...roots];
  while (stack.length) {
    const v = stack.pop();
    if (typeof v === "string") {
      // Strings are counted by value: the engine shares a string among the places that hold it.
      if (seen.has(v)) continue;
      seen.add(v);
      out.strings++;
      out.bytes += CELL + v.length;
      continue;
    }
    if (v === null || typeof v !== "object" || seen.has(v)) continue;
    seen.add(v);
    out.objects++;
    const values = Array.isArray(v) ? v : Object.values(v as object);
    out.bytes += CELL + SLOT * values.length + (Array.isArray(v) ? 0 : SLOT * values.length);
    if (!Array.isArray(v)) for (const k of Object.keys(v as object)) stack.push(k);
    for (const x of values) stack.push(x);
  }
  return out;
}

export interface RoomCensus {
  runs: number;
  copies: number;
  below: number;
  waiting: number;
  leftOut: number;
  ladder: number;
  tombstones: number;
  edits: number;
  asks: number;
  links: number;
  window: number;
}

export function roomCensus(model: RoomModel, window: readonly unknown[] | undefined): RoomCensus {
  return {
    runs: model.runs.length,
    copies: model.runs.reduce((n, r) => n + r.copies.length, 0),
    below: model.runs.reduce((n, r) => n + r.below.length, 0),
    waiting: model.waiting.length,
    leftOut: model.leftOut?.copies.length ?? 0,
    ladder: model.ladder.length,
    tombstones: Object.keys(model.deleted).length,
    edits: Object.keys(model.edited).length,
    asks: Object.keys(model.asks).length,
    links: model.runs.reduce((n, r) => n + Object.keys(r.links).length, 0),
    window: window?.length ?? 0,
  };
}

// What holders outside the store add to the census: a count, or what they hold (counted as a field is).
const extras = new Map<string, () => number>();
export function countedAs(name: string, count: () => number): void {
  extras.set(name, count);
}
const reached = new Map<string, () => unknown[]>();
export function reachedAs(name: string, held: () => unknown[]): void {
  reached.set(name, held);
}

export interface Census {
  // Per store field: what it alone reaches (shared parts counted with the first field that reaches them).
  fields: Record<string, Reach>;
  rooms: Record<string, RoomCensus>;
  counts: Record<string, number>;
}

export function census(): Census {
  const state = wholeCache.get() as unknown as Record<string, unknown>;
  const seen = new Set<unknown>();
  const fields: Record<string, Reach> = {};
  // The room models first: what the windows and arrivals share with them counts there.
  const keys = Object.keys(state).sort((a, b) => Number(b === "roomModelByChat") - Number(a === "roomModelByChat"));
  for (const key of keys) {
    const r = reach([state[key]], seen);
    if (r.objects || r.strings) fields[key] = r;
  }
  for (const [name, held] of reached) fields[name] = reach([held()], seen);
  const models = state.roomModelByChat as Record<string, RoomModel>;
  const windows = state.roomMessagesByChat as Record<string, unknown[]>;
  const rooms: Record<string, RoomCensus> = {};
  for (const [chat, model] of Object.entries(models)) rooms[chat] = roomCensus(model, windows[chat]);
  const counts: Record<string, number> = { storeSubscribers: storeSubscribers() };
  for (const [name, count] of extras) counts[name] = count();
  if (typeof document !== "undefined") {
    counts.domNodes = document.getElementsByTagName("*").length;
    counts.drawnRows = document.querySelectorAll("[data-message]").length;
  }
  return { fields, rooms, counts };
}

declare global {
  interface Window {
    __zelCensus?: () => Census;
  }
}

export function offerCensus(): void {
  if (typeof window !== "undefined") window.__zelCensus = census;
}
