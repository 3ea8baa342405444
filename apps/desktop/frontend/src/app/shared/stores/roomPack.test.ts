import { afterEach, describe, expect, it, vi } from "vitest";
import { RELEASE_AFTER_MS, releaseSoon } from "./roomPack";
import { followOpenRoom } from "./roomMessages";

describe("what a room left held", () => {
  afterEach(() => {
    vi.useRealTimers();
    delete window.__zelRelease;
  });

  it("is asked back once, after the reader settled, for every room left meanwhile", () => {
    vi.useFakeTimers();
    const release = vi.fn();
    window.__zelRelease = release;
    releaseSoon();
    vi.advanceTimersByTime(RELEASE_AFTER_MS - 1);
    releaseSoon();
    vi.advanceTimersByTime(RELEASE_AFTER_MS - 1);
    expect(release).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(release).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(10 * RELEASE_AFTER_MS);
    expect(release).toHaveBeenCalledTimes(1);
  });

  it("is asked back when the reader leaves a room", async () => {
    vi.useFakeTimers();
    const release = vi.fn();
    window.__zelRelease = release;
    const leave = followOpenRoom("c", "work");
    leave();
    await vi.advanceTimersByTimeAsync(RELEASE_AFTER_MS);
    expect(release).toHaveBeenCalledTimes(1);
  });

  it("asks nothing where the page process offers no release", () => {
    vi.useFakeTimers();
    releaseSoon();
    expect(vi.getTimerCount()).toBe(0);
  });
});
