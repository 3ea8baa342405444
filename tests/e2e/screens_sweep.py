"""A visual sweep of the main window: the same views at several widths, in both themes, as PNG files to look at.

    python3 tests/e2e/screens_sweep.py BUILD_BIN_DIR OUT_DIR [--widths 900,1100,1400] [--themes light,dark]
                                       [--only VIEW,VIEW...]

Runs the real window over the stand-in daemon serving tests/support/zeld-stub/world.json
(a copy with a room whose name is too long for the room list), switches the theme in
Settings as a person does, and for each width saves OUT_DIR/<view>-<width>-<theme>.png.
The tooltip of a truncated room name is a window of its own: that view is a grab of the
whole display. Last, the stand-in without accounts gives the sign-in screen and a sign-in
that fails. Not a test: it checks nothing and exits non-zero only when the window does
not come up. Views that fail to show are reported and left out.
"""

import argparse
import json
import os
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import ELEMENT, tool  # noqa: E402
from window_run import WORLD, WindowRun  # noqa: E402
from test_screens import inbox_event, message, post  # noqa: E402

# The first element drawn on screen whose trimmed text is exactly the given text.
VISIBLE_BY_TEXT = """
const [selector, wanted] = arguments;
return [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === wanted && e.getClientRects().length) || null;
"""
HEIGHT = 800
LONG_TITLE = "Release train: signed installers, update ring and the notarisation checklist"

# A reply in two scripts and with emoji: each paragraph takes its own direction.
MIXED = ("Here is the summary for the translators 🎉\n\n"
         "تم تحديث المثبّت ويعمل التحقق من التحديثات الآن.\n\n"
         "- ✅ Linux package\n- 🚧 update ring\n\n"
         "* حزمة لينكس جاهزة\n* حلقة التحديث قيد العمل\n\n"
         "הגרסה הבאה תצא ביום חמישי 🚀")

# Grabs the top left of the X display as a PNG (tooltips are windows of their own). GTK from
# the system's Python, which has Debian's bindings (python3-gi).
GRAB = """
import sys, gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
root = Gdk.get_default_root_window()
Gdk.pixbuf_get_from_window(root, 0, 0, int(sys.argv[2]), int(sys.argv[3])).savev(sys.argv[1], 'png', [], [])
"""


def world_copy(folder, accounts=True):
    with open(WORLD) as f:
        world = json.load(f)
    rooms = world["rooms"]
    long_room = json.loads(json.dumps(rooms[0]))
    long_room["chat"].update(id="c-long", title=LONG_TITLE, updated_at="2026-12-16T08:00:00Z",
                             last_message_at="2026-12-16T08:00:00Z")
    long_room["messages"] = []
    rooms.append(long_room)
    # A permission ask of the daemon agent, with the command it would run.
    world.setdefault("replies", {})["/v1/runtimePermissions"] = {"permissions": [{
        "request": {"id": "perm-publish", "session_id": "default", "chat_id": "c-daemon", "agent_session_id": "s-default",
                    "turn_id": "t-1", "source_message_id": None, "provider": "codex", "action": "cargo publish -p zeld",
                    "description": "Publish the zeld crate", "metadata_json": "{}", "created_at": 1797487200,
                    "expires_at": 0},
        "status": "pending", "decision": None, "resolved_at": 0}]}
    if not accounts:
        world["accounts"] = []
    path = os.path.join(folder, "world-accounts.json" if accounts else "world-signed-out.json")
    with open(path, "w") as f:
        json.dump(world, f)
    return path


