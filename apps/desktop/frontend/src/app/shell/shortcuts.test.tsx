import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { navigation } from "../shared/stores/navigation";
import { Dialog } from "../shared/ui/Dialog";
import { startShortcuts } from "./shortcuts";

let stop = () => {};
beforeEach(() => {
  navigation.set({ collapsed: false, settingsOpen: false });
  stop = startShortcuts({ sidebar: true });
});
afterEach(() => {
  stop();
  cleanup();
});

const press = (target: Element, key: string, extra: Record<string, boolean> = {}) =>
  act(() => void fireEvent.keyDown(target, { key, ...extra }));

it("b toggles the sidebar, but not while typing, with a modifier, or under a dialog", () => {
  const { container, rerender } = render(
    <div>
      <button>Home</button>
      <input aria-label="Search" />
      <textarea aria-label="Message" />
    </div>,
  );
  press(container.querySelector("button")!, "b");
  expect(navigation.get().collapsed).toBe(true);
  press(document.body, "b");
  expect(navigation.get().collapsed).toBe(false);
  press(container.querySelector("input")!, "b");
  press(container.querySelector("textarea")!, "b");
  press(document.body, "b", { ctrlKey: true });
  expect(navigation.get().collapsed).toBe(false);
  rerender(
    <Dialog title="Notes" onClose={() => {}}>
      <button>Close</button>
    </Dialog>,
  );
  press(document.body, "b");
  expect(navigation.get().collapsed).toBe(false);
});

it("Ctrl+, opens Settings from anywhere, a text field included", () => {
  const { container } = render(<textarea aria-label="Message" />);
  press(container.querySelector("textarea")!, ",", { ctrlKey: true });
  expect(navigation.get().settingsOpen).toBe(true);
});
