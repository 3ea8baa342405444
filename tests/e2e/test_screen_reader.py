"""What a screen reader receives from the window, read through AT-SPI as one reads it, over the stand-in's world.

    python3 tests/e2e/test_screen_reader.py BUILD_BIN_DIR

The test starts a session bus of its own with an accessibility bus on it (at-spi2-core's launcher and
registry), then the desktop on that session, and reads the desktop's accessible tree and its live regions'
events with tests/e2e/atspi_reader.py: the application's name, the names of Home's headings and menus, of
the accounts' buttons and of the room list's groups, the message box's multi-line state, the event a
badge change raises and what a live ask says (a question and a mention that come while it is heard:
counted after it), names and descriptions as they stand
after they change (a reader keeps what it first read unless told otherwise), lists, a confirmation's
description, the log view's name, a decision control pressed through AT-SPI before it is live (it says
"Not yet: review the request" and decides nothing; pressed once live, its decision is said), a room's
permission requests (each button named by its ask, each decision said, the focus kept in the panel). In a
room of 120 messages, opening it and reading five pages up says none of them, while a message arriving live
is said once and a burst in one saying; each live arrival is told once wherever it lands in time (the same
second with a lower id second, stamped 5 s before the newest, a burst of 30, a steady 100), counted against
what arrived, and a steady 5 a second for 20 s within what a listener can follow (its sayings, words and words
a second printed as figures); a mention arriving in the open room is said once, as a mention; showing a mention
in the Inbox says none of its room's messages; an ask is said with its command; a burst of 12 asks is said as
its first ask whole and how many came, each ask once as a permission request, at a pace a listener can follow
(its sayings and words printed as figures); Markdown task lists are lists with their checked states, a table's
scrolling wrapper is named, each Copy of a code block is named apart and "Copied" is said, not made its
name; Contacts' Removes are described apart. "Daemon offline." is said when the daemon goes away, and the
names and descriptions that change with it (Home's agent and Quick picks, the sidebar's Sonar and Inbox)
read as they stand; its return is said, with the Inbox count once. Last, the window's web process killed
(SIGKILL): the page loaded again says once that it was reloaded, tells the ask that came meanwhile by its agent,
and nothing the page before told (its ask, the counts, the update notice, no button). Starts Xvfb when there is
no display.
Every check prints one line; the exit code is the number of failed checks.
"""

import contextlib
import json
import os
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_window_close import SYSTEM_PYTHON, Lines, desktop_pid, private_bus  # noqa: E402
from test_screens import inbox_event, message, post  # noqa: E402
from test_page_process import web_processes  # noqa: E402
from test_window import log_text  # noqa: E402
from webdriver import home_env, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, wait_until  # noqa: E402
from accessibility import audit  # noqa: E402
from list_reader import DRAWN_HERE  # noqa: E402
from page import LIVE_BUTTON  # noqa: E402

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


LONG_ROOM, LONG_TITLE, LONG_SIZE = "c-long", "Long reading", 120
CODE_BLOCKS = (("sh", "npm ci && npm run build"), ("python", "print('release notes')"), ("", "make dist"))
TASKS = (("Ship the installer", True), ("Write the release notes", False))
RICH = "\n\n".join([f"```{lang}\n{code}\n```" for lang, code in CODE_BLOCKS]
                     + ["\n".join(f"- [{'x' if done else ' '}] {task}" for task, done in TASKS),
                        "| Platform | Status | Owner |\n|---|---|---|\n| Linux | done | Ada |"])
ASK_ACTION, ASK_DESCRIPTION = "rm -rf /tmp/a1-target", "Delete the a1 scratch folder"


def long_message(i, content=None, sender=("u-grace", "Grace Hopper", "user"), at=None):
    """The long room's messages a minute apart; the held ones say which they are."""
    at = at or time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(1797000000 + 60 * i))
    return {"id": f"ml-{i:04d}", "chat_id": LONG_ROOM, "content": content or f"Held message {i} of the long room",
            "message_type": "text", "sender_id": sender[0], "sender_name": sender[1], "sender_type": sender[2],
            "inserted_at": at, "updated_at": at}


def write_world(path):
    """The fixture world with a room of 120 messages, its newest one with code, a task list and a table."""
    with open(WORLD) as f:
        world = json.load(f)
    room = json.loads(json.dumps(next(r for r in world["rooms"] if r["chat"]["id"] == "c-launch")))
    newest = long_message(LONG_SIZE - 1, RICH, ("ag-orvo-desktop", "Claude (desktop)", "agent"))
    room["chat"].update(id=LONG_ROOM, title=LONG_TITLE, updated_at="2026-01-01T00:00:00Z",
                        last_message_at=newest["inserted_at"])
    room["head_size"] = 100
    room["messages"] = [long_message(i) for i in range(LONG_SIZE - 1)] + [newest]
    world["rooms"].append(room)
    with open(path, "w") as f:
        json.dump(world, f)


