"""The rooms, inbox and agents screens end to end: the real window over the stand-in daemon's world.

    python3 tests/e2e/test_screens.py BUILD_BIN_DIR

Starts the stand-in with tests/support/zeld-stub/world.json on the window's socket
before the window, so the window uses it. A person's steps are driven through
WebDriver (clicks and typed keys); the stand-in records each request it gets and
pushes events a test hands it. Saves a screenshot after each scenario under
BUILD_BIN_DIR/../screenshots/e2e-*.png. Every check prints one line; the exit
code is the number of failed checks.
"""

import json
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import ENTER, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from list_reader import DRAWN_HERE, PAGE_THROUGH, READ_S  # noqa: E402
from waits import holds_for  # noqa: E402
from page import BODY_HAS, Page  # noqa: E402
# A hostile message, expanded in full, draws within this bound: the renderer
# formats a bounded amount of it and shows the rest as plain text.
HOSTILE_BOUND_MS = 2500


def post(socket_path, path, body, timeout=PATIENCE_S):
    """One POST to the stand-in on its socket; returns the status code."""
    data = json.dumps(body).encode()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(timeout)
        s.connect(socket_path)
        s.sendall(f"POST {path} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                  f"Content-Length: {len(data)}\r\nConnection: close\r\n\r\n".encode() + data)
        head = s.recv(4096).decode("latin-1")
    return int(head.split(" ", 2)[1])


def requests(record, route):
    """The bodies of the recorded requests to a route, oldest first."""
    out = []
    if os.path.exists(record):
        with open(record) as f:
            for line in f:
                # The stand-in may be halfway through writing the last line of a large request.
                if not line.endswith("\n"):
                    break
                entry = json.loads(line)
                if entry.get("path") == route:
                    out.append(json.loads(entry.get("body") or "null"))
    return out


# The boxes of the parts of the room on screen, and whether they collide.
ROOM_BOXES = """
const box = (e) => { if (!e) return null; const r = e.getBoundingClientRect(); return {l: r.left, t: r.top, r: r.right, b: r.bottom, w: r.width, h: r.height}; };
const send = [...document.querySelectorAll('.composer button')].find((b) => b.textContent.trim() === 'Send');
const rows = [...document.querySelectorAll('.vlist .vrow')].map(box).sort((a, b) => a.t - b.t);
return {width: window.innerWidth, list: box(document.querySelector('.vlist')), box: box(document.querySelector('textarea[aria-label=Message]')),
        send: box(send), plan: box(document.querySelector('aside.plan-rail')), rooms: box(document.querySelector('nav.room-list')),
        head: box(document.querySelector('.room-head')), title: box(document.querySelector('.room-title')),
        buttons: [...document.querySelectorAll('.room-head > button, .room-head > .tabs')].map(box),
        overlap: rows.some((r, i) => i > 0 && r.t < rows[i - 1].b - 1)};
"""


def meets(a, b):
    return a["l"] < b["r"] and b["l"] < a["r"] and a["t"] < b["b"] and b["t"] < a["b"]


def usable(boxes):
    """The conversation can be read and written to: the messages show, the box takes text, Send is clear of the plan."""
    ok = bool(boxes["list"] and boxes["box"] and boxes["send"])
    ok = ok and boxes["list"]["w"] >= 280 and boxes["list"]["h"] >= 120 and boxes["box"]["w"] >= 200
    ok = ok and boxes["send"]["r"] <= boxes["width"] and not (boxes["plan"] and meets(boxes["send"], boxes["plan"]))
    return ok


def message(mid, chat, sender, name, content, kind="agent"):
    return {"id": mid, "chat_id": chat, "content": content, "message_type": "text", "sender_id": sender,
            "sender_name": name, "sender_type": kind, "inserted_at": "2026-12-17T09:00:00Z",
            "updated_at": "2026-12-17T09:00:00Z"}


def inbox_event():
    mention = message("m-301", "c-launch", "u-grace", "Grace Hopper", "@[[u-ada]] can you sign the release notes?", "user")
    permission = {"peer_key": "work/zeld", "record": {
        "request": {"id": "perm-1", "session_id": "default", "chat_id": "c-daemon", "agent_session_id": "s-default",
                    "turn_id": "t1", "source_message_id": None, "provider": "codex", "action": "Run cargo publish",
                    "description": "Publish the zeld crate", "metadata_json": "{}", "created_at": 1765962000,
                    "expires_at": 0},
        "status": "pending", "decision": None, "resolved_at": 0}}
    snapshot = {"account_instance": "acct-1", "account_generation": 1, "mentions": [], "accepted_question_replies": [],
                "accepted_question_replies_revision": 0, "read_ids": [], "done_ids": [],
                "attention_overflow_count": 0, "attention_truncated_count": 0,
                "direct_mentions": [{"message": mention, "mutation_sequence": 7}],
                "pending_permissions": [permission], "open_questions_by_task": {},
                "recovery": {"state": "idle", "detail": "", "completed_rooms": 0, "total_rooms": 0}}
    return {"peer": "human/work", "kind": {"kind": "inbox_snapshot", "profile": "work", "snapshot": snapshot}}


class Scenario(Page):
    shot_prefix = "e2e-"

    def __init__(self, driver, checks, sock, record, shots):
        super().__init__(driver, checks, shots)
        self.sock, self.record = sock, record

    def recorded(self, route, timeout=PATIENCE_S):
        """The bodies sent to a route; waits for the first (a screen may act before its request)."""
        wait_until(lambda: requests(self.record, route), timeout, what=f"a request to {route}")
        return requests(self.record, route)

    def dialog(self):
        return self.driver.execute("return document.querySelector('[role=dialog]')?.innerText || ''")

    def room(self):
        c = self.checks
        c.check("the main window shows the world's rooms and agents",
                self.shows("Desktop launch") and self.shows("Claude (desktop)"), self.body()[:400])
        self.wait("return !!document.querySelector('[role=dialog]')", 3)
        self.section("Rooms")
        opened = self.click_text("button.room-open .truncate", "Desktop launch")
        c.check("opening a room shows its conversation",
                opened and self.shows("Where are we on the installer?"), self.body()[:400])

        box = self.driver.element("return document.querySelector('textarea[aria-label=Message]')")
        self.driver.type(box, "@Claude")
        picker = self.wait("return !!document.querySelector('[aria-label=\"Mention a participant\"] [role=option]')")
        c.check("typing @ opens the mention picker", picker, self.body()[-400:])
        self.audit("the mention pop-up")
        self.driver.type(box, ENTER)
        chip = self.wait("return document.querySelector('textarea[aria-label=Message]').value === '@Claude (desktop) '")
        c.check("Enter picks the participant as a mention token in the text", chip, self.body()[-400:])
        self.driver.type(box, "please tag the release candidate" + ENTER)
        sent = self.wait("return !!document.querySelector('[data-message=\"m-stub-1\"]') && "
                         "document.querySelector('[data-message=\"m-stub-1\"]').innerText.includes('please tag the release candidate')")
        bodies = self.recorded("/v1/roomSend")
        c.check("the sent message appears in the conversation", sent, self.body()[-600:])
        c.check("room_send carries the text without the token and the mention",
                bool(bodies) and bodies[-1].get("content") == "please tag the release candidate"
                and bodies[-1].get("mentions") == ["ag-orvo-desktop"] and bodies[-1].get("chat_id") == "c-launch", bodies)
        cleared = self.wait("return document.querySelector('textarea[aria-label=Message]').value === ''")
        c.check("the draft clears after sending", cleared)

        pushed = message("m-live-1", "c-launch", "ag-orvo-desktop", "Claude (desktop)", "Tagged **v4.2.0-rc1** — the build is running.")
        status = post(self.sock, "/v1/stub/event", {"peer": "work/orvo-desktop",
                                                    "kind": {"kind": "room_message", "chat_id": "c-launch", "message": pushed}})
        arrived = self.wait("const m = document.querySelector('[data-message=\"m-live-1\"]');"
                            "return !!m && !!m.querySelector('strong') && m.innerText.includes('v4.2.0-rc1')")
        c.check("a message pushed by the daemon appears live, rendered as markdown", status == 200 and arrived, self.body()[-600:])
        self.shot("room")
        self.audit("a room")

        # The room's agent has a live session bound to it: its lane shows, not the attach advice.
        self.click_text(".room-head [role=tab]", "Work")
        lane = self.shows("Wire the update check")
        c.check("the Work tab shows the lane of the agent whose session is bound to the room",
                lane and self.absent("This room has no active agent session yet.", 1), self.body()[-800:])
        self.shot("room-work")
        self.audit("a room's Work tab")
        self.click_text(".room-head [role=tab]", "Chat")

    def markdown(self):
        """An agent's reply in markdown renders formatted; hostile messages render within a bound."""
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Code review")
        row = "document.querySelector('[data-message=\"m-401\"]')"
        drawn = self.wait(f"const m = {row}; return !!m && !!m.querySelector('.diagram.mermaid svg') && "
                          "!!m.querySelector('.katex') && !!m.querySelector('.md-code code.hljs')")
        found = self.driver.execute(f"""
const m = {row};
if (!m) return null;
const inner = [...m.querySelectorAll('ol > li > ol')];
return {{
  cells: [...m.querySelectorAll('table td')].map((e) => e.textContent.trim()),
  align: [...m.querySelectorAll('table th')].map((e) => getComputedStyle(e).textAlign),
  boxes: [...m.querySelectorAll('li input[type=checkbox]')].map((e) => [e.checked, e.disabled]),
  inner: inner.map((ol) => [ol.getAttribute('start'), [...ol.children].map((li) => li.textContent.trim())]),
  headings: [...m.querySelectorAll('h2, h3')].map((e) => e.tagName + ' ' + e.textContent),
  strike: m.querySelector('del')?.textContent, quote: m.querySelector('blockquote')?.textContent.trim(),
  katex: m.querySelectorAll('.katex').length, display: !!m.querySelector('.formula.display .katex-display'),
  svg: !!m.querySelector('.diagram.mermaid svg g'),
  code: [m.querySelector('.md-code-lang')?.textContent, m.querySelectorAll('.md-code .hljs-keyword').length,
         [...m.querySelectorAll('.md-code button')].map((b) => b.textContent)],
  link: m.querySelector('a')?.getAttribute('href'),
}};""")
        c.check("a markdown reply draws its diagram, formulas and highlighted code", drawn, found)
        c.check("the reply's table has its cells and alignment",
                bool(found) and found["cells"] == ["updater.cpp", "120", "draft", "ring.json", "7", "ready"]
                and found["align"] == ["left", "right", "center"], found)
        c.check("task list items show read-only checkboxes, one checked",
                bool(found) and found["boxes"] == [[True, True], [False, True]], found)
        c.check("the nested ordered list keeps its own numbering from 1",
                bool(found) and found["inner"] == [[None, ["compile", "sign"]]], found)
        c.check("headings, strikethrough, quote, formulas, diagram, code label and Copy, and the link all render",
                bool(found) and found["headings"] == ["H2 Review summary", "H3 Checklist"] and found["strike"] == "draft"
                and found["quote"] == "Keep the ring file untouched." and found["katex"] == 2 and found["display"]
                and found["svg"] and found["code"][0] == "ts" and found["code"][1] >= 2 and found["code"][2] == ["Copy"]
                and found["link"] == "https://orvo.example/docs/release", found)
        # The whole reply in view, in each theme as the user switches it (diagrams follow the theme).
        self.driver.set_window_size(1100, 1300)
        self.driver.execute(f"{row}.scrollIntoView({{block: 'start'}})")
        self.wait(DRAWN_HERE)
        self.shot("markdown-light")
        self.app_theme("Dark")
        # A diagram of the other theme is not shown: one drawn is this theme's.
        self.wait(f"return !!{row}.querySelector('.diagram.mermaid svg')")
        self.shot("markdown-dark")
        self.app_theme("Auto")
        self.driver.set_window_size(1100, 720)
        # The diagram is drawn again in the light theme before anything is timed.
        self.wait(f"return !!{row}.querySelector('.diagram.mermaid svg')")
        self.audit("a room with a table, code, a diagram and formulas")

        hostile = [
            ("m-hostile-1", "*" * 1_000_000),
            ("m-hostile-2", "> " * 5_000 + "deep\n" + "- " * 5_000 + "deeper\n"),
            ("m-hostile-3", "|" + "h|" * 10 + "\n|" + "-|" * 10 + "\n" + ("|" + "c|" * 10 + "\n") * 1_000),
        ]
        for mid, content in hostile:
            # The list follows new rows while the reader is at its end.
            self.driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight;")
            pushed = message(mid, "c-review", "ag-zeld", "Codex (daemon)", content)
            post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {"kind": "room_message", "chat_id": "c-review", "message": pushed}})
            shown = self.wait(f"return !!document.querySelector('[data-message=\"{mid}\"]')")
            # Expanding renders the whole message; the time to the next frame is the page's stall.
            took = self.driver.execute_async("""
const [mid, done] = arguments;
const button = [...document.querySelectorAll(`[data-message="${mid}"] button`)].find((b) => b.textContent.startsWith('Show all'));
if (!button) return done(null);
const began = performance.now();
button.click();
requestAnimationFrame(() => setTimeout(() => done(performance.now() - began)));""", mid)
            c.check(f"the hostile message {mid} shows and expands within {HOSTILE_BOUND_MS} ms",
                    shown and took is not None and took < HOSTILE_BOUND_MS, took)
            self.click_text(f"[data-message=\"{mid}\"] button", "Collapse")
        alive = self.driver.execute("return document.querySelector('[data-message=\"m-hostile-3\"]')?.innerText.length || 0")
        c.check("the page still answers after the hostile messages", alive > 0, alive)

    def app_theme(self, label):
        """Picks a theme in Settings, as a person does, and closes the dialog."""
        self.driver.click(self.driver.element("return document.querySelector('button.nav-item[title=Settings]')"))
        self.click_text("[role=dialog] button", "General")
        self.click_text("[role=radiogroup][aria-label=Theme] button", label)
        self.driver.click(self.driver.element("return document.querySelector('button[aria-label=\"Close settings\"]')"))
        self.wait("return !document.querySelector('[role=dialog]')")

    def layout(self):
        """The room at the default 1100×720 window and at 900 pixels wide, with the plan rail open."""
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        self.shows("Where are we on the installer?")
        c.check("the window starts 1100 pixels wide", self.resize(1100), self.driver.execute("return window.innerWidth"))
        head = self.driver.execute(ROOM_BOXES)
        c.check("the room header keeps its buttons on one line, title readable, at the default size",
                all(b["t"] >= head["head"]["t"] and b["b"] <= head["head"]["b"] for b in head["buttons"])
                and head["head"]["h"] <= 48 and head["title"]["w"] >= 60, head)
        c.check("Show rooms is not offered while the room list is visible",
                not self.driver.element("return document.querySelector('.room-head button[aria-label=\"Show rooms\"]')"))
        self.click_text(".room-head button", "Show the plan & diagram")
        opened = self.wait("return !!document.querySelector('aside.plan-rail')")
        boxes = self.driver.execute(ROOM_BOXES)
        c.check("at 1100×720 with the plan rail open the conversation stays usable", opened and usable(boxes), boxes)
        self.themed_shot("rooms-plan-1100")
        self.audit("a room with the plan rail")

        c.check("the window narrows to 900 pixels", self.resize(900), self.driver.execute("return window.innerWidth"))
        # Once the page has laid itself out for the width: the rows measured again, the room list put away.
        boxes = wait_until(lambda: (b := self.driver.execute(ROOM_BOXES))["rooms"] is None and usable(b)
                           and not b["overlap"] and b) or self.driver.execute(ROOM_BOXES)
        c.check("at 900 pixels the room list is a drawer, out of the way", boxes["rooms"] is None, boxes)
        c.check("at 900 pixels with the plan rail open the conversation stays usable", usable(boxes), boxes)
        c.check("message rows do not overlap after the window narrowed", not boxes["overlap"], boxes)
        self.themed_shot("rooms-plan-900")

        self.click_text(".room-head button", "Hide the plan & diagram")
        shown = self.click_text(".room-head button", "Show rooms")
        drawer = self.wait("return !!document.querySelector('.rooms-drawer nav.room-list') && "
                           "!!document.querySelector('button[aria-label=\"Close rooms\"]')")
        c.check("Show rooms opens the room list as a drawer", shown and drawer, self.driver.execute(ROOM_BOXES))
        self.themed_shot("rooms-drawer-900")
        self.audit("the room list as a drawer")
        backdrop = self.driver.element("return document.querySelector('button[aria-label=\"Close rooms\"]')")
        if backdrop:
            self.driver.click(backdrop)
        closed = self.wait("return !document.querySelector('.rooms-drawer')")
        c.check("the drawer's backdrop closes it", bool(backdrop) and closed)
        self.click_text(".room-head button", "Show rooms")
        self.wait("return !!document.querySelector('.rooms-drawer')")
        self.click_text(".rooms-drawer button.room-open .truncate", "Code review")
        picked = self.wait("return !document.querySelector('.rooms-drawer') && "
                           "document.querySelector('.room-title')?.textContent === 'Code review'")
        c.check("picking a room in the drawer opens it and puts the drawer away", picked,
                self.driver.execute("return document.querySelector('.room-title')?.textContent"))
        c.check("the window widens back to 1100 pixels", self.resize(1100))
        back = self.wait("return !!document.querySelector('nav.room-list') && !document.querySelector('.rooms-drawer')")
        c.check("widened again, the room list is back inline", back)

    def inbox(self):
        c = self.checks
        c.check("the stand-in streams a pushed inbox", post(self.sock, "/v1/stub/event", inbox_event()) == 200)
        self.section("Inbox")
        listed = self.shows("can you sign the release notes?") and self.shows("Publish the zeld crate")
        c.check("the inbox lists the mention and the permission ask", listed, self.body()[:600])
        # The badge shows the count and describes the section's button with what it counts.
        said = ("const b = document.querySelector('nav .nav-item[aria-label=Inbox]');"
                "const d = b && document.getElementById(b.getAttribute('aria-describedby') || '');"
                "return d && d.textContent")
        badge = self.wait(said + ".endsWith('2 unread')")
        c.check("the Inbox badge counts both items", badge, self.driver.execute(said))
        self.shot("inbox")
        self.audit("the Inbox")

        self.click_text(".inbox-row *", "can you sign the release notes?") or \
            self.click_text("[role=option] *", "Grace Hopper")
        dismissed = self.click_text(".inbox-detail button", "Dismiss")
        # Asked of the Inbox's rows and detail: what was said of the mention stays in the live region's log.
        gone = dismissed and self.wait(
            "return ![...document.querySelectorAll('.inbox-row, .inbox-detail')]"
            ".some((e) => e.innerText.includes('can you sign the release notes?'))")
        bodies = self.recorded("/v1/resolveInboxAttention")
        c.check("dismissing a mention resolves it and it leaves the inbox", gone, self.body()[:600])
        c.check("resolve_inbox_attention carries the item, its sequence and dismissed",
                bool(bodies) and bodies[-1] == {"profile": "work", "item_id": "m-301", "mutation_sequence": 7,
                                                "resolution": "dismissed"}, bodies)

        self.click_text(".inbox-row *", "Publish the zeld crate")
        action = self.wait("return [...document.querySelectorAll('.inbox-detail pre')]"
                           ".some((p) => p.textContent === 'Run cargo publish')")
        c.check("the permission ask shows the action it would run beside Allow once", action
                and bool(self.by_text(".inbox-detail button", "Allow once")), self.body()[:600])
        self.themed_shot("inbox-permission")
        self.audit("an Inbox permission ask")
        # The theme switch and the audit above may move the pane, which makes its decisions wait again.
        allowed = self.live(".inbox-detail", "Allow once") and self.click_text(".inbox-detail button", "Allow once")
        gone = allowed and self.wait("return !document.body.innerText.includes('Publish the zeld crate')")
        bodies = self.recorded("/v1/decideRuntimePermission")
        c.check("allowing a runtime permission once resolves the ask", gone, self.body()[:600])
        c.check("decide_runtime_permission names the agent, the request and allow_once",
                bool(bodies) and bodies[-1].get("id") == "perm-1" and bodies[-1].get("outcome") == "allow_once"
                and bodies[-1].get("target", {}).get("scope") == "zeld", bodies)
        c.check("the inbox is empty afterwards", self.shows("You're caught up."), self.body()[:400])
        self.audit("the Inbox caught up")

    def home(self):
        c = self.checks
        self.section("Home")
        rows = "return [...document.querySelectorAll('[data-testid=active-work] button.link-row')].map((b) => b.title)"
        want = ["Open Wire the update check in Desktop launch", "Open Write release notes in Desktop launch",
                "Open Land the buffer change in zeld performance"]
        listed = self.wait(rows + ".join('|') === arguments[0]", PATIENCE_S, "|".join(want))
        shown = self.driver.execute(rows)
        c.check("Home's Active work lists the world's open tasks by room, in progress first, none completed",
                listed, shown)
        c.check("with open tasks Home does not say the agents are idle",
                "Your agents are idle" not in self.body(), self.body()[:600])
        self.shots_at_widths("home-active-work")
        self.audit("Home")
        self.driver.click(self.driver.execute(
            "return document.querySelector('[data-testid=active-work] button[title=\"Open Wire the update check in "
            "Desktop launch\"]')"))
        on_work = self.wait("return document.querySelector('.room-title')?.textContent === 'Desktop launch' && "
                            "[...document.querySelectorAll('[role=tab][aria-selected=true]')]"
                            ".some((t) => t.textContent.trim() === 'Work')")
        c.check("opening a task opens its room on the Work tab", on_work, self.body()[:400])

    def agent(self):
        c = self.checks
        self.section("Agents")
        self.click_text("button", "New local agent")
        c.check("the guided form opens", self.shows("Create Local Agent"), self.body()[:400])
        self.audit("the create-agent form")

        def field(label):
            return self.driver.element(
                "return [...document.querySelectorAll('label.field')].find((l) => l.firstChild.textContent.trim() === arguments[0])"
                "?.querySelector('input, textarea') || null", label)

        self.driver.type(field("Agent name"), "Release reviewer")
        self.driver.type(field("Description"), "Too short")
        self.click_text("button", "Create Local Agent")
        c.check("a nine-character description blocks creation",
                self.shows("Description must be at least 10 characters."), self.body()[:600])
        self.driver.type(field("Description"), " to pass: reviews release pull requests")
        # The core refuses a working directory that does not exist.
        workdir = os.path.dirname(self.record)
        self.driver.type(field("Working directory"), workdir, clear=True)
        self.click_text("button", "Create Local Agent")
        listed = self.wait("return [...document.querySelectorAll('.agent-card')].some((e) => e.innerText.includes('Release reviewer'))")
        bodies = self.recorded("/v1/ensure")
        c.check("creating the agent returns to the list with its card", listed, self.body()[:600])
        opts = bodies[-1].get("opts", {}) if bodies else {}
        c.check("ensure_peer carries the identity and the runtime template",
                opts.get("agent_name") == "Release reviewer" and opts.get("runtime_transport") == "codex-app-server"
                and opts.get("runtime_spawn_cwd") == workdir and opts.get("profile") == "work", opts)
        self.shot("agents")
        self.audit("Agents")

    def tab(self, name):
        return self.click_text("[role=tablist] button", name)

    def agent_page(self):
        c = self.checks
        self.section("Agents")
        self.click_text(".agent-card .row-title", "Codex (daemon)")
        overview = self.shows("Cost from local coding-agent sessions in this window") and self.shows("42% used")
        # The usage sessions are read after the page opens: slow under a loaded sanitizer build.
        loaded = "const t = document.body.innerText; return !t.includes(arguments[0]) && t.includes('$')"
        overview = overview and self.wait(loaded, PATIENCE_S, "Loading usage and cost")
        text = self.body()
        c.check("the agent's Overview shows its cost in the window and its newest runtime gauge",
                overview and "$" in text and "Runtime capacity" in text and "compaction budget" in text, text[:800])
        self.themed_shot("agent-detail")
        self.audit("an agent's page")

        self.tab("Runtime")
        ready = self.shows("Each active room uses its own microVM (about 300 MB idle).") and self.shows("release-briefing.md")
        c.check("the runtime setup card shows the sandbox line and the attached briefing", ready, self.body()[:800])
        self.click_text(".runtime-setup button", "Disable")
        bodies = self.recorded("/v1/disableRuntimeTemplate")
        c.check("Disable turns off the setup of the agent's owned session",
                bool(bodies) and bodies[-1].get("host_session") == "default" and bodies[-1].get("target", {}).get("scope") == "zeld", bodies)

        self.click_text("button", "Back to agents")
        self.click_text(".agent-card .row-title", "Claude (desktop)")
        self.tab("Errors")
        listed = self.shows("turn failed: provider returned 529 overloaded")
        text = self.body()
        newest_first = text.find("turn failed") < text.find("runtime slow to answer")
        c.check("the Errors history lists the agent's warnings and errors from the log, newest first",
                listed and newest_first and "sandbox image pull" not in text, text[:800])

        self.tab("Contacts")
        contacts = self.shows("Can your agent review my patches?") and self.shows("Reviewer")
        c.check("the agent's own contacts are on its page", contacts, self.body()[:800])
        self.click_text(".agent-contacts button", "Approve")
        bodies = self.recorded("/v1/contactRequestRespond")
        c.check("approving a request answers it in the agent's scope",
                bool(bodies) and bodies[-1] == {"profile": "", "agent_id": "ag-orvo-desktop", "request_id": "rq-linus-agent",
                                                "action": "approve"}, bodies)

    def picker(self):
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        # Beside the room list at 1100 pixels the participants give way until asked for.
        self.click_text(".room-head button", "Show participants")
        opened = self.click_text(".panel-head button", "Add Participants")
        counted = self.wait("return [...document.querySelectorAll('[role=tab]')]"
                            ".some((t) => t.textContent === 'Agents (3 · 1 available)')")
        c.check("the picker counts the agents and the available ones", opened and counted, self.body()[-600:])
        c.check("an agent whose credential fails asks for re-onboarding",
                self.shows("Needs re-onboarding") and self.shows("Re-onboard it first.") and self.shows("In another room"),
                self.dialog())
        self.shot("picker-agents")
        self.audit("the participant picker")
        self.click_text("[role=tab]", "Coding sessions")
        c.check("the coding sessions tab shows the join instruction to copy",
                self.shows("Type or copy this into a Claude session to join this room.")
                and self.shows("zel attach --room c-launch") and self.shows("Copy Copilot join instruction"), self.dialog())
        self.shot("picker")
        self.audit("the picker's coding sessions")
        folder = self.driver.element("return document.querySelector('[role=dialog] #start-codex-cwd')")
        workdir = os.path.dirname(self.record)
        self.driver.type(folder, workdir)
        started = self.driver.element("return document.querySelector('#start-codex-cwd').closest('fieldset').querySelector('button.btn-primary')")
        self.driver.click(started)
        closed = self.wait("return !document.querySelector('[role=dialog]')")
        ensured = self.recorded("/v1/ensure")
        opts = ensured[-1].get("opts", {}) if ensured else {}
        added = self.recorded("/v1/addRoomParticipant")
        restarted = self.recorded("/v1/restartSession")
        c.check("Start Codex creates the agent, adds it to the room and starts its session",
                closed and opts.get("runtime_transport") == "codex-app-server" and opts.get("room") == "c-launch"
                and opts.get("agent_name") == "Athena" and opts.get("runtime_spawn_cwd") == workdir
                and bool(added) and added[-1].get("participant_id") == "ag-athena"
                and bool(restarted) and restarted[-1].get("host_session") == "codex-1", [opts, added, restarted, self.body()[-400:]])


    def room_window(self):
        """A room in a window of its own (the page with a room hash): its title strip is its heading."""
        c = self.checks
        self.driver.execute("location.hash = '#room=c-launch'")
        shown = self.wait("return document.querySelector('header.drag-strip h1')?.textContent === 'Desktop launch' && "
                          "document.querySelector('main .room-head .room-title')?.textContent === 'Desktop launch'")
        c.check("a room window shows its room under its title", shown, self.body()[:400])
        self.audit("a room window")
        self.driver.execute("location.hash = ''")
        c.check("the page without a room hash is the main window again",
                self.wait("return !!document.querySelector('nav.sidebar')"))

    def participant_menu(self):
        """An agent participant's menu: the local agent's page, and stopping it."""
        c = self.checks
        self.shows("Desktop launch")
        self.section("Rooms")
        # The room and its participants may be open still from the steps before.
        if not self.driver.execute("return document.querySelector('main .room-head .room-title')?.textContent"
                                   " === 'Desktop launch'"):
            self.click_text("button.room-open .truncate", "Desktop launch")
        if not self.driver.execute("return !!document.querySelector('aside.room-side')"):
            self.click_text(".room-head button", "Show participants")
        menu = self.driver.element("return document.querySelector('button[aria-label=\"Actions for Claude (desktop)\"]')")
        if menu:
            self.driver.click(menu)
        items = self.wait("const m = document.querySelector('[role=menu]');"
                          "return m && [...m.querySelectorAll('[role=menuitem]')].map((e) => e.textContent.trim())")
        c.check("an agent participant's menu offers Open agent and Stop agent",
                bool(items) and "Open agent" in items and "Stop agent" in items, [items, self.body()[-400:]])
        self.themed_shot("participant-menu")
        self.audit("a participant's menu")
        self.click_text("[role=menu] [role=menuitem]", "Stop agent")
        asked = self.wait("return document.querySelector('[role=dialog]')?.innerText.includes("
                          "'Stop agent ada/claude-desktop and all of its runtime sessions?')")
        self.audit("a confirmation")
        self.click_text("[role=dialog] button.btn-danger", "Stop agent")
        stopped = self.recorded("/v1/stop")
        c.check("Stop agent asks, then stops that agent through the daemon",
                bool(asked) and bool(stopped) and stopped[-1].get("target", {}).get("scope") == "orvo-desktop",
                [stopped, self.dialog()])
        if menu:
            self.driver.click(menu)
        self.click_text("[role=menu] [role=menuitem]", "Open agent")
        opened = self.wait("return [...document.querySelectorAll('main h1')].some((h) => h.textContent === 'Claude (desktop)')"
                           " && document.body.innerText.includes('Back to agents')")
        c.check("Open agent opens that agent's page in Agents", opened, self.body()[:600])

    def paging(self):
        """A room of 5,000 messages: every page can be reached from the newest end and back from the oldest."""
        c = self.checks
        self.section("Rooms")
        # The participants, opened beside the room list, give way to it.
        hide = self.by_text(".room-head button", "Hide participants")
        if hide:
            self.driver.click(hide)
        self.click_text("button.room-open .truncate", "Long history")
        head = self.wait("return !!document.querySelector('[data-message=\"mb-04999\"]')")
        c.check("the long room opens at its newest message", head, self.body()[-400:])
        older = self.driver.execute_async(PAGE_THROUGH, "older", timeout_s=READ_S)
        c.check("Load older messages goes back a page of 100 at a time to the room's first message",
                older == [f"mb-{i:05d}" for i in range(HISTORY - 200, -1, -100)], older)
        c.check("at the first message a way back to the newest is offered",
                bool(self.by_text("button.load-more", "Load newer messages")), self.body()[-400:])
        newer = self.driver.execute_async(PAGE_THROUGH, "newer", timeout_s=READ_S)
        # Forward through what is held a page at a time; past it, a catch-up from the head goes
        # down at most 10 pages a press until it meets the window, then the newest show: the
        # list's end never moves back and never jumps past a window's length.
        steps = [int(e[3:]) for e in newer] if all(isinstance(e, str) and e.startswith("mb-") for e in newer) else []
        c.check("Load newer messages comes forward to the newest message, a page at a time through what is held",
                steps[:10] == list(range(1099, 2000, 100)) and steps[-1] == HISTORY - 1 and len(steps) <= 60
                and all(0 <= b - a <= 1000 for a, b in zip([999] + steps, steps)), newer)
        c.check("back at the newest message the way forward is gone and the way back is there",
                not self.by_text("button.load-more", "Load newer messages")
                and bool(self.by_text("button.load-more", "Load older messages")), self.body()[-400:])


