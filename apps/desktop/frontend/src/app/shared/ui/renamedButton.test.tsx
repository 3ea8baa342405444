import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, expect, it } from "vitest";
import { RenamedButton } from "./RenamedButton";

afterEach(cleanup);

function Fold() {
  const [shut, setShut] = useState(false);
  return (
    <>
      <RenamedButton spoken={shut ? "Expand" : "Collapse"} aria-expanded={!shut} onClick={() => setShut(!shut)}>
        {shut ? "Expand" : "Collapse"}
      </RenamedButton>
      <button>Elsewhere</button>
    </>
  );
}

// A screen reader keeps an element's first name: a new name must come with a new element.
it("is a new button when its name changes, and the focus goes with it", () => {
  render(<Fold />);
  const first = screen.getByRole("button", { name: "Collapse" });
  first.focus();
  act(() => void fireEvent.click(first));
  const second = screen.getByRole("button", { name: "Expand" });
  expect(second).not.toBe(first);
  expect(first.isConnected).toBe(false);
  expect(document.activeElement).toBe(second);
  expect(second.getAttribute("aria-expanded")).toBe("false");
});

it("leaves the focus where it is when the change came while it was elsewhere", () => {
  render(<Fold />);
  const elsewhere = screen.getByRole("button", { name: "Elsewhere" });
  elsewhere.focus();
  act(() => void fireEvent.click(screen.getByRole("button", { name: "Collapse" })));
  expect(screen.getByRole("button", { name: "Expand" })).toBeTruthy();
  expect(document.activeElement).toBe(elsewhere);
});

// A press that the change came in the middle of is not lost: the button pressed takes its click.
it("stays the button being pressed until the press is over", async () => {
  function Counted() {
    const [n, setN] = useState(0);
    return (
      <RenamedButton spoken={`Pressed ${n}`} onClick={() => setN(n + 1)}>
        {`Pressed ${n}`}
      </RenamedButton>
    );
  }
  const { rerender } = render(<Counted />);
  const first = screen.getByRole("button", { name: "Pressed 0" });
  fireEvent.pointerDown(first);
  fireEvent.click(first);
  rerender(<Counted />);
  expect(screen.getByRole("button", { name: "Pressed 1" })).toBe(first);
  await act(async () => {
    fireEvent.pointerUp(window);
    await new Promise((r) => setTimeout(r, 0));
  });
  expect(screen.getByRole("button", { name: "Pressed 1" })).not.toBe(first);
});