def live_message(n, content, sender=("u-grace", "Grace Hopper", "user")):
    m = long_message(1000 + n, content, sender, at=f"2026-12-30T10:{n:02d}:00Z")
    return {"peer": "human/work", "kind": {"kind": "room_message", "chat_id": LONG_ROOM, "message": m}}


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
    def address():
        asked = subprocess.run(["gdbus", "call", "--address", session_address, "--dest", "org.a11y.Bus",
                                "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                               capture_output=True, text=True)
        return asked.stdout.split("'")[1] if asked.returncode == 0 and "'" in asked.stdout else None
    found = wait_until(address)
    if not found:
        raise RuntimeError("the accessibility bus did not start")
    return found


class Reader:
    """atspi_reader.py on the desktop's process: its tree on request, its live regions' events as they come."""

    def __init__(self, stack, pid, env):
        self.process = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "atspi_reader.py"), str(pid)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        stack.callback(stopped, self.process)
        self.lines = Lines(self.process.stdout)

    def ready(self):
        return self.lines.wait("ready") is not None and "missing" not in self.lines.lines

    def tree(self, fresh=False):
        """The tree as a reader has it; fresh: past what AT-SPI kept of earlier reads."""
        count = len([line for line in self.lines.lines if line.startswith("tree ")])
        self.process.stdin.write("tree fresh\n" if fresh else "tree\n")
        self.process.stdin.flush()
        if not self.lines.wait_count("tree ", count + 1):
            return {"app": None, "nodes": []}
        return json.loads([line for line in self.lines.lines if line.startswith("tree ")][-1][5:])

    def press(self, name):
        """The first action of the push button named name, as a screen reader's activation; its answer."""
        count = len([line for line in self.lines.lines if line.startswith("pressed ")])
        self.process.stdin.write(f"press {name}\n")
        self.process.stdin.flush()
        if not self.lines.wait_count("pressed ", count + 1):
            return {"found": False, "done": False}
        return json.loads([line for line in self.lines.lines if line.startswith("pressed ")][-1][8:])

    def events(self):
        return [json.loads(line[6:]) for line in self.lines.lines if line.startswith("event ")]

    def wait_event(self, wanted, after, timeout=PATIENCE_S, reading=False):
        """The first live-region event since `after` (a count of events) whose text contains wanted; reading: the
        tree read meanwhile, as a screen reader reads a window whose page was loaded anew (WebKit's new page
        process tells of its changes once a reader has asked for its tree)."""
        def heard():
            if reading:
                self.tree(fresh=True)
            return next((e for e in self.events()[after:] if wanted in e["text"]), None)
        return wait_until(heard, timeout, step=0.5 if reading else 0.1)


def live(driver):
    """Waits until the detail pane's Allow once is live."""
    return waited(driver, LIVE_BUTTON, PATIENCE_S, ".inbox-detail", "Allow once")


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


def waited(driver, script, timeout=PATIENCE_S, *args):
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
                          ".find((o) => o.innerText.includes(arguments[0]))", PATIENCE_S, action)
    driver.click(row)
    driver.wait_for("return !!document.querySelector('.inbox-detail pre')?.textContent.includes(arguments[0])", PATIENCE_S,
                    action)
    heard = len(reader.events())
    pressed = reader.press("Allow once")
    refused = reader.wait_event("Not yet: review the request", heard)
    listed = "return document.querySelector('.inbox-list')?.innerText.includes(arguments[0])"
    checks.check("Allow once activated through AT-SPI before it is live says it is not yet, and decides nothing",
                 pressed["done"] and refused is not None and driver.execute(listed, action),
                 [pressed, reader.events()[heard:]])
    live(driver)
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
                    ".find((e) => e.textContent.trim() === 'Desktop launch'); r?.click(); return !!r")
    rows = "return [...document.querySelectorAll('[aria-label=\"Permission requests\"] .ask')].map((r) => r.getAttribute('aria-label'))"
    shown = waited(driver, rows.replace("return ", "const a = ") + "; return a.length === 3 && a", PATIENCE_S)
    who = "Claude (desktop) asks to run "
    # Oldest first: an ask that comes later goes below the others.
    order = [ASK_COMMAND, "npm publish --tag launch", "git push origin launch"]
    checks.check("the room lists its three asks, each named by who asks to run what",
                 shown == [who + a for a in order], [shown, driver.execute(rows)])
    wanted = [f"{verb}: {who}{a}" for a in order for verb in ("Approve", "Deny")]

    def heard_buttons():
        return [n for n in named(reader.tree(), "push button") if n.startswith(("Approve", "Deny"))]
    # Drawn where they stand and settled, and the reader's tree caught up with them.
    waited(driver, LIVE_BUTTON, PATIENCE_S, "[aria-label=\"Permission requests\"]", "Approve")
    buttons = wait_until(lambda: (b := heard_buttons()) == wanted and b) or heard_buttons()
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
                     PATIENCE_S, next_focus)

        def told_focus():
            return [json.loads(line[6:]) for line in reader.lines.lines if line.startswith("focus ")][seen:]
        # Once the reader has been told of the focus's move.
        told = wait_until(lambda: (f := told_focus()) and any(t["name"] == next_focus for t in f) and f) or told_focus()
        checks.check(f"and the focus goes on to {next_focus!r}, as a screen reader is told",
                     now == next_focus and any(t["name"] == next_focus for t in told),
                     [driver.execute(focused), told])
        if next_focus != "Permission requests":
            # The next ask's controls moved into its place: they settle again.
            waited(driver, LIVE_BUTTON, PATIENCE_S, "[aria-label=\"Permission requests\"]", "Approve")
    audit(driver, checks, "a room's permission requests with none left", "[aria-label=\"Permission requests\"]")


SECTION = "[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === arguments[0]).click()"
# The buttons of the page as a reader would name them: [label or text, its description], text hidden from
# assistive technology left out.
NAMED = """
const said = (e) => e.nodeType === 3 ? e.textContent : e.nodeType !== 1 || e.getAttribute('aria-hidden') === 'true' ? ''
  : e.getAttribute('aria-label') || [...e.childNodes].map(said).join('');
return [...document.querySelectorAll(arguments[0])].map((b) => [said(b).trim(), b.getAttribute('aria-describedby')
  ? b.getAttribute('aria-describedby').split(' ').map((id) => document.getElementById(id)).map((d) => d ? said(d).trim() : '')
    .join(' ')
  : (b.title || '')]);
"""
# A drawn row crosses the middle of the message list: what its scroll brought is drawn.
ROWS_DRAWN = ("const l = document.querySelector(arguments[0] + ' .vlist'); if (!l) return false;"
              "const b = l.getBoundingClientRect(); const mid = (b.top + b.bottom) / 2;"
              "return [...l.querySelectorAll('.vrow')].some((r) => { const q = r.getBoundingClientRect();"
              " return q.top <= mid && q.bottom >= mid; })")
