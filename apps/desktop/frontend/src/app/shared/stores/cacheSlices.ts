// The daemon cache's slices as stores of their own: a screen subscribes to the
// slice it reads and is not woken by the others. One write may change several
// slices; each listener hears it once, after all of them hold the new state.

import type { Store } from "../../../store";
import { initialSlices, type CacheState, type SliceName, type Slices } from "./cacheState";

const NAMES = Object.keys(initialSlices()) as SliceName[];
const SLICE_OF = Object.fromEntries(
  Object.entries(initialSlices()).flatMap(([name, fields]) => Object.keys(fields).map((key) => [key, name])),
) as Record<keyof CacheState, SliceName>;

let states: Slices = initialSlices();
const listeners = Object.fromEntries(NAMES.map((n) => [n, new Set<() => void>()])) as Record<
  SliceName,
  Set<() => void>
>;

// Fields that differ from what their slice holds, grouped by slice.
function changes(patch: Partial<CacheState>): Partial<Slices> {
  const next: Partial<Record<SliceName, Record<string, unknown>>> = {};
  for (const [key, value] of Object.entries(patch)) {
    const name = SLICE_OF[key as keyof CacheState];
    if (!name) throw new Error(`no cache slice holds ${key}`);
    if (Object.is((states[name] as Record<string, unknown>)[key], value)) continue;
    next[name] = { ...(next[name] ?? states[name]), [key]: value };
  }
  return next as Partial<Slices>;
}

function commit(next: Partial<Slices>): void {
  const changed = NAMES.filter((n) => next[n]);
  if (!changed.length) return;
  states = { ...states, ...next };
  const toCall = new Set<() => void>();
  for (const n of changed) for (const l of listeners[n]) toCall.add(l);
  for (const l of toCall) l();
}

export function sliceStore<N extends SliceName>(name: N): Store<Slices[N]> {
  return {
    get: () => states[name],
    set(patch) {
      commit(changes(typeof patch === "function" ? patch(states[name]) : patch));
    },
    subscribe(listener) {
      listeners[name].add(listener);
      return () => listeners[name].delete(listener);
    },
  };
}

// How many listeners the slices have, over all of them (the page's census).
export const storeSubscribers = () => NAMES.reduce((n, name) => n + listeners[name].size, 0);

// All slices read as one object, for code that spans several of them.
let whole: CacheState | null = null;
let wholeOf: Slices | null = null;
export const wholeCache: Store<CacheState> = {
  get() {
    if (wholeOf !== states) {
      whole = Object.assign({}, ...Object.values(states)) as CacheState;
      wholeOf = states;
    }
    return whole!;
  },
  set(patch) {
    commit(changes(typeof patch === "function" ? patch(wholeCache.get()) : patch));
  },
  subscribe(listener) {
    for (const n of NAMES) listeners[n].add(listener);
    return () => {
      for (const n of NAMES) listeners[n].delete(listener);
    };
  },
};

// Bumped when local account state is cleared: loaders that started before drop their result.
let accountGeneration = 0;
export const loadGeneration = () => accountGeneration;

// One load per key at a time: a second caller joins the first.
const inFlight = new Map<string, Promise<unknown>>();
export function single<T>(key: string, run: () => Promise<T>): Promise<T> {
  const running = inFlight.get(key);
  if (running) return running as Promise<T>;
  const p = run().finally(() => inFlight.delete(key));
  inFlight.set(key, p);
  return p;
}

// Drops every running load's result and starts the slices afresh, keeping the given fields.
export function restartSlices(keep: Partial<CacheState> = {}): void {
  accountGeneration++;
  inFlight.clear();
  const fresh = initialSlices();
  for (const [key, value] of Object.entries(keep)) {
    const name = SLICE_OF[key as keyof CacheState];
    (fresh[name] as Record<string, unknown>)[key] = value;
  }
  commit(fresh);
}
