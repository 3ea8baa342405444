import { afterEach, describe, expect, it, vi } from "vitest";
import { coalescedStore, createStore } from "./store";

afterEach(() => vi.useRealTimers());

describe("coalescedStore", () => {
  it("wakes a listener at once after a quiet spell, then once per gap with the last state", () => {
    vi.useFakeTimers();
    const store = createStore({ n: 0 });
    const seen: number[] = [];
    const view = coalescedStore(store, 250);
    const stop = view.subscribe(() => seen.push(view.get().n));
    for (let i = 1; i <= 100; i++) store.set({ n: i });
    expect(seen).toEqual([1]);
    vi.advanceTimersByTime(250);
    expect(seen).toEqual([1, 100]);
    vi.advanceTimersByTime(1000);
    store.set({ n: 101 });
    expect(seen).toEqual([1, 100, 101]);
    store.set({ n: 102 });
    stop();
    vi.advanceTimersByTime(1000);
    expect(seen).toEqual([1, 100, 101]);
  });
});