HELD_SAID = ("Held message", "The installer is signed", "Burst message")


def said_of_room(events):
    """The live-region events that name a message of the long room."""
    return [e for e in events if any(h in e["text"] for h in HELD_SAID)]


def reading_back(run, driver, reader, checks):
    """The long room: its rich newest message as a reader meets it, five pages read up in silence, then live news."""
    heard = len(reader.events())
    driver.execute(SECTION, "Rooms")
    driver.wait_for("const t = [...document.querySelectorAll('button.room-open .truncate')]"
                    ".find((e) => e.textContent.trim() === arguments[0]); t && t.closest('button').click(); return !!t",
                    PATIENCE_S, LONG_TITLE)
    newest = f"ml-{LONG_SIZE - 1:04d}"
    waited(driver, f"return !!document.querySelector('[data-message=\"{newest}\"] .md-table')")
    tree = reader.tree()["nodes"]

    # A task list is a list of its tasks, each box's state as it is drawn.
    boxes = {n["name"]: i for i, n in enumerate(tree) if n["role"] == "check box" and n["name"] in dict(TASKS)}

    def within(i, role):
        """The nearest node above node i, of a lower depth, that has the role."""
        depth = tree[i]["depth"]
        for j in range(i - 1, -1, -1):
            if tree[j]["depth"] < depth:
                if tree[j]["role"] == role:
                    return j
                depth = tree[j]["depth"]
        return None
    lists = {within(i, "list") for i in boxes.values()}
    checks.check("a Markdown task list reads as one list of its items, each box checked or not as drawn",
                 len(boxes) == len(TASKS) and None not in lists and len(lists) == 1
                 and all(within(i, "list item") is not None for i in boxes.values())
                 and all(("checked" in tree[boxes[t]]["states"]) == done for t, done in TASKS),
                 [[tree[i] for i in boxes.values()], [tree[j]["role"] for j in lists if j is not None]])
    items = [tree[within(i, "list item")]["name"] for i in boxes.values() if within(i, "list item") is not None]
    checks.check("each task's list item is named by its task once", sorted(items) == sorted(dict(TASKS)), items)
    tables = [i for i, n in enumerate(tree) if n["role"] == "table"]
    wrappers = [tree[j] for j in (i - 1 for i in tables) if j >= 0 and "focusable" in tree[j]["states"]]
    checks.check("a Markdown table's scrolling wrapper is named by its headers",
                 tables and len(wrappers) == len(tables) and all(w["name"].startswith("Table: Platform") for w in wrappers),
                 [tree[i - 1] for i in tables])

    # Three code blocks in one message: each Copy named apart, and a copy said, not made the button's name.
    copies = [n["name"] for n in tree if n["role"] == "push button" and n["name"].startswith("Copy code")]
    checks.check("three Copy buttons of code blocks in one message are named apart",
                 len(copies) == 3 and len(set(copies)) == 3, copies)
    copy = driver.element("return [...document.querySelectorAll('button.md-copy')][0]")
    shown = driver.execute("return arguments[0].getAttribute('aria-label') || arguments[0].textContent.trim()", copy)
    heard_copy = len(reader.events())
    driver.click(copy)
    outcome = waited(driver, "const t = arguments[0].textContent.trim(); return t !== 'Copy' && t", PATIENCE_S, copy)
    said = reader.wait_event(outcome, heard_copy) if outcome else None
    now = driver.execute("return arguments[0].getAttribute('aria-label') || arguments[0].textContent.trim()", copy)
    heard_names = [n["name"] for n in reader.tree()["nodes"] if n["role"] == "push button"]
    checks.check("a Copy of a code block, pressed, says what came of it and keeps the name a reader reads",
                 outcome and said is not None and now == shown and now in heard_names
                 and outcome not in heard_names, [outcome, shown, now, said, reader.events()[heard_copy:]])

    # Five pages up: rows drawn from what the room held, none of them news.
    drawn = set()
    for _ in range(5):
        driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = Math.max(0, l.scrollTop - l.clientHeight)")
        waited(driver, "return new Promise((r) => requestAnimationFrame(() => r(true)))", 5)
        waited(driver, ROWS_DRAWN, PATIENCE_S, ".room-view")
        drawn |= set(driver.execute("return [...document.querySelectorAll('.vlist [data-message]')].map((e) => e.dataset.message)"))
    time.sleep(2)  # what the last draw raised has reached the bus
    oldest = min(int(d[3:]) for d in drawn if d.startswith("ml-")) if drawn else LONG_SIZE
    checks.check("opening a room of 120 messages and reading five pages up says none of them",
                 oldest < LONG_SIZE - 25 and not said_of_room(reader.events()[heard:]),
                 [oldest, said_of_room(reader.events()[heard:])[:5]])

    # At the head again, a message arrives live: said once, by who wrote it; a burst in one saying.
    driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight")
    time.sleep(1)
    heard = len(reader.events())
    post(run.sock, "/v1/stub/event", live_message(1, "The installer is signed and uploaded"))
    said = reader.wait_event("The installer is signed", heard, 20)
    quiet_after(reader, heard)
    sayings = {e["text"] for e in said_of_room(reader.events()[heard:])}
    checks.check("a message arriving live in the room on screen is said once, by who wrote it",
                 said is not None and said["text"].startswith("New message from Grace Hopper: The installer is signed")
                 and len(sayings) == 1, reader.events()[heard:])
    heard = len(reader.events())
    post(run.sock, "/v1/stub/events",
         [stamped(1100 + n, LIVE_FROM - 72000 + n, f"Burst message {n}") for n in range(BURST)])
    said = reader.wait_event("Burst message 0", heard, 20)
    wait_until(lambda: told(reader.events()[heard:], LONG_TITLE) >= BURST, 15, step=0.1)
    quiet_after(reader, heard)
    sayings = {e["text"] for e in said_of_room(reader.events()[heard:])}
    counted = told(reader.events()[heard:], LONG_TITLE)
    # What the page's event queue spreads over more than the gathering's moment is counted after it.
    checks.check(f"a burst of {BURST} live messages is told from its first saying: how many, and the first whole; "
                 f"each once ({counted} told)",
                 said is not None and re.match(r"[0-9]+ new messages in Long reading, the first from Grace Hopper: "
                                               r"Burst message 0", said["text"]) is not None
                 and len(sayings) == 1 and counted == BURST,
                 [e["text"] for e in arrival_sayings(reader.events()[heard:])])


