import { act, cleanup, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, expect, it, vi } from "vitest";
import { SAYING_KEPT_MS, SAYINGS_HELD, Sayings, useSaying } from "./Sayings";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const speaker: { say: (text: string | null) => void } = { say: () => {} };
function Speaker() {
  const [said, say] = useSaying();
  useEffect(() => {
    speaker.say = say;
  }, [say]);
  return <Sayings said={said} />;
}

it("holds the newest few sayings together, each only a while, so that no trail of old news stays", () => {
  vi.useFakeTimers();
  render(<Speaker />);
  const region = screen.getByRole("status");
  const held = () => [...region.querySelectorAll("p")].map((p) => p.textContent);
  act(() => speaker.say("one"));
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  act(() => {
    for (const text of ["two", "three", "four"]) speaker.say(text);
  });
  expect(held()).toEqual(["two", "three", "four"].slice(-SAYINGS_HELD));
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  expect(held()).toEqual(["two", "three", "four"]);
  act(() => vi.advanceTimersByTime(SAYING_KEPT_MS / 2));
  expect(held()).toEqual([]);
  expect(region.isConnected).toBe(true);
});