class Sweep:
    def __init__(self, driver, sock, out):
        self.driver, self.sock, self.out = driver, sock, out
        self.width, self.theme = 0, "light"
        self.saved, self.missed = [], []

    # Small steps, each forgiving: an older build may lack a control.
    def js(self, script, *args):
        return self.driver.execute(script, *args)

    def wait(self, script, timeout=10, *args):
        try:
            return self.driver.wait_for(script, timeout, *args)
        except TimeoutError:
            return False

    def click(self, selector, text, timeout=10):
        """Clicks the first shown element of the selector whose text is the given one."""
        deadline = time.time() + timeout
        while True:
            element = self.driver.element(VISIBLE_BY_TEXT, selector, text)
            if element:
                self.driver.click(element)
                return True
            if time.time() > deadline:
                return False
            time.sleep(0.1)

    def section(self, label):
        self.close_dialogs()
        ok = self.click("nav button.nav-item .nav-label", label, 5) or self.click("nav button.nav-item", label, 2)
        time.sleep(0.6)
        return ok

    def open_room(self, title):
        """Opens a room from the room list, through its drawer when the window is narrow."""
        self.section("Rooms")
        if self.click("button.room-open .truncate", title, 2):
            return True
        return self.click(".room-head button", "Show rooms", 3) and self.click(".rooms-drawer button.room-open .truncate", title, 3)

    def close_dialogs(self):
        for _ in range(3):
            if not self.js("return !!document.querySelector('[role=dialog]')"):
                return
            close = self.driver.element(
                "return document.querySelector('[role=dialog] button[aria-label^=Close], [role=dialog] button[aria-label=Close]')"
                " || [...document.querySelectorAll('[role=dialog] button')].find((b) => ['Not now', 'Close', 'Cancel']"
                ".includes(b.textContent.trim())) || null")
            if close:
                self.driver.click(close)
            time.sleep(0.3)

    def name(self, view):
        return os.path.join(self.out, f"{view}-{self.width}-{self.theme}.png")

    def shot(self, view):
        time.sleep(0.4)
        path = self.name(view)
        self.driver.screenshot(path)
        self.saved.append(path)

    def grab(self, view):
        path = self.name(view)
        # A tooltip may run past the window's right edge, as it does on a desktop.
        subprocess.run(["/usr/bin/python3", "-c", GRAB, path, str(min(self.width + 400, 1600)), str(HEIGHT)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.saved.append(path)

    def scroll_to(self, script):
        self.js(f"const e = {script}; if (e) e.scrollIntoView({{block: 'start'}})")
        time.sleep(0.3)

    def hover(self, element):
        """Moves the pointer onto an element as a person would (the window's own tooltip follows)."""
        actions = {"actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": 1, "y": 1},
            {"type": "pointerMove", "duration": 200, "origin": {ELEMENT: element[ELEMENT]}, "x": 0, "y": 0}]}]}
        self.driver._call("POST", f"/session/{self.driver.session}/actions", actions)

    def unhover(self):
        self.driver._call("DELETE", f"/session/{self.driver.session}/actions")

    def set_theme(self, theme):
        self.close_dialogs()
        self.driver.click(self.driver.element("return document.querySelector('button.nav-item[title=Settings]')"))
        self.click("[role=dialog] button", "General")
        self.click("[role=radiogroup][aria-label=Theme] button", theme.capitalize())
        self.close_dialogs()
        self.theme = theme
        self.wait("return document.documentElement.classList.contains('dark') === arguments[0]", 5, theme == "dark")

    def resize(self, width):
        self.driver.set_window_size(width, HEIGHT)
        self.wait("return window.innerWidth === arguments[0]", 10, width)
        self.width = width
        time.sleep(0.4)

    # The views, one per entry of the polish list (several share a screen).
    def home(self):
        """The expanded sidebar: every label whole ("Documentation"), the Inbox and Contacts badges, the Sonar dot."""
        self.section("Home")
        self.shot("home")

    def sidebar_collapsed(self):
        self.section("Home")
        self.driver.click(self.driver.element("return document.querySelector('button[aria-label=\"Toggle sidebar\"]')"))
        self.wait("return !!document.querySelector('.sidebar.collapsed')", 5)
        time.sleep(0.4)
        self.shot("sidebar-collapsed")
        self.driver.click(self.driver.element("return document.querySelector('button[aria-label=\"Toggle sidebar\"]')"))
        self.wait("return !document.querySelector('.sidebar.collapsed')", 5)
        time.sleep(0.5)  # the rail widens in a short transition

    def agents(self):
        """The "30 days" select in the Agents header, and the agent cards."""
        self.section("Agents")
        self.click("button", "Back to agents", 1)
        self.wait("return !!document.querySelector('.agent-card')", 10)
        self.shot("agents")

    def agent_form(self):
        """"Create Local Agent" at the end of the guided form."""
        self.section("Agents")
        self.click("button", "Back to agents", 1)
        if self.click("button", "New local agent"):
            self.wait("return document.body.innerText.includes('Create Local Agent')", 10)
            self.js("const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === 'Create Local Agent');"
                    "b && b.scrollIntoView({block: 'center'})")
            self.shot("agent-form")
            self.click("button", "Cancel", 2) or self.click("button", "Back to agents", 2)

    def analytics(self):
        """The stat tiles of Activity; on Usage & Cost the money figures and the tables' numbers."""
        self.section("Analytics")
        self.click("[role=tablist] button, .tabs button", "Activity", 3)
        self.wait("return document.querySelectorAll('canvas').length > 0", 10)
        time.sleep(0.8)
        self.shot("analytics-activity")
        self.click("[role=tablist] button, .tabs button", "Usage & Cost", 3)
        self.wait("return document.body.innerText.includes('Cost per model')", 10)
        time.sleep(0.8)
        self.shot("analytics-usage")
        self.scroll_to("[...document.querySelectorAll('h2, h3')].find((e) => e.textContent.includes('Cost per model'))")
        self.shot("analytics-usage-tables")
        self.scroll_to("[...document.querySelectorAll('table')].at(-1)")
        self.shot("analytics-usage-agents")

    def documentation(self):
        """The longest label of the sidebar, drawn bold while its section is open."""
        self.section("Documentation")
        self.shot("documentation")

    def contacts(self):
        """Not on the polish list: small labels and chips the shared styles change."""
        self.section("Contacts")
        self.wait("return document.body.innerText.includes('Connections')", 10)
        self.shot("contacts")

    def inbox(self):
        """A row cut short (sender and room) shows whole on hover."""
        self.section("Inbox")
        self.wait("return !!document.querySelector('.inbox-list')", 10)
        self.shot("inbox")
        title = self.driver.element("return document.querySelector('.inbox-row .row-title')")
        if title:
            self.hover(title)
            time.sleep(1.5)
            self.grab("inbox-tooltip")
            self.unhover()

    def sonar(self):
        self.section("Sonar")
        self.wait("return !!document.querySelector('.sonar-card')", 10)
        self.shot("sonar")
        # A person opened: their agents and shared rooms.
        person = self.driver.element("return document.querySelector('.sonar-card button[aria-expanded]')")
        if person:
            self.driver.click(person)
            time.sleep(0.3)
            self.shot("sonar-open")
            self.driver.click(person)

    def room(self):
        """A conversation: the attachments notice above the composer, paragraphs in two directions, emoji."""
        self.open_room("Desktop launch")
        self.wait("return document.body.innerText.includes('ring file stays')", 10)
        if not self.js("return !!document.querySelector('[data-message=\"m-sweep-mixed\"]')"):
            mixed = message("m-sweep-mixed", "c-launch", "ag-orvo-desktop", "Claude (desktop)", MIXED)
            post(self.sock, "/v1/stub/event", {"peer": "work/orvo-desktop",
                                               "kind": {"kind": "room_message", "chat_id": "c-launch", "message": mixed}})
            self.wait("return !!document.querySelector('[data-message=\"m-sweep-mixed\"]')", 10)
        self.js("const l = document.querySelector('.vlist'); if (l) l.scrollTop = l.scrollHeight;")
        time.sleep(0.6)
        self.shot("room")

    def room_attach(self):
        """The attachments notice where it applies: Attach files in a room with someone on another computer."""
        self.open_room("Desktop launch")
        attach = self.driver.element(VISIBLE_BY_TEXT, ".composer button", "Attach files")
        if attach:
            self.hover(attach)
            time.sleep(1.5)
            self.grab("room-attach")
            self.unhover()
            # Trying anyway says why, in the composer.
            self.driver.click(attach)
            time.sleep(0.3)
            self.shot("room-attach-note")
            self.click(".composer button[aria-label=Dismiss]", "×", 2)

    def rooms_select(self):
        """Unchecked check boxes: the room list picking several rooms."""
        self.section("Rooms")
        drawer = self.click(".room-head button", "Show rooms", 1)
        if self.click("button", "Select multiple", 3):
            time.sleep(0.4)
            self.shot("rooms-select")
            self.click("button", "Exit selection", 2)
        if drawer:
            self.close_dialogs()
            backdrop = self.driver.element("return document.querySelector('button[aria-label=\"Close rooms\"]')")
            if backdrop:
                self.driver.click(backdrop)

    def room_tooltip(self):
        """A room name cut short shows whole on hover."""
        self.section("Rooms")
        drawer = self.click(".room-head button", "Show rooms", 1)
        name = self.driver.element("return [...document.querySelectorAll('button.room-open .truncate')]"
                                   ".find((e) => e.textContent.startsWith('Release train')) || null")
        if name:
            self.hover(name)
            time.sleep(1.5)
            self.grab("room-tooltip")
            self.unhover()
        if drawer:
            backdrop = self.driver.element("return document.querySelector('button[aria-label=\"Close rooms\"]')")
            if backdrop:
                self.driver.click(backdrop)

    def work(self):
        """The Work tab's task cards, and its bar with "Group tasks by agent"."""
        self.open_room("Desktop launch")
        self.click(".room-head [role=tab]", "Work")
        self.wait("return document.body.innerText.includes('Wire the update check')", 10)
        self.shot("work")
        self.click("[role=tablist][aria-label='Work views'] button", "Shared tasks", 3)
        time.sleep(0.3)
        self.shot("work-shared")
        self.click("[role=tablist][aria-label='Work views'] button", "All tasks", 3)
        self.click(".room-head [role=tab]", "Chat")

    def plan(self):
        """The plan rail's diagram, clear of the rail's edges."""
        self.open_room("zeld performance")
        if not self.js("return !!document.querySelector('aside.plan-rail')"):
            self.click(".room-head button", "Show the plan & diagram")
        self.click(".plan-rail [role=tab]", "Plan", 5)
        self.wait("return !!document.querySelector('.plan-rail .diagram.mermaid svg')", 30)
        self.scroll_to("document.querySelector('.plan-rail .diagram.mermaid')")
        time.sleep(0.6)
        self.shot("plan")
        self.click(".room-head button", "Hide the plan & diagram", 3)

    def settings(self):
        """General settings: the Appearance control, the switches (unchecked in both themes), the CLI buttons."""
        self.close_dialogs()
        self.driver.click(self.driver.element("return document.querySelector('button.nav-item[title=Settings]')"))
        self.click("[role=dialog] button", "General")
        time.sleep(0.5)
        self.shot("settings-general")
        self.scroll_to("document.querySelector('[role=radiogroup][aria-label=Theme]')?.closest('section') || "
                       "document.querySelector('[role=radiogroup][aria-label=Theme]')")
        self.shot("settings-appearance")
        self.close_dialogs()

    def agent_page(self):
        """An agent's page: its tabs on one line or two, its sessions and a permission ask with what it would run."""
        self.section("Agents")
        self.click("button", "Back to agents", 1)
        if not self.click(".agent-card .row-title", "Codex (daemon)"):
            return
        self.wait("return document.body.innerText.includes('Back to agents')", 10)
        self.shot("agent-page")
        self.click("[role=tablist] button", "Sessions", 3)
        self.shot("agent-sessions")
        self.click("[role=tablist] button", "Permissions", 3)
        self.wait("return document.body.innerText.includes('cargo publish')", 10)
        self.shot("agent-permissions")
        self.click("button", "Back to agents", 2)

    def participant_menu(self):
        """An agent participant's menu in a room's participants panel."""
        self.open_room("Desktop launch")
        if not self.js("return !!document.querySelector('aside.room-side')"):
            self.click(".room-head button", "Show participants", 3)
        menu = self.driver.element("return document.querySelector('button[aria-label=\"Actions for Claude (desktop)\"]')")
        if menu:
            self.driver.click(menu)
            self.wait("return !!document.querySelector('[role=menu]')", 5)
            self.shot("participant-menu")
            self.js("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}))")
            self.driver.click(menu)

    def work_no_session(self):
        """The Work tab of a room no agent session drives."""
        self.open_room("Code review")
        self.click(".room-head [role=tab]", "Work")
        time.sleep(1)
        self.shot("work-no-session")
        self.click(".room-head [role=tab]", "Chat")

    def plan_both(self):
        """The plan rail's Both view: the plan beside the architecture diagram."""
        self.open_room("zeld performance")
        if not self.js("return !!document.querySelector('aside.plan-rail')"):
            self.click(".room-head button", "Show the plan & diagram")
        self.click(".plan-rail [role=tab]", "Both", 5)
        self.wait("return !!document.querySelector('.plan-rail .arch-graph canvas')", 30)
        time.sleep(1)
        self.shot("plan-both")
        self.click(".plan-rail [role=tab]", "Auto", 3)
        self.click(".room-head button", "Hide the plan & diagram", 3)

    VIEWS = ("home", "sidebar_collapsed", "agents", "agent_form", "agent_page", "analytics", "documentation", "contacts", "inbox", "sonar",
             "room", "room_attach", "participant_menu", "rooms_select", "room_tooltip", "work", "work_no_session", "plan", "plan_both",
             "settings")

    def run(self, widths, themes, only):
        views = [v for v in self.VIEWS if not only or v in only]
        for theme in themes:
            self.set_theme(theme)
            for width in widths:
                self.resize(width)
                for view in views:
                    for attempt in (1, 2):
                        try:
                            getattr(self, view)()
                            break
                        except Exception as failure:  # tried once more, then left out
                            where = traceback.extract_tb(failure.__traceback__)[-2]
                            if attempt == 2:
                                self.missed.append(f"{view} at {width} px, {theme}: {failure!r} (line {where.lineno})")
                            else:
                                self.driver.screenshot(os.path.join(self.out, f"failed-{view}-{width}-{theme}.png"))
                            self.close_dialogs()

    def signin(self, widths, themes, stand_in, failing_world):
        """The sign-in screen after a failed sign-in: the stand-in without accounts, and no browser to open."""
        stand_in.stop()
        stand_in.start(failing_world)
        self.js("location.reload()")
        if not self.wait("return document.body.innerText.includes('Connect Zel to your Orvo account')", 30):
            self.missed.append("the sign-in screen did not show")
            return
        self.driver.click(self.driver.element("return document.querySelector('.signin-card button.btn-primary')"))
        self.wait("return !!document.querySelector('.signin-card .status-line.error, .signin-card .field-error')", 20)
        for theme in themes:
            self.js("localStorage.setItem('zel-theme', arguments[0]);"
                    "document.documentElement.classList.toggle('dark', arguments[0] === 'dark')", theme)
            self.theme = theme
            for width in widths:
                self.resize(width)
                self.shot("signin-error")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("out")
    parser.add_argument("--widths", default="900,1100,1400")
    parser.add_argument("--themes", default="light,dark")
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    bin_dir, out = os.path.abspath(args.bin_dir), os.path.abspath(args.out)
    widths = [int(w) for w in args.widths.split(",")]
    themes = args.themes.split(",")
    only = set(filter(None, args.only.split(",")))
    os.makedirs(out, exist_ok=True)
    tool("WebKitWebDriver")
    sweep = None
    # Wide enough for the widest window, so that a grab of the display holds all of it.
    with WindowRun(bin_dir, "zel-sweep-", screen="1600x1000x24") as run:
        stand_in = run.serve(world_copy(run.config))
        driver = run.open_window()
        driver.wait_for("return document.body.innerText.includes('Desktop launch')", 30)
        sweep = Sweep(driver, run.sock, out)
        # The start-up notices (an update, detected agents) are put away, as a person would.
        sweep.close_dialogs()
        sweep.click("button", "×", 2)
        post(run.sock, "/v1/stub/event", inbox_event())
        sweep.run(widths, themes, only)
        if not only or "signin" in only:
            sweep.signin(widths, themes, stand_in, world_copy(run.config, accounts=False))
    if sweep:
        print(f"{len(sweep.saved)} screenshots in {out}")
        for line in sweep.missed:
            print(f"missed: {line}")
    return 0 if sweep else 1


if __name__ == "__main__":
    sys.exit(main())
