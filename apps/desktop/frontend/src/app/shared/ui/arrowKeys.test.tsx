import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterAll, afterEach, beforeAll, expect, it } from "vitest";
import { onArrowKey } from "./arrowKeys";

// jsdom lays nothing out: every element counts as drawn.
const rects = HTMLElement.prototype.getClientRects;
beforeAll(() => {
  HTMLElement.prototype.getClientRects = () => [{}] as unknown as DOMRectList;
  addEventListener("keydown", onArrowKey);
});
afterAll(() => {
  HTMLElement.prototype.getClientRects = rects;
  removeEventListener("keydown", onArrowKey);
});
afterEach(cleanup);

const press = (key: string) => act(() => void fireEvent.keyDown(document.activeElement!, { key }));
const focused = () => document.activeElement?.textContent;

function Tabs({ role = "tab" }: { role?: "tab" | "radio" }) {
  const [on, setOn] = useState("Chat");
  const state = role === "tab" ? "aria-selected" : "aria-checked";
  return (
    <div role={role === "tab" ? "tablist" : "radiogroup"}>
      {["Chat", "Work", "Files"].map((t) => (
        <button key={t} role={role} {...{ [state]: on === t }} onClick={() => setOn(t)}>
          {t}
        </button>
      ))}
    </div>
  );
}

it("moves through tabs and radios with the arrows, wrapping, and chooses as it goes", () => {
  for (const role of ["tab", "radio"] as const) {
    render(<Tabs role={role} />);
    screen.getByRole(role, { name: "Chat" }).focus();
    press(role === "tab" ? "ArrowRight" : "ArrowDown");
    expect(focused()).toBe("Work");
    expect(
      screen.getByRole(role, { name: "Work" }).getAttribute(role === "tab" ? "aria-selected" : "aria-checked"),
    ).toBe("true");
    press("ArrowLeft");
    press("ArrowLeft");
    expect(focused()).toBe("Files");
    press("Home");
    expect(focused()).toBe("Chat");
    cleanup();
  }
});

it("moves between a list's items, from an item or a control in its row, and leaves text fields alone", () => {
  render(
    <nav data-arrows=".open">
      <input aria-label="Filter" />
      {["Launch", "Review", "Notes"].map((r) => (
        <div key={r}>
          <button className="open">{r}</button>
          <button>Actions for {r}</button>
        </div>
      ))}
    </nav>,
  );
  screen.getByRole("button", { name: "Launch" }).focus();
  press("ArrowDown");
  expect(focused()).toBe("Review");
  screen.getByRole("button", { name: "Actions for Review" }).focus();
  press("ArrowDown");
  expect(focused()).toBe("Notes");
  press("ArrowDown");
  expect(focused()).toBe("Notes");
  press("ArrowUp");
  press("ArrowUp");
  expect(focused()).toBe("Launch");
  screen.getByRole("textbox", { name: "Filter" }).focus();
  press("ArrowDown");
  expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Filter" }));
});
