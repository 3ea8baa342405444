"""Where the keyboard focus goes once the attachment picker closes, read through AT-SPI as a screen reader reads it.

    python3 tests/e2e/test_picker_focus.py BUILD_BIN_DIR

The test starts a session bus of its own with an accessibility bus on it, then the desktop on that session
over the stand-in's world. It clicks a composer's "Attach files" with a real X click, and the native file
dialog opens; the dialog is then closed with real key presses (Escape, or a file's path typed and Enter).
Once it has closed, the object that holds the focus on the accessibility bus is that "Attach files" button,
as a screen reader then says it, not the window's bare web view. Starts Xvfb when there is no display.
Every check prints one line; the exit code is the number of failed checks.
"""

import contextlib
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_screen_reader import HOME_READY, Reader, accessibility_bus, stopped  # noqa: E402
from test_window_close import private_bus  # noqa: E402
from webdriver import home_env, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, wait_until  # noqa: E402
from waits import holds_for  # noqa: E402
from xwindow import X  # noqa: E402

# The screen centre of the first shown "Attach files" button (the window's top-left corner is the screen's).
ATTACH_CENTRE = """
const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === 'Attach files'
  && e.getClientRects().length);
if (!b) return null;
const r = b.getBoundingClientRect();
return [Math.round(window.screenX + r.left + r.width / 2), Math.round(window.screenY + r.top + r.height / 2)];
"""
FOCUSED_IN_PAGE = "return document.activeElement?.textContent?.trim() || document.activeElement?.tagName || null"
# The keys (X keysym names, held together) that type each character a path may hold here: a temporary
# folder's name has upper-case letters and underscores, which need Shift on a US keyboard.
KEYS = {"/": ("slash",), "-": ("minus",), ".": ("period",), "_": ("Shift_L", "minus"), " ": ("space",)}


def focus_events(reader):
    """Each object that took the focus, in order, as (role, name)."""
    return [tuple(json.loads(line[6:]).values()) for line in reader.lines.lines if line.startswith("focus ")]


def type_text(x, window, text):
    x.type_keys(window, [KEYS.get(ch) or (("Shift_L", ch.lower()) if ch.isupper() else (ch,)) for ch in text])


def main(bin_dir):
    tool("WebKitWebDriver")
    tool("dbus-daemon")
    tool("gdbus")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-picker-focus-") as run, contextlib.ExitStack() as stack:
        home = run.path("home")
        os.makedirs(run.path("bus"))
        os.makedirs(home)
        picked = run.path("picked.md")
        with open(picked, "w") as f:
            f.write("# Picked\n")
        bus, address = private_bus(run.path("bus"))
        stack.callback(stopped, bus)
        env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        env["AT_SPI_BUS_ADDRESS"] = accessibility_bus(stack, address, env)
        run.serve(WORLD)
        driver = run.open_window(env=env, ready=HOME_READY)
        pid = run.desktop_pid()
        reader = Reader(stack, pid, env)
        checks.check("the desktop is on the accessibility bus", reader.ready(), reader.lines.lines[-5:])
        x = X()
        stack.callback(x.close_display)
        main_window = x.wait_window(pid, "Zel")

        def choose_by_path(dialog):
            x.keys(dialog, "Control_L", "l")
            time.sleep(0.5)
            type_text(x, dialog, picked)
            time.sleep(0.3)
            x.keys(dialog, "Return")

        # (how the dialog closes, the keys that close it)
        for how, close in [("cancelled with Escape", lambda dialog: x.keys(dialog, "Escape")),
                           ("a file chosen by its typed path", choose_by_path)]:
            centre = wait_until(lambda: driver.execute(ATTACH_CENTRE))
            heard = len(focus_events(reader))
            if centre:
                x.click(*centre)
            dialog = x.wait_window(pid, "Open", PATIENCE_S, other_than=(main_window,))
            if dialog:
                time.sleep(1.0)  # the dialog takes its keys once it is mapped and focused
                close(dialog)
            closed = dialog and wait_until(lambda: not x.viewable(dialog))
            # The focus settles a moment after the dialog goes: what took it last, and keeps it, is what the reader says.
            def settled():
                last = focus_events(reader)[heard:][-1:]
                return last == [("push button", "Attach files")] and holds_for(
                    lambda: focus_events(reader)[heard:][-1:] == last, 2.0)
            wait_until(settled)
            since = focus_events(reader)[heard:]
            checks.check(f"after the attachment picker is {how}, the focus on the accessibility bus is on "
                         "\"Attach files\"", centre and dialog and closed and since
                         and since[-1] == ("push button", "Attach files"),
                         [centre, dialog, closed, since, driver.execute(FOCUSED_IN_PAGE)])
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_picker_focus.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
