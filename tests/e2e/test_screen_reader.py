"""What a screen reader receives from the window, read through AT-SPI as one reads it, over the stand-in's world.

    python3 tests/e2e/test_screen_reader.py BUILD_BIN_DIR

The test starts a session bus of its own with an accessibility bus on it (at-spi2-core's launcher and
registry), then the desktop on that session, and reads the desktop's accessible tree and its live regions'
events with tests/e2e/atspi_reader.py: the application's name, the names of Home's headings and menus, of
the accounts' buttons and of the room list's groups, the message box's multi-line state, the event a
badge change raises and what a live ask, question and mention say, names and descriptions as they stand
after they change (a reader keeps what it first read unless told otherwise), lists, a confirmation's
description, the log view's name, a decision control pressed through AT-SPI before it is live (it says
"Not yet: review the request" and decides nothing; pressed once live, its decision is said), a room's
permission requests (each button named by its ask, each decision said, the focus kept in the panel), and
the daemon's return after it went away. Starts Xvfb when there is no display. Every check prints one line;
the exit code is
the number of failed checks.
"""

import contextlib
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_window_close import SYSTEM_PYTHON, Lines, desktop_pid, private_bus  # noqa: E402
from test_screens import inbox_event, message, post  # noqa: E402
from webdriver import home_env, tool  # noqa: E402
from window_run import WORLD, Checks, WindowRun  # noqa: E402
from accessibility import audit  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# What the Inbox badge says ("2 unread"), or null without one.
INBOX_BADGE = ("[...document.querySelectorAll('nav.sidebar .nav-entry')].find((e) => e.querySelector('.nav-item')"
               "?.title === 'Inbox')?.querySelector('.badge .sr-only')?.textContent ?? null")
HOME_READY = "return !!document.querySelector('[data-testid=active-work] section[aria-label]')"
# Clicks the tab of a Settings page by its label.
SETTINGS_TAB = ("[...document.querySelectorAll('.settings-nav [role=tab]')].find((t) => t.textContent.trim() === arguments[0])"
                ".click()")
# What an element's aria-describedby names say, or null.
DESCRIBED = ("const ids = arguments[0]?.getAttribute('aria-describedby'); return ids ? ids.split(' ')"
             ".map((id) => document.getElementById(id)?.textContent.trim() ?? '').join(' ') : null")
ASK_COMMAND = "rm -rf ~/src/orvo-desktop"
PROMPT = "Ship the build to staging?"
MENTION = "the release needs your sign-off"


def asked():
    """A permission ask as the daemon announces it live, from Claude (desktop)."""
    return {"peer": "work/orvo-desktop", "kind": {"kind": "runtime_permission_requested", "record": {
        "request": {"id": "perm-rm", "session_id": "default", "chat_id": "c-launch", "agent_session_id": "s-default",
                    "turn_id": "t2", "source_message_id": None, "provider": "claude", "action": ASK_COMMAND,
                    "description": "", "metadata_json": "{}", "created_at": 1797584400, "expires_at": 0},
        "status": "pending", "decision": None, "resolved_at": 0}}}


def question():
    return {"peer": "work/zeld", "kind": {
        "kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": "t-11",
        "questions": [{"id": "q-reader", "prompt": PROMPT, "options": ["yes", "no"], "multi_select": False}],
        "asked_at": 1797584401}}


def mentioned():
    m = message("m-reader", "c-launch", "u-grace", "Grace Hopper", "@[[u-ada]] " + MENTION, "user")
    m["inserted_at"] = m["updated_at"] = "2026-12-29T09:00:00Z"
    return {"peer": "human/work", "kind": {"kind": "room_message", "chat_id": "c-launch", "message": m}}


