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