BURST = 30
# Stamps after every message the long room holds.
LIVE_FROM = 1798704000  # 2026-12-31T08:00:00Z


# A screen reader's pace, and the half of it the window's sayings of arrivals may take at most, leaving the
# listener room for what they move through; counts come at most every COUNT_EVERY_S.
READER_WORDS_PER_S = 5
PLANNED_WORDS_PER_S = READER_WORDS_PER_S / 2
COUNT_EVERY_S = 5


def words(text):
    return len(text.split())


def arrival_saying(e):
    """Whether a live-region event is a saying of live arrivals: a paragraph a live region gained ("N new
    messages:" as an older window words a burst, counted all the same)."""
    return e["type"].startswith("object:children-changed") and (
        e["text"].startswith("New message from ") or re.match(r"[0-9]+ new messages?( in |:)", e["text"]) is not None)


def arrival_sayings(events):
    return [e for e in events if arrival_saying(e)]


def told(events, room):
    """How many arrivals the sayings among events count in the room: one for each "New message from", N for each
    "N new messages in" the room (or a bare "N new messages:")."""
    out = 0
    for e in arrival_sayings(events):
        if e["text"].startswith("New message from "):
            out += 1
        out += sum(int(n) for n in re.findall(r"([0-9]+) new messages?(?: in " + re.escape(room) + "|:)", e["text"]))
    return out


def inbox_saying(e):
    """Whether a live-region event is a saying of new Inbox items: one said whole ("Permission: …", "Question: …",
    "Mention: …"), or counted ("N new permission requests … in the Inbox"; "N new items:" as an older window
    words a burst)."""
    return e["type"].startswith("object:children-changed") and (
        e["text"].startswith(("Permission: ", "Question: ", "Mention: ")) or " in the Inbox" in e["text"]
        or re.match(r"[0-9]+ new items:", e["text"]) is not None)


def inbox_sayings(events):
    return [e for e in events if inbox_saying(e)]


def voice_sayings(events):
    """What the window's voice said among events: the rooms' arrivals and the Inbox's new items share its budget."""
    return [e for e in events if arrival_saying(e) or inbox_saying(e)]


def quiet_after(reader, heard, deadline=30):
    """Waits until what the voice's last saying since `heard` takes at the planned pace (and the count's
    spacing) has passed with no saying after it: the next news opens a quiet spell."""
    def quiet():
        said = voice_sayings(reader.events()[heard:])
        if not said:
            return True
        rest = max(COUNT_EVERY_S, words(said[-1]["text"]) / PLANNED_WORDS_PER_S)
        return time.monotonic() > said[-1]["at"] + rest + 0.3
    wait_until(quiet, deadline, step=0.1)


def stamped(n, at, content, mid=None):
    """A live message of the long room from Grace Hopper, stamped at `at` (epoch seconds)."""
    m = long_message(n, content, at=time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(at)))
    if mid:
        m["id"] = mid
    return {"peer": "human/work", "kind": {"kind": "room_message", "chat_id": LONG_ROOM, "message": m}}





