"""Deciding in the Inbox with a real pointer and real keys: the real window over the stand-in daemon's world.

    python3 tests/e2e/test_inbox_decisions.py BUILD_BIN_DIR

Two permission asks wait in the Inbox, pushed live and then held in an inbox
snapshot; a double click through the X server on "Allow once" decides the first
only, though the second's "Allow once" takes its place under the pointer; an
"Allow once" the layout moves (the pane above it grows, no scroll) is held at
once and live again only a full wait after. Enter
on "Allow once" leaves the keyboard on the next item. After each decision the
Inbox badge, the list and Home's "Needs attention" say the same. The presses a
person makes without aiming decide nothing: the extra presses of a double or
fast triple click leave no focus on the next ask's button (an Enter a second
later decides nothing), a second click at 0.7 s finds the pane saying what was
decided, and an ask the daemon resolved while shown is said to be resolved
elsewhere. Asks arriving above the selected row, far down a long list, leave it
in the window. Pointer and
keys go through XTest, as a person's do. Every check prints one line; the exit
code is the number of failed checks.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import Checks, WindowRun, screenshots_folder  # noqa: E402
from page import Page  # noqa: E402
from test_screens import post, requests  # noqa: E402

# The pointer and the keys wait this long on a control that has just come into view: longer than it takes to arm.
SETTLED = 1.0

# The centre of the detail pane's button of that text, in screen pixels, or None.
BUTTON_AT = """
const b = [...document.querySelectorAll('.inbox-detail button')].find((e) => e.textContent.trim() === arguments[0]);
if (!b) return null;
const r = b.getBoundingClientRect();
return [Math.round(window.screenX + r.left + r.width / 2), Math.round(window.screenY + r.top + r.height / 2)];
"""
# How long a decision control waits where it stands before it is live, and how soon it sees a move.
SETTLE_MS = 600
HELD_WITHIN_MS = 250
# Moves the detail pane's button of that text down by the pane's own padding, as a layout change does; then
# [how far it moved, ms until it was held, ms until it was live again] (None for what did not come within 3 s).
MOVE_BY_LAYOUT = """
const [label, done] = [arguments[0], arguments[arguments.length - 1]];
const b = [...document.querySelectorAll('.inbox-detail button')].find((e) => e.textContent.trim() === label);
const before = b.getBoundingClientRect().top;
const started = performance.now();
document.querySelector('.inbox-detail').style.paddingTop = '24px';
let held = null;
const look = () => {
  const now = performance.now() - started;
  if (held === null && b.getAttribute('aria-disabled') === 'true') held = now;
  const live = held !== null && b.getAttribute('aria-disabled') === null;
  if (live || now > 3000) return done([Math.round(b.getBoundingClientRect().top - before), held, live ? now : null]);
  requestAnimationFrame(look);
};
requestAnimationFrame(look);
"""
# The number on the Inbox badge (0 without one), the items listed, and the focused element.
# The number the Inbox badge says it counts (0 without a badge): its words, not the digits drawn beside them.
BADGE = """
const b = document.querySelector('nav .nav-item[aria-label=Inbox]');
const d = b && document.getElementById(b.getAttribute('aria-describedby') || '');
if (!d) return 0;
const said = d.cloneNode(true);
said.querySelectorAll('[aria-hidden=true]').forEach((e) => e.remove());
const n = said.textContent.match(/(\\d+) unread/);
return n ? Number(n[1]) : 0;
"""
LISTED = "return [...document.querySelectorAll('.inbox-list [role=option]')].map((o) => o.innerText)"
FOCUSED = """
const e = document.activeElement;
if (!e || e === document.body) return null;
const active = e.getAttribute('aria-activedescendant');
return {role: e.getAttribute('role'), label: e.getAttribute('aria-label'),
        item: active ? document.getElementById(active)?.innerText : null,
        selected: document.querySelector('.inbox-list [role=option][aria-selected=true]')?.innerText || null};
"""
# What the detail pane says in its polite live regions.
PANE_SAYS = "return [...document.querySelectorAll('.inbox-detail [role=status]')].map((e) => e.innerText).join(' ')"
# The text of the detail pane's button holding the focus, or None.
FOCUSED_BUTTON = """
const e = document.activeElement;
return e && e.tagName === 'BUTTON' && e.closest('.inbox-detail') ? e.textContent.trim() : null;
"""
# Where the selected row stands against the window and the list that scrolls it.
SELECTED_ROW = """
const r = document.querySelector('.inbox-list [role=option][aria-selected=true]');
if (!r) return null;
const row = r.getBoundingClientRect(), list = document.querySelector('.inbox-list').getBoundingClientRect();
return {top: Math.round(row.top), bottom: Math.round(row.bottom), window: window.innerHeight,
        list: [Math.round(list.top), Math.round(list.bottom)], text: r.innerText};
