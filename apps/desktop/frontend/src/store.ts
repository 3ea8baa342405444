// Small observable stores: a state value, patched immutably, with listeners.

import { useSyncExternalStore } from "react";

export interface Store<S> {
  get(): S;
  set(patch: Partial<S> | ((state: S) => Partial<S>)): void;
  subscribe(listener: () => void): () => void;
}

export function createStore<S extends object>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set(patch) {
      const next = typeof patch === "function" ? patch(state) : patch;
      if (
        Object.keys(next).every((k) =>
          Object.is((state as Record<string, unknown>)[k], (next as Record<string, unknown>)[k]),
        )
      )
        return;
      state = { ...state, ...next };
      for (const l of [...listeners]) l();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export function useStore<S extends object, T>(store: Store<S>, select: (state: S) => T): T {
  return useSyncExternalStore(
    store.subscribe,
    () => select(store.get()),
    () => select(store.get()),
  );
}

// The same store for views that need not follow every change of a busy one:
// a change after a quiet spell wakes them at once, later ones at most once
// per `ms` (the last always arrives).
export function coalescedStore<S>(store: Store<S>, ms: number): Store<S> {
  return {
    get: () => store.get(),
    set: (patch) => store.set(patch),
    subscribe(listener) {
      let last = -Infinity;
      let timer: ReturnType<typeof setTimeout> | null = null;
      const wake = () => {
        timer = null;
        last = Date.now();
        listener();
      };
      const stop = store.subscribe(() => {
        if (timer) return;
        const wait = last + ms - Date.now();
        if (wait <= 0) wake();
        else timer = setTimeout(wake, wait);
      });
      return () => {
        stop();
        if (timer) clearTimeout(timer);
      };
    },
  };
}