def arrivals_counted(run, reader, checks):
    """Each message that arrives live in the room on screen is told once, wherever it lands in time (a burst:
    reading_back): counted against what arrived, no allowance. Then a steady 5 a second for 20 s is told within
    what a reader can say."""
    cases = (
        ("two of the same second, the lower id second",
         [stamped(0, LIVE_FROM, "Same second, posted first", "ml-5000b"),
          stamped(0, LIVE_FROM, "Same second, posted second", "ml-5000a")]),
        ("one stamped 5 s before the newest", [stamped(5001, LIVE_FROM - 5, "Stamped five seconds early")]),
    )
    for name, events in cases:
        heard = len(reader.events())
        post(run.sock, "/v1/stub/events", events)
        wait_until(lambda: told(reader.events()[heard:], LONG_TITLE) >= len(events), 15, step=0.1)
        quiet_after(reader, heard)
        said = told(reader.events()[heard:], LONG_TITLE)
        checks.check(f"{name}: each said once ({said} told of {len(events)})", said == len(events),
                     [e["text"] for e in arrival_sayings(reader.events()[heard:])])

    # A steady 5 a second for 20 s.
    heard = len(reader.events())
    began = time.monotonic()
    steady = 100
    for i in range(steady):
        time.sleep(max(0.0, began + i * 0.2 - time.monotonic()))
        post(run.sock, "/v1/stub/event", stamped(5200 + i, LIVE_FROM + 120 + i, f"Steady message {i} of the stream"))
    wait_until(lambda: told(reader.events()[heard:], LONG_TITLE) >= steady, 15, step=0.1)
    quiet_after(reader, heard)
    sayings = arrival_sayings(reader.events()[heard:])
    said = told(reader.events()[heard:], LONG_TITLE)
    spoken = sum(words(e["text"]) for e in sayings)
    # From the first message to the end of the last saying at a reader's pace.
    span = max(20.0, (sayings[-1]["at"] + words(sayings[-1]["text"]) / READER_WORDS_PER_S - began) if sayings else 0)
    rate = spoken / span
    print(f"figures: a steady 5 messages a second for 20 s: {len(sayings)} sayings, {spoken} words over {span:.1f} s,"
          f" {rate:.2f} words a second; {said} of {steady} told", flush=True)
    checks.check(f"a steady {steady}: each said once ({said} told)", said == steady, [e["text"] for e in sayings])
    checks.check(f"a steady 5 a second for 20 s is told within what a listener can follow: {len(sayings)} sayings, "
                 f"{spoken} words, {rate:.2f} words a second (at most {PLANNED_WORDS_PER_S})",
                 rate <= PLANNED_WORDS_PER_S and len(sayings) <= 2 + span / COUNT_EVERY_S,
                 [e["text"] for e in sayings])

    # A mention of the user arriving in the room on screen: said once, as the Inbox says it.
    heard = len(reader.events())
    post(run.sock, "/v1/stub/event", stamped(5400, LIVE_FROM + 300, "@[[u-ada]] please sign off the notes"))
    said = reader.wait_event("please sign off the notes", heard, 20)
    time.sleep(2)
    mentions = [e["text"] for e in reader.events()[heard:] if "please sign off the notes" in e["text"]]
    checks.check("a mention arriving in the room on screen is said once, as a mention",
                 said is not None and len(mentions) == 1
                 and mentions[0].startswith(f"Mention: Grace Hopper in {LONG_TITLE}: please sign off the notes"),
                 mentions)


def mention_unheard(run, driver, reader, checks):
    """A mention in the long room shown in the Inbox: the room's conversation is drawn beside it, unsaid."""
    driver.execute(SECTION, "Inbox")
    post(run.sock, "/v1/stub/event", live_message(9, "@[[u-ada]] please look over the reading list"))
    row = waited(driver, "return [...document.querySelectorAll('.inbox-list [role=option]')]"
                 ".find((o) => o.innerText.includes(arguments[0]))", PATIENCE_S, "please look over the reading list")
    time.sleep(1)  # the mention's own saying is past
    heard = len(reader.events())
    if row:
        driver.click(row)
    drawn = waited(driver, "return [...document.querySelectorAll('.inbox-detail [data-message]')].length")
    time.sleep(2)
    checks.check("showing a mention in the Inbox says none of its room's messages",
                 row and drawn and not said_of_room(reader.events()[heard:]),
                 [bool(row), drawn, said_of_room(reader.events()[heard:])[:5]])


def described_ask(run, reader, checks):
    """An ask the agent describes, coming after a quiet spell, is said whole, with its command too."""
    record = asked()["kind"]["record"]
    record["request"].update(id="perm-a1", action=ASK_ACTION, description=ASK_DESCRIPTION)
    quiet_after(reader, 0)
    heard = len(reader.events())
    post(run.sock, "/v1/stub/event", {"peer": "work/orvo-desktop", "kind": {"kind": "runtime_permission_requested",
                                                                              "record": record}})
    said = reader.wait_event(ASK_DESCRIPTION, heard, 20)
    checks.check("an ask with a description is said with its command", said is not None and ASK_ACTION in said["text"],
                 reader.events()[heard:])


BURST_ASKS = 12
BURST_ACTION = "rm -rf /tmp/orvo-burst-"
# How late the accessibility bus may hand the reader one saying against the one before: the page times its
# sayings to the millisecond (the unit tests hold it to that); a reader's events are stamped as they arrive.
BUS_LAG_S = 0.3


def burst_ask(n):
    """Claude (desktop)'s n-th ask of a burst, in zeld performance."""
    record = asked()["kind"]["record"]
    record["request"].update(id=f"perm-burst-{n}", chat_id="c-daemon", action=f"{BURST_ACTION}{n}",
                             created_at=1797590000 + n)
    return {"peer": "work/orvo-desktop", "kind": {"kind": "runtime_permission_requested", "record": record}}


def asks_told(sayings):
    """How many asks of the burst the Inbox's sayings tell of: one said whole alone, N for each "N new
    permission requests" (or "N new items:")."""
    out = 0
    for e in sayings:
        counted = re.match(r"([0-9]+) new (?:permission requests?|items:)", e["text"])
        if counted:
            out += int(counted[1])
        elif e["text"].startswith("Permission: ") and BURST_ACTION in e["text"]:
            out += 1
    return out