"""
# Waits until the detail pane draws its Allow once button (the next item's, once the pane's words are gone).
ALLOW_ONCE_DRAWN = """
const done = arguments[arguments.length - 1];
const started = performance.now();
const look = () => {
  const b = [...document.querySelectorAll('.inbox-detail button')].find((e) => e.textContent.trim() === 'Allow once');
  if (b || performance.now() - started > 5000) return done(!!b);
  requestAnimationFrame(look);
};
look();
"""
ATTENTION = "return [...document.querySelectorAll('#attention-title ~ * .link-row, #attention-title ~ .empty')]" \
            ".map((e) => e.innerText)"


def ask(request_id, action, created_at):
    """A pending runtime permission record of the daemon's agent in its room, as the daemon sends one."""
    return {"request": {"id": request_id, "session_id": "default", "chat_id": "c-daemon",
                        "agent_session_id": "s-default", "turn_id": "t-1", "source_message_id": None,
                        "provider": "codex", "action": action, "description": "", "metadata_json": "{}",
                        "created_at": created_at, "expires_at": None},
            "status": "pending", "decision": None, "resolved_at": None}


def resolved(record, outcome):
    """The record of an ask as the daemon announces it resolved."""
    return {**record, "status": "resolved", "resolved_at": 1797584999000,
            "decision": {"id": record["request"]["id"], "outcome": outcome, "decided_at": 1797584999000,
                         "reason": ""}}


def snapshot_event(generation, records):
    snapshot = {"account_instance": "acct-1", "account_generation": generation, "direct_mentions": [],
                "mentions": [], "open_questions_by_task": {}, "attention_overflow_count": 0,
                "attention_truncated_count": 0, "accepted_question_replies": [],
                "accepted_question_replies_revision": 0,
                "pending_permissions": [{"peer_key": "work/zeld", "record": r} for r in records],
                "read_ids": [], "done_ids": [],
                "recovery": {"state": "idle", "detail": "", "completed_rooms": 0, "total_rooms": 0}}
    return {"peer": "human/work", "kind": {"kind": "inbox_snapshot", "profile": "work", "snapshot": snapshot}}