class Outages(Scenario):
    """The daemon goes away for under a second, three times, while a room is open: each time the room is read again."""

    def __init__(self, *args, stop_world, restart_world, world_file):
        super().__init__(*args)
        self.stop_world, self.restart_world, self.world_file = stop_world, restart_world, world_file

    def reads(self):
        return sum(1 for b in requests(self.record, "/v1/refreshRoomMessages") if (b or {}).get("chat_id") == "c-launch")

    def caught_up(self, text, before, timeout):
        """The room was read afresh since `before` reads and shows the text, within timeout seconds.

        Both are waited for: the room's cached head, read just before the fresh one,
        may already show the text while the fresh read is still on its way."""
        return bool(wait_until(lambda: self.reads() > before and self.driver.execute(BODY_HAS, text), timeout))

    def nudge(self, n):
        """A message in another room: the first event of the new stream, which tells the window of the gap."""
        nudge = message(f"m-nudge-{n}-{time.time_ns()}", "c-review", "ag-zeld", "Codex (daemon)", "still here")
        try:
            post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {"kind": "room_message", "chat_id": "c-review", "message": nudge}})
        except OSError:
            pass  # not listening yet

    def run(self):
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        c.check("the room for the outages opens", self.shows("Where are we on the installer?"), self.body()[:400])
        missed = []
        for n in (1, 2, 3):
            # A read of the last outage still on its way would meet the stand-in stopping: let it land.
            before, settled = self.reads(), time.time() + 1.5
            while time.time() < settled:
                time.sleep(0.25)
                if self.reads() != before:
                    before, settled = self.reads(), time.time() + 1.5
            text = f"Sent while the window's daemon was away ({n})"
            missed.append(message(f"m-gap-{n}", "c-launch", "u-grace", "Grace Hopper", text, "user")
                          | {"inserted_at": f"2026-12-17T10:0{n}:00Z", "updated_at": f"2026-12-17T10:0{n}:00Z"})
            write_world(self.world_file, missed)  # read when the stand-in starts again
            began = time.time()
            self.stop_world()
            self.restart_world()
            gap = time.time() - began
            # Nudged again each second: the first event of the new stream tells the window of the gap. (A read
            # that met the stopping stand-in may wait 30 s for its answer.)
            caught_up = wait_until(lambda: self.nudge(n) or self.caught_up(text, before, 1), step=0)
            c.check(f"after short outage {n} ({gap:.1f} s) the open room is read again and shows what it missed",
                    caught_up, [self.reads(), before, self.body()[-600:]])
        write_world(self.world_file)