def asks_burst(run, reader, checks):
    """An agent asking a dozen times at once: the Inbox says the first ask whole and how many came, each ask in
    one saying as a permission request, no saying holding more than one ask whole, at a pace a listener can
    follow. Its sayings and words are printed as figures."""
    quiet_after(reader, 0)
    heard = len(reader.events())
    began = time.monotonic()
    post(run.sock, "/v1/stub/events", [burst_ask(n) for n in range(BURST_ASKS)])
    wait_until(lambda: asks_told(inbox_sayings(reader.events()[heard:])) >= BURST_ASKS, 30, step=0.1)
    quiet_after(reader, heard)
    sayings = inbox_sayings(reader.events()[heard:])
    texts = [e["text"] for e in sayings]
    told_of = asks_told(sayings)
    spoken = sum(words(t) for t in texts)
    whole = [t.count(f"asks to run {BURST_ACTION}") for t in texts]
    early = [(texts[i], round(sayings[i]["at"] - sayings[i - 1]["at"], 2)) for i in range(1, len(sayings))
             if sayings[i]["at"] - sayings[i - 1]["at"]
             < max(COUNT_EVERY_S, words(texts[i - 1]) / PLANNED_WORDS_PER_S) - BUS_LAG_S]
    took = (sayings[-1]["at"] - began) if sayings else 0
    print(f"figures: a burst of {BURST_ASKS} asks: {len(sayings)} sayings, {spoken} words, {sum(whole)} asks said "
          f"whole, the last saying {took:.1f} s after the burst; {told_of} of {BURST_ASKS} told", flush=True)
    checks.check(f"a burst of {BURST_ASKS} asks: each told once as a permission request ({told_of} told)",
                 told_of == BURST_ASKS and all("permission request" in t or t.startswith("Permission: ") for t in texts),
                 texts)
    checks.check(f"a burst of {BURST_ASKS} asks is said within what a listener can follow: the first ask whole, the "
                 f"rest counted ({len(sayings)} sayings, {spoken} words, at most one ask whole in each)",
                 sayings and whole[0] == 1 and max(whole) <= 1 and not early, [texts, early])


def contacts_and_sonar(driver, reader, checks):
    """Contacts' Removes told apart; Sonar's Copy handle, pressed, keeps its name and says it copied."""
    driver.execute(SECTION, "Contacts")
    waited(driver, "return [...document.querySelectorAll('button')].filter((b) => b.textContent.trim() === 'Remove')"
           ".length > 1")
    removes = [n for n in reader.tree()["nodes"] if n["role"] == "push button" and n["name"] == "Remove"]
    checks.check("Contacts' Remove buttons are described by whom they remove, each apart",
                 len(removes) > 1 and all(n["description"] for n in removes)
                 and len({n["description"] for n in removes}) == len(removes), removes)

    driver.execute(SECTION, "Sonar")
    handle = waited(driver, "return [...document.querySelectorAll('button')].find((b) => b.title.startsWith('Copy the handle'))")
    if not handle:
        checks.check("Sonar offers Copy handle", False, driver.execute("return document.querySelector('main').innerText"))
        return
    handle = driver.element("return [...document.querySelectorAll('button')].find((b) => b.title.startsWith('Copy the handle'))")
    reader.tree()  # as a reader that has met the button
    heard = len(reader.events())
    driver.click(handle)
    shown = waited(driver, "return arguments[0].textContent.trim() === 'Copied'", PATIENCE_S, handle)
    said = reader.wait_event("Copied", heard)
    name = driver.execute("return arguments[0].getAttribute('aria-label') || arguments[0].textContent.trim()", handle)
    names = [n["name"] for n in reader.tree()["nodes"] if n["role"] == "push button"]
    checks.check("Copy handle, pressed, shows and says Copied and is read by the name the page gives it",
                 shown and said is not None and name in names and "Copied" not in names,
                 [shown, said, name, [n for n in names if "Cop" in n]])
    back = waited(driver, "return arguments[0].textContent.trim() === 'Copy handle'", 10, handle)
    checks.check("and a moment later it shows Copy handle again, unpressed",
                 back, driver.execute("return arguments[0].textContent.trim()", handle))


RELOADED = "This window stopped unexpectedly and was reloaded."
HELD_ASK, GAP_ASK = "npm publish --tag held", "git push --force origin gap"


def page_start_after_crash(run, driver, reader, checks, bin_dir):
    """The window's web process killed (SIGKILL) while it holds an ask it told, the Contacts count and the update
    notice: the page the shell loads again tells once that it was reloaded, as news in a live region; it tells
    the ask that came while no page listened, by its agent, and the Inbox count it moved; and none of what the
    page before it told: not the ask, not the counts, not the update notice or its buttons."""
    heard = len(reader.events())
    post(run.sock, "/v1/stub/event", room_ask("perm-held", HELD_ASK, 1797584700))
    said = reader.wait_event(f"asks to run {HELD_ASK}", heard)
    badge = waited(driver, f"const b = {INBOX_BADGE}; return b && b.endsWith(' unread') && b", PATIENCE_S)
    shown = waited(driver, "return !!document.querySelector('.update-notice')", PATIENCE_S)
    checks.check("before the crash, the ask is told, the Inbox counts it and the update notice shows",
                 said is not None and badge and shown, [badge, shown, reader.events()[heard:]])
    unread = int(badge.split()[0]) if badge else 0
    time.sleep(0.5)  # what the page writes as it tells is written

    pid = desktop_pid(os.path.join(bin_dir, "zel-desktop"), run.config)
    heard = len(reader.events())
    killed = web_processes(pid)
    for web in killed:
        os.kill(web, signal.SIGKILL)
    # Asked while no page listens: the core keeps it for the page that starts.
    post(run.sock, "/v1/stub/event", room_ask("perm-gap", GAP_ASK, 1797584800))
    notice = reader.wait_event(RELOADED, heard, 60, reading=True)
    gap = reader.wait_event(f"asks to run {GAP_ASK}", heard, 30, reading=True)
    time.sleep(4)  # the page has caught up with what it read, and told what it would
    after = reader.events()[heard:]
    said = [e["text"] for e in after if e["text"]]
    tree = reader.tree(fresh=True)["nodes"]
    log = [line for line in log_text(run.path("logs", "desktop.log")).splitlines() if "page" in line][-6:]
    checks.check(f"the page loaded again after its process was killed says {RELOADED!r} once, as news",
                 killed and notice is not None and sum(RELOADED in t for t in said) == 1,
                 [killed, said, web_processes(pid), len(tree), any(RELOADED in n["text"] for n in tree), log])
    checks.check("the ask that came while no page listened is told once, by its agent",
                 gap is not None and gap["text"].startswith(f"Permission: Claude (desktop) asks to run {GAP_ASK}")
                 and sum(GAP_ASK in t for t in said) == 1, said)
    again = [t for t in said if HELD_ASK in t or "Contacts:" in t or "New version available" in t
             or ("Inbox:" in t and f"Inbox: {unread + 1} unread" not in t)]
    buttons = [e for e in after if e.get("child") == "push button" or e["text"] in ("Release notes", "Dismiss", "×")]
    checks.check("nothing the page before told is told again: not its ask, the counts or the update notice",
                 not again and sum("Inbox:" in t for t in said) <= 1, [again, said])
    checks.check("no button is told as news as the page starts (the notices' Release notes, Dismiss)", not buttons,
                 buttons)


