"""The window driven by the keyboard alone, with real key presses, over the stand-in's world.

    python3 tests/e2e/test_keyboard.py BUILD_BIN_DIR

Keys go through XTest, so they take the way a person's keys take: the window
shell first, then the page. Starts Xvfb when there is no display. Every check
prints one line; the exit code is the number of failed checks.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from webdriver import tool  # noqa: E402
from window_run import Checks, WindowRun  # noqa: E402
from test_window_close import desktop_pid  # noqa: E402
from xwindow import X  # noqa: E402
from accessibility import audit  # noqa: E402

# The focused element: what it is, and whether a focus ring shows on it.
FOCUSED = """
const e = document.activeElement;
if (!e || e === document.body) return null;
const cs = getComputedStyle(e);
return {name: (e.getAttribute('aria-label') || e.textContent || '').trim(), role: e.getAttribute('role') || e.tagName.toLowerCase(),
        ring: cs.outlineStyle !== 'none' && parseFloat(cs.outlineWidth) > 0, visible: e.matches(':focus-visible')};
"""
DIALOG = "const d = document.querySelector('[role=dialog]'); return d ? d.getAttribute('aria-labelledby') && document.getElementById(d.getAttribute('aria-labelledby')).textContent : null"
IN_DIALOG = "const d = [...document.querySelectorAll('[role=dialog]')].pop(); return !!d && d.contains(document.activeElement)"


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-keys-") as run:
        run.serve(record=True)
        # The desktop asks for less motion (GTK's own setting, which the web view reports to the page).
        gtk = run.path("home", ".config", "gtk-3.0")
        os.makedirs(gtk)
        with open(os.path.join(gtk, "settings.ini"), "w") as f:
            f.write("[Settings]\ngtk-enable-animations=false\n")
        binary = os.path.join(bin_dir, "zel-desktop")
        driver = run.open_window(script_timeout=None,
                                 ready="return window.__ZEL__ && document.querySelector('nav.sidebar .nav-item')")
        x = X()
        try:
            window = x.wait_window(desktop_pid(binary, run.config), "Zel")

            def press(*keys):
                x.keys(window, *keys)
                time.sleep(0.2)

            focused = lambda: driver.execute(FOCUSED)  # noqa: E731

            motion = driver.execute("""
              const spinner = document.createElement('div');
              spinner.className = 'spinner';
              document.body.appendChild(spinner);
              const s = getComputedStyle(spinner), b = getComputedStyle(document.querySelector('.btn'));
              const out = [matchMedia('(prefers-reduced-motion: reduce)').matches, s.animationName,
                           parseFloat(b.transitionDuration) < 0.001];
              spinner.remove();
              return out;""")
            checks.check("asked for less motion, nothing slides and a spinner only fades", motion == [True, "pulse", True],
                         motion)

            # Tab from the top of the window: every stop shows its focus ring.
            driver.execute("document.activeElement && document.activeElement.blur()")
            stops = []
            for _ in range(8):
                press("Tab")
                stops.append(focused())
            checks.check("Tab walks the window's controls, each with its focus ring showing",
                         all(s and s["visible"] and s["ring"] for s in stops)
                         and any(s["name"] == "Home" for s in stops), stops)

            # The first stop skips the window's chrome: Enter puts the focus on the screen's heading,
            # and the next Tab goes on inside the screen.
            driver.execute("document.activeElement && document.activeElement.blur()")
            press("Tab")
            skip = focused()
            shown = driver.execute("const r = document.activeElement.getBoundingClientRect();"
                                   "return r.top >= 0 && r.bottom <= innerHeight && r.width > 0")
            press("Return")
            landed = driver.execute("const e = document.activeElement; return [e.tagName, e.closest('main') !== null]")
            press("Tab")
            onward = driver.execute("return document.activeElement.closest('main') !== null")
            checks.check("the first Tab stop is Skip to content, in view, and it takes the focus to the screen",
                         bool(skip) and skip["name"] == "Skip to content" and skip["ring"] and shown
                         and landed == ["H1", True] and onward, [skip, shown, landed, onward])
            audit(driver, checks, "Home, reached by the keyboard")

            driver.execute("document.activeElement && document.activeElement.blur()")
            press("b")
            collapsed = driver.wait_for("return document.querySelector('nav.sidebar.collapsed') !== null")
            press("b")
            expanded = driver.wait_for("return document.querySelector('nav.sidebar.collapsed') === null")
            checks.check("b collapses and expands the sidebar", collapsed and expanded)

            press("Control_L", "comma")
            opened = driver.wait_for(DIALOG)
            # A click on the dialog's text, then Escape: the dialog closes all the same.
            driver.click(driver.element("return document.querySelector('[role=dialog] h2')"))
            press("Escape")
            closed = driver.wait_for("return document.querySelector('[role=dialog]') === null")
            checks.check("Ctrl+, opens Settings, and Escape closes it after a click on its text",
                         opened == "Settings" and closed, opened)

            # Round and round inside a dialog: Shift+Tab (which WebKitGTK names "Unidentified") and Tab
            # never reach the page behind it, and Escape gives the focus back to the button that opened it.
            driver.execute("document.querySelector('nav.sidebar .nav-foot .nav-item').focus()")
            press("Return")
            opened = driver.wait_for(DIALOG)
            driver.wait_for("return document.querySelector('[role=dialog] .settings-page')")
            start = focused()
            walk = []
            for keys in [("Tab",)] * 3 + [("Shift_L", "Tab")] * 6:
                press(*keys)
                walk.append([driver.execute(IN_DIALOG), focused()])
            press("Escape")
            closed = driver.wait_for("return document.querySelector('[role=dialog]') === null")
            back = focused()
            checks.check("Shift+Tab and Tab go round inside Settings, and Escape gives the focus back to its button",
                         opened == "Settings" and start and all(inside for inside, _ in walk)
                         and walk[5][1] and walk[5][1]["name"] == start["name"]
                         and closed and back and back["name"] == "Settings", [start, walk, back])

            # A room's participant: its menu by the keyboard, and the removal's confirmation starts on Cancel.
            driver.execute("[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === 'Rooms').focus()")
            press("Return")
            driver.wait_for("return document.querySelector('[title=\"Show participants\"]')")
            driver.execute("document.querySelector('[title=\"Show participants\"]').focus()")
            press("Return")
            actions = driver.wait_for("const b = document.querySelector('aside.room-side [aria-label^=\"Actions for\"]');"
                                      "if (b) b.focus(); return !!b")
            opener = focused()
            press("Return")
            item = focused()
            press("Return")
            confirm = driver.wait_for(DIALOG)
            first = focused()
            audit(driver, checks, "a removal's confirmation, reached by the keyboard")
            walk = []
            for _ in range(2):
                press("Shift_L", "Tab")
                walk.append([driver.execute(IN_DIALOG), focused()])
            checks.check("Shift+Tab goes round the confirmation's buttons, never to the room behind it",
                         first and all(inside and at for inside, at in walk)
                         and walk[0][1]["name"] != first["name"] and walk[1][1]["name"] == first["name"],
                         [first, walk])
            press("Escape")
            back = focused()
            checks.check("a removal asked for by the keyboard opens its confirmation with Cancel focused, "
                         "and Escape goes back to the menu's button",
                         actions and item and item["role"] == "menuitem" and confirm == "Remove participant?"
                         and first and first["name"] == "Cancel" and back and back["name"] == opener["name"],
                         [opener, item, confirm, first, back])

            # The mention picker, from the message box.
            driver.execute("document.querySelector('textarea[aria-label=Message]').focus()")
            press("Shift_L", "2")  # "@" on a US layout
            listbox = driver.execute("const box = document.activeElement; const list = document.getElementById(box.getAttribute('aria-controls'));"
                                     "return list && list.getAttribute('role')")
            before = driver.execute("return document.activeElement.getAttribute('aria-activedescendant')")
            press("Down")
            after = driver.execute("return document.activeElement.getAttribute('aria-activedescendant')")
            press("Escape")
            shut = driver.execute("return document.activeElement.getAttribute('aria-controls')")
            checks.check("typing @ opens the mention picker, the list the message box controls, whose active "
                         "option the arrows set, and Escape closes it",
                         listbox == "listbox" and before and after and shut is None,
                         [listbox, before, after, shut])
        finally:
            x.close_display()
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_keyboard.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