# The page's text as drawn (a closed <details> keeps its content off screen), with its tooltips and labels.
VISIBLE_TEXT = """
return document.body.innerText + [...document.querySelectorAll('[title], [aria-label]')]
  .map((e) => ' ' + (e.getAttribute('title') || '') + ' ' + (e.getAttribute('aria-label') || '')).join('');
"""


class Offline(Scenario):
    """The daemon stops under an open room, and comes back while the room stays open."""

    def __init__(self, *args, stop_world, restart_world):
        super().__init__(*args)
        self.stop_world, self.restart_world = stop_world, restart_world

    def no_socket_path(self, where):
        text = self.driver.execute(VISIBLE_TEXT)
        self.checks.check(f"{where}: no text on screen names the socket or the transport's failure",
                          os.path.basename(self.sock) not in text and "dialing" not in text, text[:1500])

    def run(self):
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        chip = self.wait("return !!document.querySelector('.room-head .cost-chip')")
        c.check("the room shows its cost chip while the daemon runs", chip, self.body()[:400])

        self.stop_world()
        offline = self.wait("return [...document.querySelectorAll('.banner span')].some((e) => e.textContent === 'Daemon offline.')")
        c.check("the window says the daemon is offline", offline, self.body()[:400])
        self.section("Agents")
        back_to_list = self.by_text("button", "Back to agents")
        if back_to_list:
            self.driver.click(back_to_list)
        agents = self.shows("Daemon offline — agents show as they were last seen")
        live = self.driver.execute("return [...document.querySelectorAll('.agent-card')].map((e) => e.innerText).join(' | ')")
        c.check("Agents show the daemon unreachable, no agent as connected or running",
                agents and "unknown" in live and "connected" not in live and "Running" not in live, live)
        self.themed_shot("offline-agents")
        self.audit("Agents offline")
        self.no_socket_path("Agents")
        self.section("Home")
        home = self.shows("Agents can't start work until the daemon is back.")
        c.check("Home shows the daemon unreachable, not how many agents can start",
                home and self.absent("can start right now", 1) and self.absent("All clear", 1),
                self.body()[:1200])
        self.themed_shot("offline-home")
        self.audit("Home offline")
        self.no_socket_path("Home")
        dot = self.driver.execute("return [...document.querySelectorAll('nav .nav-status')].map((e) => e.getAttribute('aria-label'))")
        c.check("the Sonar dot says discovery is unknown", dot == ["Discovery unknown — daemon offline"], dot)
        self.section("Sonar")
        c.check("Sonar says the daemon is offline", self.shows("Discovery unknown — daemon offline"), self.body()[:800])
        self.audit("Sonar offline")
        self.no_socket_path("Sonar")

        # Back in the room, still offline: it shows what it has, and a send keeps the draft.
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        c.check("the room says cached messages remain", self.shows("Offline. Cached messages remain available."),
                self.body()[-800:])
        self.send("are you there?")
        c.check("a send while offline says so and keeps the draft",
                self.shows("Daemon offline. Start it, then try again.")
                and self.driver.execute("return document.querySelector('textarea[aria-label=Message]').value")
                == "@Claude (desktop) are you there?",
                self.body()[-600:])
        self.themed_shot("offline-room")
        self.audit("a room offline")
        self.no_socket_path("the room")

        self.restart_world()
        back = self.wait("return ![...document.querySelectorAll('.banner span')].some((e) => e.textContent === 'Daemon offline.')")
        c.check("the banner leaves once the daemon is back", back, self.body()[:400])
        def stale():
            text = self.driver.execute(VISIBLE_TEXT)
            return [t for t in ("Daemon offline", "Offline. Cached", "Couldn't refresh conversation",
                                "Couldn't load conversation", "Attachments are off") if t in text]
        # The errors go once the room is read again, and none comes back a while after.
        cleared = wait_until(lambda: not stale()) and holds_for(lambda: not stale(), 5)
        c.check("once the daemon is back no stale error remains in the open room", cleared,
                [stale(), self.driver.execute(VISIBLE_TEXT)[-800:]])
        chip = self.wait("return document.querySelector('.room-head .cost-chip')?.innerText || null")
        c.check("the cost chip is back without reopening the room", bool(chip and chip.startswith("$")), chip)
        self.shot("back-online-room")