def stopped(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def accessibility_bus(stack, session_address, env):
    """The accessibility bus on the session bus, its address pinned in the environment: neither the
    launcher nor the programs then meet a display's accessibility bus (the X root window names one)."""
    launcher_env = {k: v for k, v in env.items() if k != "DISPLAY"}
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately", "--a11y=1"], env=launcher_env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stack.callback(stopped, launcher)
    deadline = time.time() + 20
    while time.time() < deadline:
        asked = subprocess.run(["gdbus", "call", "--address", session_address, "--dest", "org.a11y.Bus",
                                "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                               capture_output=True, text=True)
        if asked.returncode == 0 and "'" in asked.stdout:
            return asked.stdout.split("'")[1]
        time.sleep(0.1)
    raise RuntimeError("the accessibility bus did not start")


class Reader:
    """atspi_reader.py on the desktop's process: its tree on request, its live regions' events as they come."""

    def __init__(self, stack, pid, env):
        self.process = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "atspi_reader.py"), str(pid)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        stack.callback(stopped, self.process)
        self.lines = Lines(self.process.stdout)

    def ready(self):
        return self.lines.wait("ready", 60) is not None and "missing" not in self.lines.lines

    def tree(self, fresh=False):
        """The tree as a reader has it; fresh: past what AT-SPI kept of earlier reads."""
        count = len([line for line in self.lines.lines if line.startswith("tree ")])
        self.process.stdin.write("tree fresh\n" if fresh else "tree\n")
        self.process.stdin.flush()
        if not self.lines.wait_count("tree ", count + 1, 60):
            return {"app": None, "nodes": []}
        return json.loads([line for line in self.lines.lines if line.startswith("tree ")][-1][5:])

    def press(self, name):
        """The first action of the push button named name, as a screen reader's activation; its answer."""
        count = len([line for line in self.lines.lines if line.startswith("pressed ")])
        self.process.stdin.write(f"press {name}\n")
        self.process.stdin.flush()
        if not self.lines.wait_count("pressed ", count + 1, 20):
            return {"found": False, "done": False}
        return json.loads([line for line in self.lines.lines if line.startswith("pressed ")][-1][8:])

    def events(self):
        return [json.loads(line[6:]) for line in self.lines.lines if line.startswith("event ")]

    def wait_event(self, wanted, after, timeout=10.0):
        """The first live-region event since `after` (a count of events) whose text contains wanted."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = [e for e in self.events()[after:] if wanted in e["text"]]
            if found:
                return found[0]
            time.sleep(0.1)
        return None


def reader_session(run, stack):
    """A session of the run's own with an accessibility bus on it: the environment a desktop started on it takes."""
    home = run.path("home")
    os.makedirs(run.path("bus"))
    os.makedirs(home)
    bus, address = private_bus(run.path("bus"))
    stack.callback(stopped, bus)
    env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
    env["AT_SPI_BUS_ADDRESS"] = accessibility_bus(stack, address, env)
    return env


def waited(driver, script, timeout, *args):
    """What the script came to return, or None when it did not within the time."""
    try:
        return driver.wait_for(script, timeout, *args)
    except TimeoutError:
        return None


def named(tree, role):
    return [n["name"] for n in tree["nodes"] if n["role"] == role]


def glyphs(name):
    """The drawn signs in a name that a screen reader reads out by their Unicode names: arrows,
    triangles and other shapes, the midline ellipsis."""
    return [c for c in name if 0x2190 <= ord(c) <= 0x21FF or 0x2300 <= ord(c) <= 0x23FF
            or 0x25A0 <= ord(c) <= 0x25FF or c == "\u22ef"]


def early_press(run, driver, reader, checks):
    """A screen reader's activation of Allow once just after its ask showed is refused and said to be; once the
    button is live, the same activation decides, and the words of the decision are said."""
    action = "rm -rf ~/src/orvo-desktop"
    record = {"request": {"id": "perm-reader", "session_id": "default", "chat_id": "c-daemon",
                          "agent_session_id": "s-default", "turn_id": "t-1", "source_message_id": None,
                          "provider": "codex", "action": action, "description": "", "metadata_json": "{}",
                          "created_at": 1797584400000, "expires_at": None},
              "status": "pending", "decision": None, "resolved_at": None}
    post(run.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {"kind": "runtime_permission_requested",
                                                                    "record": record}})
    driver.execute("[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === 'Inbox').click()")
    row = driver.wait_for("return [...document.querySelectorAll('.inbox-list [role=option]')]"
                          ".find((o) => o.innerText.includes(arguments[0]))", 20, action)
    driver.click(row)
    driver.wait_for("return !!document.querySelector('.inbox-detail pre')?.textContent.includes(arguments[0])", 10,
                    action)
    heard = len(reader.events())
    pressed = reader.press("Allow once")
    refused = reader.wait_event("Not yet: review the request", heard)
    listed = "return document.querySelector('.inbox-list')?.innerText.includes(arguments[0])"
    checks.check("Allow once activated through AT-SPI before it is live says it is not yet, and decides nothing",
                 pressed["done"] and refused is not None and driver.execute(listed, action),
                 [pressed, reader.events()[heard:]])
    time.sleep(1.0)
    heard = len(reader.events())
    pressed = reader.press("Allow once")
    said = reader.wait_event(f"Allowed once: {action}", heard)
    checks.check("activated once live, Allow once decides, and what it decided is said",
                 pressed["done"] and said is not None, [pressed, reader.events()[heard:]])


def room_ask(request_id, action, created_at):
    """A permission ask of Claude (desktop) in Desktop launch, as the daemon announces it."""
    return {"peer": "work/orvo-desktop", "kind": {"kind": "runtime_permission_requested", "record": {
        "request": {"id": request_id, "session_id": "default", "chat_id": "c-launch", "agent_session_id": "s-default",
                    "turn_id": "t3", "source_message_id": None, "provider": "claude", "action": action,
                    "description": "", "metadata_json": "{}", "created_at": created_at, "expires_at": 0},
        "status": "pending", "decision": None, "resolved_at": 0}}}


def room_decisions(run, driver, reader, checks):
    """In a room's permission requests each ask's Approve and Deny are named by the ask they decide; a decision
    taken through AT-SPI is said as the Inbox says it, and the focus goes on to the ask now in its place, then,
    with none left, to the panel."""
    post(run.sock, "/v1/stub/event", room_ask("perm-room-2", "npm publish --tag launch", 1797584500))
    post(run.sock, "/v1/stub/event", room_ask("perm-room-1", "git push origin launch", 1797584600))
    driver.execute("[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === 'Rooms').click()")
    driver.wait_for("const r = [...document.querySelectorAll('button.room-open .truncate')]"
                    ".find((e) => e.textContent.trim() === 'Desktop launch'); r?.click(); return !!r", 20)
    rows = "return [...document.querySelectorAll('[aria-label=\"Permission requests\"] .ask')].map((r) => r.getAttribute('aria-label'))"
    shown = waited(driver, rows.replace("return ", "const a = ") + "; return a.length === 3 && a", 20)
    who = "Claude (desktop) asks to run "
    order = ["git push origin launch", "npm publish --tag launch", ASK_COMMAND]
    checks.check("the room lists its three asks, each named by who asks to run what",
                 shown == [who + a for a in order], [shown, driver.execute(rows)])
    time.sleep(1)  # drawn where they stand, and settled
    buttons = [n for n in named(reader.tree(), "push button") if n.startswith(("Approve", "Deny"))]
    wanted = [f"{verb}: {who}{a}" for a in order for verb in ("Approve", "Deny")]
    checks.check("each ask's Approve and Deny are named by the ask they decide", buttons == wanted, buttons)
    audit(driver, checks, "a room's permission requests", "[aria-label=\"Permission requests\"]")
    focused = ("const e = document.activeElement; return e && e !== document.body ? "
               "(e.getAttribute('aria-label') || e.tagName) : null")
    for verb, done, said_as, next_focus in (
            ("Approve", order[0], f"Allowed once: {order[0]}", who + order[1]),
            ("Deny", order[1], f"Denied: {order[1]}", who + order[2]),
            ("Deny", order[2], f"Denied: {order[2]}", "Permission requests")):
        heard = len(reader.events())
        seen = len([line for line in reader.lines.lines if line.startswith("focus ")])
        # A window whose buttons are not named by their asks is pressed by its bare label, the first ask's first.
        pressed = reader.press(f"{verb}: {who}{done}")
        if not pressed["found"]:
            pressed = reader.press(verb)
        said = reader.wait_event(said_as, heard)
        checks.check(f"{verb} on {done!r}, activated through AT-SPI, is said as {said_as!r}",
                     pressed["done"] and said is not None, [pressed, reader.events()[heard:]])
        now = waited(driver, focused.replace("return e &&", "return e && (e.getAttribute('aria-label') === arguments[0]) &&"),
                     5, next_focus)
        time.sleep(0.5)
        told = [json.loads(line[6:]) for line in reader.lines.lines if line.startswith("focus ")][seen:]
        checks.check(f"and the focus goes on to {next_focus!r}, as a screen reader is told",
                     now == next_focus and any(t["name"] == next_focus for t in told),
                     [driver.execute(focused), told])
        time.sleep(1)  # the next ask's controls moved into its place: they settle again
    audit(driver, checks, "a room's permission requests with none left", "[aria-label=\"Permission requests\"]")


def main(bin_dir):
    tool("WebKitWebDriver")
    tool("dbus-daemon")
    tool("gdbus")
    if not os.path.exists(BUS_LAUNCHER):
        raise RuntimeError("at-spi2-core is not installed (run scripts/setup)")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-atspi-") as run, contextlib.ExitStack() as stack:
        env = reader_session(run, stack)
        stand_in = run.serve(WORLD)
        driver = run.open_window(env=env, ready=HOME_READY, ready_timeout=60)
        reader = Reader(stack, desktop_pid(os.path.join(bin_dir, "zel-desktop"), run.config), env)
        checks.check("the desktop is on the accessibility bus", reader.ready(), reader.lines.lines[-5:])

        home_tree = reader.tree()
        checks.check("assistive technology calls the application Zel", home_tree["app"] == "Zel", home_tree["app"])

        rooms = driver.execute("return [...document.querySelectorAll('[data-testid=active-work] section[aria-label]')]"
                               ".map((s) => s.getAttribute('aria-label'))")
        headings = named(home_tree, "heading")
        checks.check("Home's room headings say the room's name, without their Collapse button",
                     rooms and all(r in headings for r in rooms)
                     and not [h for h in headings if "Collapse" in h or "Expand" in h], [rooms, headings])

        recent = driver.execute("return [...document.querySelectorAll('[data-testid=room-list] .row-title')]"
                                ".map((t) => t.textContent.trim())")
        menus = [n["name"] for n in home_tree["nodes"] if n["name"].startswith("Room actions")]
        checks.check("each of Home's Recent rooms menus is named by its room",
                     len(recent) > 1 and len(menus) == len(recent) and len(set(menus)) == len(menus)
                     and all(any(r in m for m in menus) for r in recent), [recent, menus])

        # A badge change is said: the live region's change reaches assistive technology as an event.
        heard = len(reader.events())
        before = driver.execute("return " + INBOX_BADGE)
        post(run.sock, "/v1/stub/event", inbox_event())
        try:
            unread = driver.wait_for(f"const now = {INBOX_BADGE}; return now !== arguments[0] && now", 20, before)
        except TimeoutError:
            unread = None
        said = reader.wait_event(f"Inbox: {unread}", heard) if unread else None
        checks.check("a change of the Inbox badge raises an event a screen reader hears", said is not None,
                     [unread, reader.events()[heard:]])

        # What a new ask is, said when it comes: one saying an item, a burst in one.
        heard = len(reader.events())
        post(run.sock, "/v1/stub/event", asked())
        said = reader.wait_event("Permission: ", heard)
        checks.check("a live permission ask is said by who asks to run what",
                     said is not None and said["text"].startswith(f"Permission: Claude (desktop) asks to run {ASK_COMMAND}"),
                     reader.events()[heard:])
        heard = len(reader.events())
        post(run.sock, "/v1/stub/event", question())
        post(run.sock, "/v1/stub/event", mentioned())
        said = reader.wait_event("2 new items: ", heard)
        time.sleep(1)
        items = [e["text"] for e in reader.events()[heard:] if "Question: " in e["text"] or "Mention: " in e["text"]]
        checks.check("a question and a mention that come together are said once, each by what it is",
                     said is not None and f"Question: Codex (daemon) asks {PROMPT}" in said["text"]
                     and f"Mention: Grace Hopper in Desktop launch: {MENTION}" in said["text"]
                     and len(set(items)) == 1, reader.events()[heard:])

        # Home: a room's Collapse, once pressed, is heard by its new name, its state on it.
        fold = "return [...document.querySelectorAll('[data-testid=active-work] .group-head button')]"
        first = driver.execute(fold + "[0]?.getAttribute('aria-label') ?? null")
        reader.tree()  # as a reader that has met the button
        driver.execute(fold.replace("return ", "") + "[0].click()")
        now = waited(driver, fold + "[0]?.getAttribute('aria-label') !== arguments[0] && "
                    + fold[7:] + "[0].getAttribute('aria-label')", 10, first)
        folded = [n for n in reader.tree()["nodes"] if n["role"] == "push button" and n["name"] in (first, now)]
        checks.check("a room's Collapse on Home, pressed, is heard as Expand with its state",
                     first and first.startswith("Collapse ") and now == "Expand " + first[len("Collapse "):]
                     and [n["name"] for n in folded] == [now] and "expandable" in folded[0]["states"]
                     and "expanded" not in folded[0]["states"], [first, now, folded])
        driver.execute(fold.replace("return ", "") + "[0].click()")
        home_lists = driver.execute("return document.querySelectorAll('main ul.list, [data-testid=active-work] ul.list').length")
        lists = [n for n in reader.tree()["nodes"] if n["role"] == "list"]
        checks.check("Home's lists come through as lists", home_lists and len(lists) >= home_lists,
                     [home_lists, len(lists)])

        # Settings, Account: each account's Remove data button is named by its account.
        driver.execute("document.querySelector('nav.sidebar .nav-foot .nav-item').click()")
        removes = driver.wait_for("const b = [...document.querySelectorAll('[role=dialog] button')]"
                                  ".filter((b) => b.textContent.trim() === 'Remove data'); return b.length", 20)
        settings_tree = reader.tree()
        names = [n for n in named(settings_tree, "push button") if n.startswith("Remove data")]
        checks.check("each account's Remove data button is named by its account",
                     removes > 1 and len(names) == removes and len(set(names)) == removes
                     and "Remove data" not in names, [removes, names])
        # Its confirmation is described by what it asks.
        driver.execute("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Remove data').click()")
        driver.wait_for("return [...document.querySelectorAll('[role=dialog]')].pop().querySelector('h2')?.textContent"
                        " === 'Delete local data'", 10)
        asks = driver.execute("const d = [...document.querySelectorAll('[role=dialog]')].pop();"
                              "return document.getElementById(d.getAttribute('aria-describedby'))?.textContent.trim() ?? null")
        dialogs = [n for n in reader.tree()["nodes"] if n["role"] == "dialog" and n["name"] == "Delete local data"]
        checks.check("a confirmation is described by what it asks", asks and dialogs
                     and dialogs[0]["description"] == asks, [asks, dialogs])
        driver.execute("[...document.querySelectorAll('[role=dialog]')].pop().querySelector('.dialog-actions .btn').click()")
        driver.wait_for("return document.querySelectorAll('[role=dialog]').length === 1", 10)

        # Settings, Logs: the log's text is a view named by its file.
        driver.execute(SETTINGS_TAB, "Logs")
        waited(driver, "return !!document.querySelector('.log-view, .settings-page .empty')", 20)
        log = driver.execute("return document.querySelector('.log-view') ? 'text' : 'empty'")
        views = [n for n in reader.tree()["nodes"] if n["name"] in ("Daemon (zeld) log", "Desktop log")]
        checks.check("the log view is named by its file", log == "text" and views, [log, views])

        # Settings, General: the command-line tool's button is heard by the name it shows.
        driver.execute(SETTINGS_TAB, "General")
        driver.wait_for("return !!document.querySelector('.settings-page button.btn')", 20)
        reader.tree()  # as a reader that opened the page at once
        time.sleep(2)
        shown = driver.execute("return [...document.querySelectorAll('.settings-page button')].map((b) => b.textContent.trim())"
                               ".find((t) => t === 'install CLI' || t === 'repair CLI') ?? null")
        heard_names = [n for n in named(reader.tree(), "push button") if n in ("install CLI", "repair CLI")]
        checks.check("the command-line tool's button is heard by the name it shows", shown and heard_names == [shown],
                     [shown, heard_names])
        driver.execute("document.querySelector('[role=dialog] [aria-label=\"Close settings\"]')?.click()")
        driver.wait_for("return !document.querySelector('[role=dialog]')", 10)

        # Rooms: the groups of the room list and the message box.
        driver.execute("[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === 'Rooms').click()")
        driver.wait_for("return document.querySelector('textarea[aria-label=Message]')"
                        " && document.querySelector('.group-toggle')", 30)
        rooms_tree = reader.tree()
        groups = driver.execute("return [...document.querySelectorAll('.group-toggle')]"
                                ".map((b) => b.textContent.replace(/[\\u25b8\\u25be]/g, '').trim())")
        buttons = named(rooms_tree, "push button")
        checks.check("the room list's groups are named by their titles as written, no glyph in them",
                     groups and all(g in buttons for g in groups), [groups, [b for b in buttons if glyphs(b)]])
        with_glyphs = sorted({n["name"] for n in rooms_tree["nodes"] + home_tree["nodes"] if glyphs(n["name"])})
        checks.check("no name on Home or in a room holds a glyph", not with_glyphs, with_glyphs)
        box = [n for n in rooms_tree["nodes"] if n["name"] == "Message" and n["role"] in ("combo box", "entry")]
        checks.check("the message box says it takes several lines", box and "multi line" in box[0]["states"]
                     and "single line" not in box[0]["states"], box)
        waited(driver, "return document.querySelectorAll('button.copy').length > 1", 20)
        time.sleep(1)  # the conversation drawn
        copies = driver.execute("return [...document.querySelectorAll('button.copy')].map((b) => b.getAttribute('aria-label'))")
        heard_copies = [n for n in named(reader.tree(), "push button") if n.startswith("Copy message from ")]
        checks.check("each message's Copy has a name of its own", len(copies) > 1 and sorted(heard_copies) == sorted(copies)
                     and len(set(heard_copies)) == len(heard_copies), [copies, heard_copies])
        time.sleep(2)  # the room's locality is known
        attach = driver.element("return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Attach files')")
        described = driver.execute(DESCRIBED, attach)
        attaches = [n for n in reader.tree()["nodes"] if n["role"] == "push button" and n["name"] == "Attach files"]
        checks.check("Attach files is described as it now stands", len(attaches) == 1
                     and attaches[0]["description"] == (described or ""), [described, attaches])

        early_press(run, driver, reader, checks)
        room_decisions(run, driver, reader, checks)

        # The daemon going away and coming back: its return is said.
        stand_in.stop()
        driver.wait_for("return [...document.querySelectorAll('.banner span')].some((e) => e.textContent === 'Daemon offline.')", 30)
        heard = len(reader.events())
        stand_in.start()
        said = reader.wait_event("Connected", heard, 40)
        checks.check("the daemon's return after Daemon offline is said", said is not None, reader.events()[heard:])
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_screen_reader.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
