import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { REGION_SETTLE_MS, StatusRegion } from "./StatusRegion";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

it("is in the page empty first, and says what it holds only once it is there", () => {
  vi.useFakeTimers();
  const { rerender } = render(
    <StatusRegion>
      <span>This window stopped unexpectedly and was reloaded.</span>
    </StatusRegion>,
  );
  const region = screen.getByRole("status");
  expect(region.textContent).toBe("");
  act(() => vi.advanceTimersByTime(REGION_SETTLE_MS));
  expect(region.textContent).toBe("This window stopped unexpectedly and was reloaded.");
  // Later content goes into the same region, never a new one.
  rerender(<StatusRegion>{null}</StatusRegion>);
  expect(screen.getByRole("status")).toBe(region);
  expect(region.textContent).toBe("");
});