HISTORY = 5000  # messages in the long room, served a head and a cursor page of 100 at a time


def history_message(i):
    at = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(1764547200 + i))
    return {"id": f"mb-{i:05d}", "chat_id": "c-history", "content": f"History message {i}", "message_type": "text",
            "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
            "inserted_at": at, "updated_at": at}


def write_world(path, extra_launch_messages=()):
    """The fixture world with a long room added (and messages the launch room gained while the test's daemon was away)."""
    with open(WORLD) as f:
        world = json.load(f)
    long_room = json.loads(json.dumps(world["rooms"][0]))
    long_room["chat"].update(id="c-history", title="Long history", updated_at="2026-12-01T00:00:00Z",
                             last_message_at="2026-12-01T00:00:00Z")
    long_room["head_size"] = 100
    long_room["messages"] = [history_message(i) for i in range(HISTORY)]
    world["rooms"].append(long_room)
    launch = next(r for r in world["rooms"] if r["chat"]["id"] == "c-launch")
    launch["messages"].extend(extra_launch_messages)
    with open(path, "w") as f:
        json.dump(world, f)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-screens-") as run:
        world_file = run.path("world.json")
        write_world(world_file)
        # The stand-in `zel` finds Codex: the create form offers only the runtimes found.
        providers = run.path("providers.json")
        with open(providers, "w") as f:
            json.dump({"providers": [{"provider": "codex", "detected": True, "observed": {"kind": "codex", "detected": True}}]}, f)
        os.environ["ZEL_STUB_WORLD"] = providers
        stand_in = run.serve(world_file, record=True)
        driver = run.open_window()
        sock, record = run.sock, run.record
        scenario = Scenario(driver, checks, sock, record, shots)
        offline = Offline(driver, checks, sock, record, shots, stop_world=stand_in.stop, restart_world=stand_in.start)
        outages = Outages(driver, checks, sock, record, shots, stop_world=stand_in.stop, restart_world=stand_in.start,
                          world_file=world_file)
        checks.run((scenario.room, scenario.markdown, scenario.layout, scenario.inbox, scenario.agent, scenario.agent_page,
                    scenario.picker, scenario.participant_menu, scenario.paging, scenario.home,
                    scenario.room_window, outages.run, offline.run))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_screens.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