def names_stand(driver, reader, checks, when):
    """Home's agent button and Quick picks, and the sidebar's described buttons, read as the page names them now."""
    page = driver.execute(NAMED, ".agent-picker > button, .quick .chip-btn, nav.sidebar .nav-item")
    tree = {(n["name"], n["description"]) for n in reader.tree()["nodes"] if n["role"] == "push button"}
    stale = [p for p in page if tuple(p) not in tree]
    checks.check(f"{when}, Home's agent and Quick picks and the sidebar's buttons read as the page names and "
                 "describes them", page and not stale, [stale, sorted(t for t in tree if any(t[0] == p[0] for p in stale))])


def main(bin_dir):
    tool("WebKitWebDriver")
    tool("dbus-daemon")
    tool("gdbus")
    if not os.path.exists(BUS_LAUNCHER):
        raise RuntimeError("at-spi2-core is not installed (run scripts/setup)")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-atspi-") as run, contextlib.ExitStack() as stack:
        env = reader_session(run, stack)
        world = run.path("world.json")
        write_world(world)
        stand_in = run.serve(world)
        driver = run.open_window(env=env, ready=HOME_READY)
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
            unread = driver.wait_for(f"const now = {INBOX_BADGE}; return now !== arguments[0] && now", PATIENCE_S, before)
        except TimeoutError:
            unread = None
        said = reader.wait_event(f"Inbox: {unread}", heard) if unread else None
        checks.check("a change of the Inbox badge raises an event a screen reader hears", said is not None,
                     [unread, reader.events()[heard:]])

        # What a new ask is, said when it comes; what comes while it is heard, counted after it.
        heard = len(reader.events())
        post(run.sock, "/v1/stub/event", asked())
        said = reader.wait_event("Permission: ", heard)
        checks.check("a live permission ask is said by who asks to run what",
                     said is not None and said["text"].startswith(f"Permission: Claude (desktop) asks to run {ASK_COMMAND}"),
                     reader.events()[heard:])
        heard = len(reader.events())
        post(run.sock, "/v1/stub/event", question())
        post(run.sock, "/v1/stub/event", mentioned())
        said = reader.wait_event(" in the Inbox", heard)
        time.sleep(1)
        items = [e["text"] for e in inbox_sayings(reader.events()[heard:])]
        checks.check("a question and a mention that come while an ask is heard are told once it is, in one saying, "
                     "each by its kind", said is not None
                     and said["text"].startswith("1 new question and 1 mention in the Inbox") and items == [said["text"]],
                     reader.events()[heard:])

        # Home: a room's Collapse, once pressed, is heard by its new name, its state on it.
        fold = "return [...document.querySelectorAll('[data-testid=active-work] .group-head button')]"
        first = driver.execute(fold + "[0]?.getAttribute('aria-label') ?? null")
        reader.tree()  # as a reader that has met the button
        driver.execute(fold.replace("return ", "") + "[0].click()")
        now = waited(driver, fold + "[0]?.getAttribute('aria-label') !== arguments[0] && "
                    + fold[7:] + "[0].getAttribute('aria-label')", PATIENCE_S, first)

        def heard_fold():
            return [n for n in reader.tree()["nodes"] if n["role"] == "push button" and n["name"] in (first, now)]
        # Once the reader's tree has caught up with the page.
        folded = wait_until(lambda: (f := heard_fold()) and [n["name"] for n in f] == [now] and f) or heard_fold()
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
                                  ".filter((b) => b.textContent.trim() === 'Remove data'); return b.length")
        settings_tree = reader.tree()
        names = [n for n in named(settings_tree, "push button") if n.startswith("Remove data")]
        checks.check("each account's Remove data button is named by its account",
                     removes > 1 and len(names) == removes and len(set(names)) == removes
                     and "Remove data" not in names, [removes, names])
        # Its confirmation is described by what it asks.
        driver.execute("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Remove data').click()")
        driver.wait_for("return [...document.querySelectorAll('[role=dialog]')].pop().querySelector('h2')?.textContent"
                        " === 'Delete local data'")
        asks = driver.execute("const d = [...document.querySelectorAll('[role=dialog]')].pop();"
                              "return document.getElementById(d.getAttribute('aria-describedby'))?.textContent.trim() ?? null")
        dialogs = [n for n in reader.tree()["nodes"] if n["role"] == "dialog" and n["name"] == "Delete local data"]
        checks.check("a confirmation is described by what it asks", asks and dialogs
                     and dialogs[0]["description"] == asks, [asks, dialogs])
        driver.execute("[...document.querySelectorAll('[role=dialog]')].pop().querySelector('.dialog-actions .btn').click()")
        driver.wait_for("return document.querySelectorAll('[role=dialog]').length === 1")

        # Settings, Logs: the log's text is a view named by its file.
        driver.execute(SETTINGS_TAB, "Logs")
        waited(driver, "return !!document.querySelector('.log-view, .settings-page .empty')", PATIENCE_S)
        log = driver.execute("return document.querySelector('.log-view') ? 'text' : 'empty'")
        views = [n for n in reader.tree()["nodes"] if n["name"] in ("Daemon (zeld) log", "Desktop log")]
        checks.check("the log view is named by its file", log == "text" and views, [log, views])

        # Settings, General: the command-line tool's button is heard by the name it shows.
        driver.execute(SETTINGS_TAB, "General")
        driver.wait_for("return !!document.querySelector('.settings-page button.btn')")
        reader.tree()  # as a reader that opened the page at once
        shown = driver.execute("return [...document.querySelectorAll('.settings-page button')].map((b) => b.textContent.trim())"
                               ".find((t) => t === 'install CLI' || t === 'repair CLI') ?? null")

        def heard_cli():
            return [n for n in named(reader.tree(), "push button") if n in ("install CLI", "repair CLI")]
        # Once the reader's tree has caught up with the page.
        heard_names = wait_until(lambda: (h := heard_cli()) == [shown] and h) or heard_cli()
        checks.check("the command-line tool's button is heard by the name it shows", shown and heard_names == [shown],
                     [shown, heard_names])
        driver.execute("document.querySelector('[role=dialog] [aria-label=\"Close settings\"]')?.click()")
        driver.wait_for("return !document.querySelector('[role=dialog]')")

        # Rooms: the groups of the room list and the message box.
        driver.execute("[...document.querySelectorAll('nav.sidebar .nav-item')].find((b) => b.title === 'Rooms').click()")
        driver.wait_for("return document.querySelector('textarea[aria-label=Message]')"
                        " && document.querySelector('.group-toggle')")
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
        waited(driver, "return document.querySelectorAll('button.copy').length > 1", PATIENCE_S)
        driver.wait_for(DRAWN_HERE)
        copies = driver.execute("return [...document.querySelectorAll('button.copy')].map((b) => b.getAttribute('aria-label'))")

        def heard_copy_names():
            return [n for n in named(reader.tree(), "push button") if n.startswith("Copy message from ")]
        heard_copies = wait_until(lambda: sorted(h := heard_copy_names()) == sorted(copies) and h) or heard_copy_names()
        checks.check("each message's Copy has a name of its own", len(copies) > 1 and sorted(heard_copies) == sorted(copies)
                     and len(set(heard_copies)) == len(heard_copies), [copies, heard_copies])
        attach = driver.element("return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Attach files')")
        said = {}

        def heard_attach():
            # The description as the page now has it (it follows the room's locality, once known), and as heard.
            said["described"] = driver.execute(DESCRIBED, attach)
            return [n for n in reader.tree()["nodes"] if n["role"] == "push button" and n["name"] == "Attach files"]
        attaches = wait_until(lambda: len(a := heard_attach()) == 1 and a[0]["description"] == (said["described"] or "")
                              and said["described"] != "Checking who's in this room…" and a) or heard_attach()
        described = said["described"]
        checks.check("Attach files is described as it now stands", len(attaches) == 1
                     and attaches[0]["description"] == (described or ""), [described, attaches])

        early_press(run, driver, reader, checks)
        room_decisions(run, driver, reader, checks)
        checks.run((lambda: reading_back(run, driver, reader, checks), lambda: arrivals_counted(run, reader, checks),
                    lambda: mention_unheard(run, driver, reader, checks),
                    # Contacts and Sonar say nothing in the window's voice: what it said before rests meanwhile.
                    lambda: contacts_and_sonar(driver, reader, checks),
                    lambda: described_ask(run, reader, checks), lambda: asks_burst(run, reader, checks)))

        # The daemon going away: said, and the names that change with it read as they stand.
        driver.execute(SECTION, "Home")
        waited(driver, "return !!document.querySelector('.agent-picker > button')")
        reader.tree()  # as a reader that has met Home's buttons
        heard = len(reader.events())
        stand_in.stop()
        stopped_at = time.time()
        said = reader.wait_event("Daemon offline.", heard)
        driver.wait_for("return document.querySelector('.agent-picker > button')?.textContent.includes('daemon offline')")
        time.sleep(1)
        alone = [e for e in reader.events()[heard:] if e["text"].strip() == "Start daemon"]
        checks.check("Daemon offline. is said when the daemon goes away, and Start daemon is no news of its own",
                     said is not None and not alone, reader.events()[heard:])
        names_stand(driver, reader, checks, "with the daemon offline")

        # Its return is said, and the Inbox count once the window has caught up with it. Started just
        # after the event link tried again (every 2 s since the stream broke): the window finds the daemon
        # back and reads the asks again before the new stream brings the inbox, as on a loaded machine.
        time.sleep((0.3 - (time.time() - stopped_at)) % 2.0)
        heard = len(reader.events())
        stand_in.start()
        said = reader.wait_event("Connected", heard, 40)
        checks.check("the daemon's return after Daemon offline is said", said is not None, reader.events()[heard:])
        time.sleep(8)
        counts = [e["text"] for e in reader.events()[heard:] if "Inbox: " in e["text"]]
        badge = driver.execute("return " + INBOX_BADGE)
        checks.check("after the daemon's return the Inbox count is said once, as it then stands",
                     len(counts) <= 1 and all(c.endswith(f"Inbox: {(badge or '0 unread')}") for c in counts),
                     [counts, badge])
        names_stand(driver, reader, checks, "with the daemon back")
        # Last: the page's process killed, the page loaded again with no driver to drive it.
        checks.run([lambda: page_start_after_crash(run, driver, reader, checks, bin_dir)])
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_screen_reader.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
