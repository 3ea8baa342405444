import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { SAYING_KEPT_MS, SAYINGS_HELD, Sayings, useSaying } from "./Sayings";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

let say: (text: string | null) => void = () => {};
function Speaker() {
  const [said, saying] = useSaying();
  say = saying;
  return <Sayings said={said} />;
}

it("holds the newest few sayings together, each only a while, so that no trail of old news stays", () => {
  vi.useFakeTimers();
  render(<Speaker />);
  const region = screen.getByRole("status");
  const held = () => [...region.querySelectorAll("p")].map((p) => p.textContent);
  act(() => say("one"));
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  act(() => {
    for (const text of ["two", "three", "four"]) say(text);
  });
  expect(held()).toEqual(["two", "three", "four"].slice(-SAYINGS_HELD));
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  expect(held()).toEqual(["two", "three", "four"]);
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  expect(held()).toEqual([]);
  expect(region.isConnected).toBe(true);
});
