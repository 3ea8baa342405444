import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DecisionButton, NOT_YET } from "./DecisionButton";
import { SETTLE_MS } from "./settledControl";

let decided: string[];
beforeEach(() => {
  vi.useFakeTimers();
  decided = [];
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function show(subject: string, disabled = false) {
  return (
    <DecisionButton subject={subject} className="btn" disabled={disabled} onClick={() => decided.push(subject)}>
      Allow once
    </DecisionButton>
  );
}
const button = () => screen.getByRole("button", { name: "Allow once" });
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
// A pointer's press: the button goes down, then the click that counts one click.
const press = () =>
  act(() => {
    if (fireEvent.mouseDown(button(), { detail: 1 })) fireEvent.mouseUp(button(), { detail: 1 });
    fireEvent.click(button(), { detail: 1 });
  });

// A key's activation is its keydown (Enter) or its release (Space), then the click the button makes of it.
const key = async (name: string) => {
  const taken = fireEvent.keyDown(button(), { key: name });
  const released = fireEvent.keyUp(button(), { key: name });
  if (taken && released) await act(() => void fireEvent.click(button(), { detail: 0 }));
  return taken && released;
};

describe("a decision button", () => {
  it.each([
    [0, 0],
    [SETTLE_MS - 1, 0],
    [SETTLE_MS, 1],
    [SETTLE_MS * 3, 1],
  ])("pressed %i ms after it showed decides %i times", async (after, times) => {
    render(show("ask-1"));
    await wait(after);
    await press();
    expect(decided).toHaveLength(times);
  });

  it("is said to be unavailable until it settles, and stays focusable", async () => {
    render(show("ask-1"));
    expect(button().getAttribute("aria-disabled")).toBe("true");
    expect((button() as HTMLButtonElement).disabled).toBe(false);
    button().focus();
    expect(document.activeElement).toBe(button());
    await wait(SETTLE_MS);
    expect(button().getAttribute("aria-disabled")).toBeNull();
    expect(document.activeElement).toBe(button());
  });

  // The second press of a double click, and a press on the next item that took the place of the last.
  it("takes the second press of a double click for nothing, on the same item or on the next", async () => {
    const { rerender } = render(show("ask-1"));
    await wait(SETTLE_MS);
    await press();
    await wait(120);
    await press();
    expect(decided).toEqual(["ask-1"]);
    await wait(SETTLE_MS);
    rerender(show("ask-2"));
    await wait(120);
    await press();
    expect(decided).toEqual(["ask-1"]);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await wait(SETTLE_MS);
    await press();
    expect(decided).toEqual(["ask-1", "ask-2"]);
  });

  it("waits again once it moved, whether the move is seen before the press or by the press", async () => {
    let top = 200;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(
      () => ({ left: 560, top, width: 106, height: 32 }) as DOMRect,
    );
    render(show("ask-1"));
    await wait(SETTLE_MS);
    // Moved, and pressed before the control looked at its place again: the press finds the move.
    top = 260;
    await press();
    expect(decided).toEqual([]);
    await wait(SETTLE_MS);
    await press();
    expect(decided).toEqual(["ask-1"]);
    // Moved, and pressed a while later: armed only a full wait after the move was seen.
    await wait(SETTLE_MS);
    top = 320;
    await wait(SETTLE_MS - 100);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await wait(200);
    await press();
    expect(decided).toEqual(["ask-1", "ask-1"]);
  });

  // A key goes to the focused control wherever it stands: a move of the layout alone leaves it meant for the
  // item the control has shown for the wait, while a pointer may now be over it by chance.
  it("takes a key on a settled control that only moved, and waits again for the pointer", async () => {
    let top = 200;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(
      () => ({ left: 560, top, width: 106, height: 32 }) as DOMRect,
    );
    render(show("ask-1"));
    act(() => button().focus());
    await wait(SETTLE_MS);
    top = 180;
    await wait(100);
    // Held for the pointer, and said so.
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await press();
    expect(decided).toEqual([]);
    expect(screen.getByRole("status").textContent).toBe(NOT_YET);
    // The pointer's refusal started both waits again: the key counts a full wait after it.
    await wait(SETTLE_MS);
    top = 160;
    await wait(100);
    expect(await key("Enter")).toBe(true);
    expect(decided).toEqual(["ask-1"]);
    // A key within the wait its own decision started is refused, wherever the control stands.
    await wait(100);
    expect(await key("Enter")).toBe(false);
    expect(decided).toEqual(["ask-1"]);
  });

  // The last fraction of an eased scroll: too small a move for the layout's reports, it turns the rounded place.
  it("waits again from a move the layout does not report, found as its wait ends", async () => {
    let top = 200.4;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(
      () => ({ left: 560, top, width: 106, height: 32 }) as DOMRect,
    );
    render(show("ask-1"));
    await wait(300);
    top = 200.5;
    await wait(SETTLE_MS);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await wait(SETTLE_MS);
    expect(button().getAttribute("aria-disabled")).toBeNull();
    await press();
    expect(decided).toEqual(["ask-1"]);
  });

  // Seen by the layout's own reports, not by the press: armed a full wait after the change.
  it.each([
    ["moves it sideways", { left: 600 }],
    ["makes it wider", { width: 140 }],
    ["makes it narrower where it stands", { width: 80 }],
  ])("waits again once the layout %s", async (_, change) => {
    let box = { left: 560, top: 200, width: 106, height: 32 };
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(() => box as DOMRect);
    render(show("ask-1"));
    await wait(SETTLE_MS);
    box = { ...box, ...change };
    await wait(SETTLE_MS - 100);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await wait(200);
    await press();
    expect(decided).toEqual(["ask-1"]);
  });

  it("keeps a control that is not ready disabled, and waits again when the window is hidden", async () => {
    const { rerender } = render(show("ask-1", true));
    await wait(SETTLE_MS);
    expect((button() as HTMLButtonElement).disabled).toBe(true);
    expect(button().getAttribute("aria-disabled")).toBeNull();
    rerender(show("ask-1"));
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    await act(() => void document.dispatchEvent(new Event("visibilitychange")));
    visibility.mockReturnValue("visible");
    await act(() => void document.dispatchEvent(new Event("visibilitychange")));
    await wait(SETTLE_MS - 1);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    await wait(1);
    await press();
    expect(decided).toEqual(["ask-1"]);
  });

  // Each refused press starts the wait again: a press must come a full wait after the last one.
  it("waits again from each press it refuses, and says each time that it is not yet live", async () => {
    render(show("ask-1"));
    const said = () => screen.getByRole("status").textContent;
    expect(said()).toBe("");
    await wait(300);
    await press();
    expect(said()).toBe(NOT_YET);
    // Shown beside the button, not only to a screen reader.
    expect(screen.getByRole("status").closest(".sr-only")).toBeNull();
    expect(screen.getByRole("status").parentElement).toBe(button().parentElement);
    await wait(SETTLE_MS - 1);
    expect(button().getAttribute("aria-disabled")).toBe("true");
    // The press of a pointer is refused as it begins, and takes no focus: its default is stopped.
    expect(fireEvent.mouseDown(button())).toBe(false);
    await act(() => void fireEvent.click(button()));
    expect(said()).toBe(NOT_YET);
    await wait(SETTLE_MS - 1);
    await press();
    expect(decided).toEqual([]);
    await wait(SETTLE_MS);
    expect(said()).toBe("");
    expect(fireEvent.mouseDown(button())).toBe(true);
    await press();
    expect(decided).toEqual(["ask-1"]);
  });

  // The keyboard reaches a control as it comes (Tab from the list, a script's focus): its keys count once
  // it has settled with the item in view, and a key within the wait starts the wait again.
  it.each(["Enter", " "])("takes %j on a button focused during its wait, once it has settled", async (name) => {
    render(show("ask-1"));
    act(() => button().focus());
    await wait(SETTLE_MS - 1);
    expect(await key(name)).toBe(false);
    await act(() => void fireEvent.click(button(), { detail: 0 }));
    expect(decided).toEqual([]);
    expect(screen.getByRole("status").textContent).toBe(NOT_YET);
    await wait(SETTLE_MS - 1);
    expect(await key(name)).toBe(false);
    expect(decided).toEqual([]);
    await wait(SETTLE_MS);
    expect(await key(name)).toBe(true);
    expect(decided).toEqual(["ask-1"]);
    // And again for good: the next key after a full wait counts too, without the focus leaving.
    await wait(SETTLE_MS);
    expect(await key(name)).toBe(true);
    expect(decided).toEqual(["ask-1", "ask-1"]);
  });

  it("waits again when another item comes under a focused button, then takes the key for that item", async () => {
    const { rerender } = render(show("ask-1"));
    await wait(SETTLE_MS);
    act(() => button().focus());
    rerender(show("ask-2"));
    await wait(SETTLE_MS - 1);
    expect(await key("Enter")).toBe(false);
    expect(decided).toEqual([]);
    await wait(SETTLE_MS);
    expect(await key("Enter")).toBe(true);
    expect(decided).toEqual(["ask-2"]);
  });
});
