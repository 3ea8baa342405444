import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Confirm, Dialog, MenuButton, useLayer } from "./Dialog";

afterEach(cleanup);

// Focus left the dialog, as after a click on its text in a browser that does not keep it.
const focusOnBody = () => (document.activeElement as HTMLElement | null)?.blur();
const escape = () => act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" }));
const tab = (shiftKey = false) =>
  act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { key: "Tab", shiftKey }));

function Opener({ children }: { children: (close: () => void) => React.ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Open</button>
      {open && children(() => setOpen(false))}
    </>
  );
}

describe("dialogs", () => {
  it("close with Escape wherever the focus is, the topmost first, and give the focus back", () => {
    const outer = vi.fn();
    render(
      <Opener>
        {(close) => (
          <Dialog
            title="Release notes"
            onClose={() => {
              outer();
              close();
            }}
          >
            <p>Notes</p>
            <Opener>
              {(closeInner) => (
                <Confirm title="Sure?" onClose={closeInner} actions={[{ label: "Yes", run: closeInner }]} />
              )}
            </Opener>
          </Dialog>
        )}
      </Opener>,
    );
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole("dialog", { name: "Release notes" });
    expect(dialog.contains(document.activeElement)).toBe(true);

    fireEvent.click(screen.getAllByRole("button", { name: "Open" })[1]);
    expect(screen.getByRole("dialog", { name: "Sure?" })).toBeTruthy();
    focusOnBody();
    escape();
    expect(screen.queryByRole("dialog", { name: "Sure?" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "Release notes" })).toBeTruthy();
    expect(outer).not.toHaveBeenCalled();

    focusOnBody();
    escape();
    expect(outer).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("keep Tab inside, and bring a focus that left back in", () => {
    render(
      <>
        <button>Behind</button>
        <Dialog title="Pick" onClose={() => {}}>
          <button>First</button>
          <button>Last</button>
          <button tabIndex={-1}>Out of the order</button>
        </Dialog>
      </>,
    );
    const first = screen.getByRole("button", { name: "First" });
    const last = screen.getByRole("button", { name: "Last" });
    expect(document.activeElement).toBe(first);
    tab(true);
    expect(document.activeElement).toBe(last);
    tab();
    expect(document.activeElement).toBe(first);
    screen.getByRole("button", { name: "Behind" }).focus();
    tab();
    expect(document.activeElement).toBe(first);
  });

  // However the engine names it: WebKitGTK gives Shift+Tab the key "Unidentified".
  it.each([
    ["key Tab", { key: "Tab" }],
    ["code Tab", { key: "Unidentified", code: "Tab" }],
    ["key code 9", { key: "Unidentified", keyCode: 9 }],
  ])("keep Shift+Tab and Tab inside by %s, and give the focus back to the opener on Escape", (_, named) => {
    render(
      <Opener>
        {(close) => (
          <Dialog title="Pick" onClose={close}>
            <button>First</button>
            <button>Last</button>
          </Dialog>
        )}
      </Opener>,
    );
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    const first = screen.getByRole("button", { name: "First" });
    const last = screen.getByRole("button", { name: "Last" });
    const press = (shiftKey: boolean) =>
      act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { ...named, shiftKey }));
    press(true);
    expect(document.activeElement).toBe(last);
    press(false);
    expect(document.activeElement).toBe(first);
    escape();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("give the focus back to the opener even when it had got behind the dialog", () => {
    render(
      <>
        <button>Send</button>
        <Opener>
          {(close) => (
            <Dialog title="Pick" onClose={close}>
              <button>First</button>
            </Dialog>
          )}
        </Opener>
      </>,
    );
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    screen.getByRole("button", { name: "Send" }).focus();
    escape();
    expect(document.activeElement).toBe(opener);
  });

  it("put the focus on Cancel when an action destroys something, else on the first action", () => {
    const { unmount } = render(
      <Confirm title="Delete file?" onClose={() => {}} actions={[{ label: "Delete", danger: true, run: () => {} }]} />,
    );
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    unmount();
    render(
      <Confirm
        title="Leave room?"
        onClose={() => {}}
        actions={[
          { label: "Keep files", run: () => {} },
          { label: "Delete files", danger: true, run: () => {} },
        ]}
      />,
    );
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    cleanup();
    render(<Confirm title="Replace?" onClose={() => {}} actions={[{ label: "Replace", run: () => {} }]} />);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Replace" }));
  });

  it("are described by what a confirmation asks", () => {
    render(
      <Confirm
        title="Delete file?"
        body="Links to it in the room stop working."
        onClose={() => {}}
        actions={[{ label: "Delete", danger: true, run: () => {} }]}
      />,
    );
    const described = screen.getByRole("dialog", { name: "Delete file?" }).getAttribute("aria-describedby");
    expect(document.getElementById(described ?? "")?.textContent).toBe("Links to it in the room stop working.");
  });
});

describe("menus", () => {
  it("move with the arrows, and Escape closes the menu, not the dialog under it", () => {
    const closed = vi.fn();
    render(
      <Dialog title="Files" onClose={closed}>
        <MenuButton
          label="More"
          items={[
            { label: "Open", run: () => {} },
            { label: "Delete", danger: true, run: () => {} },
          ]}
        />
      </Dialog>,
    );
    const more = screen.getByRole("button", { name: "More" });
    fireEvent.click(more);
    const items = screen.getAllByRole("menuitem");
    expect(document.activeElement).toBe(items[0]);
    fireEvent.keyDown(items[0], { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[1]);
    fireEvent.keyDown(items[1], { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[0]);
    escape();
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(more);
    expect(closed).not.toHaveBeenCalled();
    escape();
    expect(closed).toHaveBeenCalledTimes(1);
  });
});

describe("popups", () => {
  function Popup() {
    const [open, setOpen] = useState(false);
    const pop = useRef<HTMLDivElement>(null);
    useLayer(pop, () => setOpen(false), { active: open });
    return (
      <div>
        <button aria-expanded={open} onClick={() => setOpen(!open)}>
          Series
        </button>
        {open && (
          <div ref={pop}>
            <input aria-label="Filter series" autoFocus />
          </div>
        )}
      </div>
    );
  }

  it("close with Escape and give the focus back to their button", () => {
    render(<Popup />);
    fireEvent.click(screen.getByRole("button", { name: "Series" }));
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Filter series" }));
    escape();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Series" }));
  });
});