class Decisions(Page):
    shot_prefix = "e2e-decide-"

    def __init__(self, driver, checks, sock, record, shots, x, window):
        super().__init__(driver, checks, shots)
        self.sock, self.record, self.x, self.window = sock, record, x, window

    def decided(self):
        return [(b.get("id"), b.get("outcome")) for b in requests(self.record, "/v1/decideRuntimePermission")]

    def select_first(self, wanted):
        """Selects the list's first item, which must be the one wanted, and waits for its Allow once to settle."""
        self.click_text(".inbox-list [role=option] *", wanted) or self.click_text(".inbox-list [role=option]", wanted)
        shown = self.wait("return !!document.querySelector('.inbox-detail pre')?.textContent.includes(arguments[0])",
                          10, wanted)
        time.sleep(SETTLED)
        return shown and wanted in self.driver.execute(LISTED)[0]

    def agree(self, name, listed):
        """The badge counts what the list shows, and Home's lines say as much."""
        c = self.checks
        deadline = time.time() + 10
        while self.driver.execute(BADGE) != listed and time.time() < deadline:
            time.sleep(0.1)
        c.check(f"{name}: the Inbox badge counts the {listed} listed", self.driver.execute(BADGE) == listed and
                len(self.driver.execute(LISTED)) == listed, [self.driver.execute(BADGE), self.driver.execute(LISTED)])
        self.section("Home")
        want = "All clear" if listed == 0 else ("Waiting for your approval" if listed == 1
                                                else f"{listed} approvals waiting on you")
        home = self.wait(ATTENTION + ".some((t) => t.includes(arguments[0]))", 10, want)
        c.check(f"{name}: Home's Needs attention says {want!r}", home, self.driver.execute(ATTENTION))
        self.section("Inbox")
        self.wait("return !!document.querySelector('.inbox-list')", 10)

    def double_click(self, name, first, second):
        c = self.checks
        before = len(self.decided())
        c.check(f"{name}: the first ask is listed first", self.select_first(first[1]), self.driver.execute(LISTED))
        at = self.driver.execute(BUTTON_AT, "Allow once")
        c.check(f"{name}: Allow once is on screen", bool(at))
        if not at:
            return
        # A person's double click: the second press well after the first decision redrew the pane,
        # within the toolkit's double-click time.
        self.x.click(*at, count=2, gap=0.25)
        # Long enough for a second decision to reach the stand-in, were one sent.
        time.sleep(2)
        made = self.decided()[before:]
        c.check(f"{name}: a double click on Allow once decides only the first ask", made == [(first[0], "allow_once")],
                made)
        c.check(f"{name}: the second ask is still waiting", self.shows(second[1], 5), self.driver.execute(LISTED))
        self.shot(name.replace(" ", "-"))

    def live_asks(self):
        """Two asks as the daemon announces them, the newer first in the list."""
        c = self.checks
        pushed = all(post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {
            "kind": "runtime_permission_requested", "record": ask(request_id, action, at)}}) == 200
            for request_id, action, at in (("perm-rm", "rm -rf ~/src/orvo-desktop", 1797584400000),
                                           ("perm-ls", "ls -la build/", 1797584460000)))
        c.check("the stand-in streams two permission asks", pushed)
        self.section("Inbox")
        c.check("both asks are listed", self.shows("ls -la build/", 15) and self.shows("rm -rf ~/src/orvo-desktop", 5),
                self.body()[:600])
        self.double_click("live asks", ("perm-ls", "ls -la build/"), ("perm-rm", "rm -rf ~/src/orvo-desktop"))
        self.agree("live asks", 1)

    def layout_move(self):
        """Allow once moved by the layout alone (no scroll, no resize of the window) waits again before it is live."""
        c = self.checks
        c.check("layout move: the remaining ask is selected", self.select_first("rm -rf ~/src/orvo-desktop"),
                self.driver.execute(LISTED))
        moved, held_after, live_after = self.driver.execute_async(MOVE_BY_LAYOUT, "Allow once")
        c.check(f"layout move: Allow once, moved {moved} px by the pane above it, is held within "
                f"{HELD_WITHIN_MS} ms ({held_after and round(held_after)} ms)",
                moved != 0 and held_after is not None and held_after <= HELD_WITHIN_MS, [moved, held_after])
        c.check(f"layout move: and is live again only a full wait after the move "
                f"({live_after and round(live_after)} ms)",
                live_after is not None and SETTLE_MS <= live_after <= SETTLE_MS + 1000, live_after)
        self.driver.execute("document.querySelector('.inbox-detail').style.paddingTop = ''")

    def held_asks(self):
        """The same with the asks an inbox snapshot holds."""
        c = self.checks
        records = [ask("perm-held-2", "git push --force origin main", 1797584600000),
                   ask("perm-held-1", "cargo test --workspace", 1797584500000)]
        # The ask left pending above is settled at the daemon, unannounced: its inbox holds these two alone,
        # and so does each inbox it sends after a decision.
        post(self.sock, "/v1/stub/world", {"key": "runtime_permissions", "value": {}})
        c.check("the stand-in streams an inbox holding two asks",
                post(self.sock, "/v1/stub/event", snapshot_event(1, records)) == 200)
        listed = self.wait(LISTED + ".length === 2 && document.body.innerText.includes('cargo test --workspace')", 15)
        c.check("the snapshot's two asks are listed, and only they", listed, self.driver.execute(LISTED))
        self.agree("held asks", 2)
        self.double_click("held asks", ("perm-held-2", "git push --force origin main"),
                          ("perm-held-1", "cargo test --workspace"))
        self.agree("held asks decided", 1)

    def focus_allow_once(self):
        return self.driver.execute("const b = [...document.querySelectorAll('.inbox-detail button')]"
                                   ".find((e) => e.textContent.trim() === 'Allow once'); b?.focus(); "
                                   "return document.activeElement === b")

    def enter(self):
        """Enter on Allow once decides that ask and leaves the keyboard on the next item."""
        c = self.checks
        records = [ask("perm-key", "npm publish", 1797584700000),
                   ask("perm-last", "cargo test --workspace", 1797584500000)]
        post(self.sock, "/v1/stub/event", snapshot_event(2, records))
        c.check("a new inbox lists two asks", self.wait(LISTED + ".length === 2 && "
                                                        "document.body.innerText.includes('npm publish')", 15),
                self.driver.execute(LISTED))
        c.check("the newer ask is selected", self.select_first("npm publish"), self.driver.execute(LISTED))
        c.check("Allow once takes the focus", self.focus_allow_once())
        before = len(self.decided())
        self.x.keys(self.window, "Return")
        time.sleep(1.5)
        made = self.decided()[before:]
        c.check("Enter on Allow once decides that ask", made == [("perm-key", "allow_once")], made)
        focused = self.driver.execute(FOCUSED)
        c.check("the focus is on the next item, not back at the top",
                bool(focused) and focused["role"] == "listbox" and "cargo test --workspace" in (focused["item"] or "")
                and focused["item"] == focused["selected"], focused)
        self.agree("after Enter", 1)
        # The last one: the focus stays in the list, which says it is caught up.
        self.select_first("cargo test --workspace")
        c.check("the last ask's Allow once takes the focus", self.focus_allow_once())
        self.x.keys(self.window, "Return")
        caught_up = self.shows("You're caught up.", 10)
        focused = self.driver.execute(FOCUSED)
        c.check("with none left the focus goes to the list", caught_up and bool(focused)
                and focused["label"] == "Inbox", focused)
        self.agree("none left", 0)

    def push_ask(self, request_id, action, created_at):
        return post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {
            "kind": "runtime_permission_requested", "record": ask(request_id, action, created_at)}}) == 200

    def two_asks(self, name, first, second, at):
        """Streams an ask and, just older, the one that takes its place; selects the first once it settled."""
        c = self.checks
        c.check(f"{name}: the stand-in streams two asks",
                self.push_ask(*second, at) and self.push_ask(*first, at + 500))
        listed = self.shows(first[1], 15) and self.shows(second[1], 5) and self.select_first(first[1])
        c.check(f"{name}: the newer ask is listed first", listed, self.driver.execute(LISTED))
        at = self.driver.execute(BUTTON_AT, "Allow once")
        c.check(f"{name}: Allow once is on screen", bool(at))
        return at

    def pane_says(self, text, timeout=1.0):
        return bool(self.wait(PANE_SAYS + ".includes(arguments[0])", timeout, text))

    def fast_presses(self):
        """A double and a fast triple click on a settled Allow once decide the shown ask only; the presses
        the guard ignores leave no focus on the next ask's button, so an Enter a second later decides nothing."""
        c = self.checks
        for n, (kind, count, gap) in enumerate((("double click", 2, 0.25), ("triple click", 3, 0.08))):
            first = (f"perm-h1first-{n}", f"cargo publish -p h1first{n}")
            second = (f"perm-next-{n}", "rm -rf ~/src/orvo-desktop" + "-again" * n)
            at = self.two_asks(kind, first, second, 1797585100000 + n * 1000)
            if not at:
                continue
            before = len(self.decided())
            started = time.time()
            self.x.click(*at, count=count, gap=gap)
            time.sleep(0.2)
            focused = self.driver.execute(FOCUSED_BUTTON)
            c.check(f"{kind}: the presses after the first leave no focus on the next ask's button", focused is None,
                    [focused, self.driver.execute(FOCUSED)])
            c.check(f"{kind}: the pane says what was decided, on what",
                    self.pane_says(f"Allowed once: {first[1]}"), self.driver.execute(PANE_SAYS))
            time.sleep(max(0.0, started + 1.2 - time.time()))
            self.x.keys(self.window, "Return")
            time.sleep(2.5)
            made = self.decided()[before:]
            c.check(f"{kind} then Enter a second later: only the clicked ask is decided",
                    made == [(first[0], "allow_once")], made)
            c.check(f"{kind}: the next ask is still waiting", self.shows(second[1], 5), self.driver.execute(LISTED))

    def click_again(self):
        """A second click at 0.7 s, to see whether the first took, does not approve the next ask."""
        c = self.checks
        first = ("perm-again", "cargo publish -p h1again")
        at = self.two_asks("click again", first, ("perm-again-next", "rm -rf ~/src/orvo-again"), 1797585200000)
        if not at:
            return
        before = len(self.decided())
        self.x.click(*at)
        time.sleep(0.6)  # the second press comes 0.7 s after the first, the pointer's move included
        self.x.click(*at)
        said = self.driver.execute(PANE_SAYS)
        time.sleep(2)
        made = self.decided()[before:]
        c.check("click again at 0.7 s: only the first ask is decided", made == [(first[0], "allow_once")], made)
        c.check("click again at 0.7 s: the pane says what the first click decided",
                f"Allowed once: {first[1]}" in said, said)

    def resolved_elsewhere(self):
        """An ask the daemon resolves while it is shown is said to be resolved elsewhere, not replaced
        in silence by the next one, and a press meant for it decides nothing."""
        c = self.checks
        first = ("perm-elsewhere", "git push origin h1first")
        at = self.two_asks("resolved elsewhere", first, ("perm-elsewhere-next", "rm -rf ~/src/orvo-elsewhere"),
                           1797585300000)
        record = ask(*first, 1797585300500)
        before = len(self.decided())
        c.check("resolved elsewhere: the daemon resolves the shown ask", post(self.sock, "/v1/stub/event", {
            "peer": "work/zeld", "kind": {"kind": "runtime_permission_resolved",
                                          "record": resolved(record, "allow_once")}}) == 200)
        # A press meant for it, 0.3 s after the daemon resolved it.
        time.sleep(0.3)
        if at:
            self.x.click(*at)
        c.check("resolved elsewhere: the pane says so before the next ask shows", self.pane_says("Resolved elsewhere"),
                [self.driver.execute(PANE_SAYS), self.driver.execute("return document.querySelector('.inbox-detail')"
                                                                     ".innerText")])
        time.sleep(2)
        made = self.decided()[before:]
        c.check("resolved elsewhere: the press meant for it decides nothing", made == [], made)

    def early_press(self):
        """A press on the next ask's Allow once just after it came is refused and said to be so, takes no
        focus, and starts the wait again: a press 0.4 s later is refused too, one a full wait later decides."""
        c = self.checks
        first, second = ("perm-early-first", "cargo publish -p h1early"), ("perm-early", "rm -rf ~/src/orvo-early")
        at = self.two_asks("early press", first, second, 1797585350000)
        if not at:
            return
        before = len(self.decided())
        self.x.click(*at)
        drawn = self.driver.execute_async(ALLOW_ONCE_DRAWN)
        self.x.click(*at)
        # Again 0.4 s later (the pointer's move included): within the wait the first press started again.
        time.sleep(0.3)
        self.x.click(*at)
        time.sleep(0.2)
        c.check("early press: a press as the next ask's Allow once comes decides nothing, and says so",
                drawn and self.pane_says("Not yet: review the request"), self.driver.execute(PANE_SAYS))
        c.check("early press: it takes no focus", self.driver.execute(FOCUSED_BUTTON) is None,
                self.driver.execute(FOCUSED))
        c.check("early press: a press 0.4 s after it is refused too (the wait started again)",
                self.decided()[before:] == [(first[0], "allow_once")], self.decided()[before:])
        time.sleep(SETTLED)
        self.x.click(*at)
        time.sleep(1)
        c.check("early press: a press a full wait after the last decides the next ask",
                self.decided()[before:] == [(first[0], "allow_once"), (second[0], "allow_once")],
                self.decided()[before:])

    def long_list(self):
        """Far down a long list, the selected row stays in the window as it is worked down and asks come in above."""
        c = self.checks
        pushed = all(self.push_ask(f"perm-step-{i}", f"make step-{i:02d}", 1797585400000 - i * 1000)
                     for i in range(24))
        c.check("long list: the stand-in streams 24 asks", pushed)
        c.check("long list: all are listed", self.shows("make step-23", 15), self.driver.execute(LISTED))
        self.click_text(".inbox-list [role=option] *", "make step-00")
        for _ in range(16):
            self.x.keys(self.window, "Down")
            time.sleep(0.15)
        self.wait("return !!document.querySelector('.inbox-detail pre')?.textContent.includes('make step-16')", 5)
        time.sleep(SETTLED)
        at = self.driver.execute(BUTTON_AT, "Allow once")
        if at:
            self.x.click(*at)
        time.sleep(0.5)
        pushed = all(self.push_ask(f"perm-late-{i}", f"make late-{i}", 1797585500000 + i * 1000) for i in range(8))
        c.check("long list: the stand-in streams 8 newer asks", pushed and self.shows("make late-7", 15))
        time.sleep(1)
        row = self.driver.execute(SELECTED_ROW)
        c.check("long list: the selected row, far down, stays within the window and its list",
                bool(row) and "make step-17" in row["text"] and 0 <= row["top"] and row["bottom"] <= row["window"]
                and row["list"][0] <= row["top"] and row["bottom"] <= row["list"][1], row)
        self.shot("long-list")


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-decide-", screen="1600x1000x24") as run:
        run.serve(record=True)
        driver = run.open_window(window_size=(1400, 900))
        driver.wait_for("return document.body.innerText.includes('Desktop launch')", 30)
        x, window = run.desktop_window()
        page = Decisions(driver, checks, run.sock, run.record, screenshots_folder(bin_dir), x, window)
        checks.run((page.live_asks, page.layout_move, page.held_asks, page.enter, page.fast_presses, page.click_again,
                    page.resolved_elsewhere, page.early_press, page.long_list))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_inbox_decisions.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
