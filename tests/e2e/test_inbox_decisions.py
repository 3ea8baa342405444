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
keys go through XTest, as a person's do. Then, in the same window, a room's
permission requests (room_asks.py). Every check prints one line; the exit code
is the number of failed checks.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from page import Page  # noqa: E402
from test_screens import post, requests  # noqa: E402
from room_asks import RoomAsks  # noqa: E402

# What a press refused in a decision control's wait says: to pause, not to press on.
NOT_YET = "Not yet: review the request, wait a moment, then press again."
# After a decision is taken, how long a second one (from a press that should have counted for nothing) is waited for.
ANOTHER_S = 2.0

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
# Waits until the detail pane shows the ask of that action with its Allow once button (the next item's, once
# the pane's words are gone). The action is looked for too: under load the press may not have reached the page
# yet, and the button still drawn then is the decided ask's.
ALLOW_ONCE_DRAWN = """
const [limit, action, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const started = performance.now();
const look = () => {
  const shown = !!document.querySelector('.inbox-detail pre')?.textContent.includes(action);
  const b = shown && [...document.querySelectorAll('.inbox-detail button')]
    .find((e) => e.textContent.trim() === 'Allow once');
  if (b || performance.now() - started > limit) return done(!!b);
  requestAnimationFrame(look);
};
look();
"""
# Waits until the detail pane shows the ask of that action with its Allow once button, then focuses it as a
# script does; whether it was still in its wait when it took the focus (null when it never came within 5 s). The
# action is looked for too: under load the click on its row may not have reached the page yet.
FOCUS_WHEN_DRAWN = """
const [action, done] = [arguments[0], arguments[arguments.length - 1]];
const started = performance.now();
const look = () => {
  const shown = !!document.querySelector('.inbox-detail pre')?.textContent.includes(action);
  const b = shown && [...document.querySelectorAll('.inbox-detail button')]
    .find((e) => e.textContent.trim() === 'Allow once');
  if (b) {
    b.focus();
    return done(document.activeElement === b && b.getAttribute('aria-disabled') === 'true');
  }
  if (performance.now() - started > 5000) return done(null);
  requestAnimationFrame(look);
};
look();
"""
# Notes whether the pane's Allow once was still in its wait when it next takes the focus: read by FOCUSED_IN_WAIT.
NOTE_FOCUS = """
window.__focusedInWait = null;
if (!window.__notingFocus) {
  window.__notingFocus = true;
  document.addEventListener('focusin', (e) => {
    const b = e.target;
    if (window.__focusedInWait === null && b.closest?.('.inbox-detail') && b.textContent.trim() === 'Allow once')
      window.__focusedInWait = b.getAttribute('aria-disabled') === 'true';
  });
}
"""
FOCUSED_IN_WAIT = "return window.__focusedInWait"
# The centre of the list's row that shows the text, in screen pixels, or None.
ROW_AT = """
const r = [...document.querySelectorAll('.inbox-list [role=option]')].find((o) => o.innerText.includes(arguments[0]));
if (!r) return null;
const b = r.querySelector('.row-title').getBoundingClientRect();
return [Math.round(window.screenX + b.left + b.width / 2), Math.round(window.screenY + b.top + b.height / 2)];
"""
# A press on the pane's Allow once that comes within its wait whatever the machine's load: a change of the
# window's visibility starts the wait again just before it.
REFUSED_PRESS = """
document.dispatchEvent(new Event('visibilitychange'));
[...document.querySelectorAll('.inbox-detail button')].find((e) => e.textContent.trim() === 'Allow once').click();
"""
# Where the words of a refused press stand, as drawn: {text, rect} when a person can see them (inside the window,
# neither clipped nor hidden by what holds them), else null.
REFUSAL_SEEN = """
const words = [...document.querySelectorAll('.inbox-detail [role=status] *')]
  .find((e) => !e.children.length && e.textContent.trim() === arguments[0]);
if (!words) return null;
const r = words.getBoundingClientRect();
if (r.width < 20 || r.height < 8 || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) return null;
for (let e = words; e; e = e.parentElement) {
  const s = getComputedStyle(e);
  if (s.display === 'none' || s.visibility === 'hidden' || Number(s.opacity) === 0) return null;
  if (s.clip !== 'auto' && s.clip !== '') return null;
  if (s.overflow !== 'visible' && e !== words) {
    const a = e.getBoundingClientRect();
    if (r.left < a.left - 1 || r.top < a.top - 1 || r.right > a.right + 1 || r.bottom > a.bottom + 1) return null;
  }
}
return {text: words.textContent, rect: [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]};
"""
ATTENTION = "return [...document.querySelectorAll('#attention-title ~ * .link-row, #attention-title ~ .empty')]" \
            ".map((e) => e.innerText)"


def in_view(row):
    """The selected row (SELECTED_ROW's answer) is the one below the decided one, within the window and its list."""
    return (bool(row) and "make step-17" in row["text"] and 0 <= row["top"] and row["bottom"] <= row["window"]
            and row["list"][0] <= row["top"] and row["bottom"] <= row["list"][1])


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
                          PATIENCE_S, wanted)
        return shown and self.live(".inbox-detail", "Allow once") and wanted in self.driver.execute(LISTED)[0]

    def decisions_after(self, before, count=1):
        """The decisions sent since `before` were sent, once `count` of them have reached the stand-in and a
        further one, were it sent, would have had the while to reach it too."""
        wait_until(lambda: len(self.decided()) >= before + count, what=f"{count} decision(s) to reach the stand-in",
                   showing=self.decided)
        time.sleep(ANOTHER_S)
        return self.decided()[before:]

    def agree(self, name, listed):
        """The badge counts what the list shows, and Home's lines say as much."""
        c = self.checks
        wait_until(lambda: self.driver.execute(BADGE) == listed)
        c.check(f"{name}: the Inbox badge counts the {listed} listed", self.driver.execute(BADGE) == listed and
                len(self.driver.execute(LISTED)) == listed, [self.driver.execute(BADGE), self.driver.execute(LISTED)])
        self.section("Home")
        want = "All clear" if listed == 0 else ("Waiting for your approval" if listed == 1
                                                else f"{listed} approvals waiting on you")
        home = self.wait(ATTENTION + ".some((t) => t.includes(arguments[0]))", PATIENCE_S, want)
        c.check(f"{name}: Home's Needs attention says {want!r}", home, self.driver.execute(ATTENTION))
        self.section("Inbox")
        self.wait("return !!document.querySelector('.inbox-list')")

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
        made = self.decisions_after(before)
        c.check(f"{name}: a double click on Allow once decides only the first ask", made == [(first[0], "allow_once")],
                made)
        c.check(f"{name}: the second ask is still waiting", self.shows(second[1]), self.driver.execute(LISTED))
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
        c.check("both asks are listed", self.shows("ls -la build/") and self.shows("rm -rf ~/src/orvo-desktop"),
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
        listed = self.wait(LISTED + ".length === 2 && document.body.innerText.includes('cargo test --workspace')")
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
                                                        "document.body.innerText.includes('npm publish')"),
                self.driver.execute(LISTED))
        c.check("the newer ask is selected", self.select_first("npm publish"), self.driver.execute(LISTED))
        c.check("Allow once takes the focus", self.focus_allow_once())
        before = len(self.decided())
        self.x.keys(self.window, "Return")
        made = self.decisions_after(before)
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
        caught_up = self.shows("You're caught up.")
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
        listed = self.shows(first[1]) and self.shows(second[1]) and self.select_first(first[1])
        c.check(f"{name}: the newer ask is listed first", listed, self.driver.execute(LISTED))
        at = self.driver.execute(BUTTON_AT, "Allow once")
        c.check(f"{name}: Allow once is on screen", bool(at))
        return at

    def pane_says(self, text, timeout=PATIENCE_S):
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
            self.focused_list(kind, second[1])
            time.sleep(max(0.0, started + 1.2 - time.time()))
            self.x.keys(self.window, "Return")
            made = self.decisions_after(before)
            c.check(f"{kind} then Enter a second later: only the clicked ask is decided",
                    made == [(first[0], "allow_once")], made)
            c.check(f"{kind}: the next ask is still waiting", self.shows(second[1]), self.driver.execute(LISTED))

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
        # What the pane says once the first click's decision is taken.
        said = self.pane_says(f"Allowed once: {first[1]}") and self.driver.execute(PANE_SAYS)
        made = self.decisions_after(before)
        c.check("click again at 0.7 s: only the first ask is decided", made == [(first[0], "allow_once")], made)
        c.check("click again at 0.7 s: the pane says what the first click decided",
                f"Allowed once: {first[1]}" in said, said)
        self.focused_list("click again at 0.7 s", "rm -rf ~/src/orvo-again")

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
        c.check("resolved elsewhere: the pane says so, and how, before the next ask shows",
                self.pane_says(f"Resolved elsewhere (allowed once): {first[1]}"),
                [self.driver.execute(PANE_SAYS), self.driver.execute("return document.querySelector('.inbox-detail')"
                                                                     ".innerText")])
        waited_from = time.time()
        self.audit("the Inbox pane saying an ask was resolved elsewhere", ".inbox-detail")
        time.sleep(max(0.0, waited_from + 2 - time.time()))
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
        drawn = self.driver.execute_async(ALLOW_ONCE_DRAWN, PATIENCE_S * 1000, second[1])
        self.x.click(*at)
        # Again 0.4 s later (the pointer's move included): within the wait the first press started again.
        time.sleep(0.3)
        self.x.click(*at)
        time.sleep(0.2)
        c.check("early press: a press as the next ask's Allow once comes decides nothing, and says so",
                drawn and self.pane_says(NOT_YET), self.driver.execute(PANE_SAYS))
        seen = self.driver.execute(REFUSAL_SEEN, NOT_YET)
        c.check("early press: the words of the refusal are shown, not only said", bool(seen), seen)
        c.check("early press: it takes no focus", self.driver.execute(FOCUSED_BUTTON) is None,
                self.driver.execute(FOCUSED))
        made = self.decisions_after(before)
        c.check("early press: a press 0.4 s after it is refused too (the wait started again)",
                made == [(first[0], "allow_once")], made)
        self.shot("refusal-shown")
        # The words last the wait a refused press starts: each theme's audit comes just after a press refused
        # for certain (the window hidden and shown again starts the wait before it).
        self.audit("the Inbox pane with the words of a refused press", ".inbox-detail",
                   lambda: self.driver.execute(REFUSED_PRESS))
        c.check("early press: the audit's presses decided nothing", self.decided()[before:] ==
                [(first[0], "allow_once")], self.decided()[before:])
        self.live(".inbox-detail", "Allow once")
        self.x.click(*at)
        made = self.decisions_after(before, 2)
        c.check("early press: a press a full wait after the last decides the next ask",
                made == [(first[0], "allow_once"), (second[0], "allow_once")], made)

    def focused_list(self, name, item):
        """The focus is on the list, which names the selected item, and that item shows the text given."""
        focused = self.driver.execute(FOCUSED)
        self.checks.check(f"{name}: the focus is on the list, the next item selected",
                          bool(focused) and focused["role"] == "listbox" and item in (focused["item"] or "")
                          and focused["item"] == focused["selected"], focused)

    def keys_in_wait(self):
        """A keyboard user goes on from the list at once: Tab during the words of a decision keeps the focus on
        the list, and Tab onto the next ask's Allow once within its wait, then Enter once it settled, decides."""
        c = self.checks
        first, second = ("perm-tab-first", "cargo publish -p tabfirst"), ("perm-tab", "rm -rf ~/src/orvo-tab")
        if not self.two_asks("keys in wait", first, second, 1797585600000):
            return
        c.check("keys in wait: Allow once takes the focus", self.focus_allow_once())
        before = len(self.decided())
        self.x.keys(self.window, "Return")
        c.check("keys in wait: Enter decides the first ask", self.pane_says(f"Allowed once: {first[1]}"),
                self.driver.execute(PANE_SAYS))
        self.x.keys(self.window, "Tab")
        time.sleep(0.2)
        c.check("keys in wait: Tab during the words of the decision keeps the focus on the list",
                self.pane_says(f"Allowed once: {first[1]}", 0.1) and (self.driver.execute(FOCUSED) or {}).get("role")
                == "listbox", [self.driver.execute(FOCUSED), self.driver.execute(PANE_SAYS)])
        # Wherever that Tab went, the keyboard goes on from the list, as it does after the decision.
        self.driver.execute("const l = document.querySelector('.inbox-list [role=listbox]');"
                            "if (document.activeElement !== l) l?.focus()")
        self.driver.execute(NOTE_FOCUS)
        drawn = self.driver.execute_async(ALLOW_ONCE_DRAWN, PATIENCE_S * 1000, second[1])
        self.x.keys(self.window, "Tab")
        time.sleep(0.2)
        in_wait = self.driver.execute(FOCUSED_IN_WAIT)
        c.check("keys in wait: Tab as the next ask's controls come puts the focus on its Allow once, within its wait",
                drawn and self.driver.execute(FOCUSED_BUTTON) == "Allow once" and in_wait is True,
                [self.driver.execute(FOCUSED), in_wait])
        self.live(".inbox-detail", "Allow once")
        self.x.keys(self.window, "Return")
        made = self.decisions_after(before, 2)
        c.check("keys in wait: Enter once it settled decides the next ask",
                made == [(first[0], "allow_once"), (second[0], "allow_once")], made)
        c.check("keys in wait: no word says the key was refused", "Not yet" not in self.driver.execute(PANE_SAYS),
                self.driver.execute(PANE_SAYS))

    def pointer_then_script(self):
        """After a click on Allow once the focus is on the list with the next item selected; a click on another
        row during the words of the decision shows that row at once; Allow once focused by a script as it comes,
        then Enter 0.9 s later, decides."""
        c = self.checks
        third = ("perm-row-third", "make row-third")
        c.check("pointer: the stand-in streams a third, older ask", self.push_ask(*third, 1797585650000))
        first, second = ("perm-row-first", "cargo publish -p rowfirst"), ("perm-row-next", "rm -rf ~/src/orvo-row")
        at = self.two_asks("pointer", first, second, 1797585700000)
        if not at or not self.shows(third[1]):
            return
        before = len(self.decided())
        self.x.click(*at)
        said = self.pane_says(f"Allowed once: {first[1]}")
        wait_until(lambda: len(self.decided()) > before)
        c.check("pointer: a click on Allow once decides the shown ask", self.decided()[before:] ==
                [(first[0], "allow_once")] and said, [self.decided()[before:], self.driver.execute(PANE_SAYS)])
        self.focused_list("pointer", second[1])
        row = self.driver.execute(ROW_AT, third[1])
        c.check("pointer: the third ask's row is on screen", bool(row))
        if not row:
            return
        self.x.click(*row)
        shown = self.wait("return !!document.querySelector('.inbox-detail pre')?.textContent.includes(arguments[0])",
                          1.0, third[1])
        c.check("pointer: a click on another row during the words of the decision shows that row",
                shown and not self.pane_says("Allowed once", 0.1),
                self.driver.execute("return document.querySelector('.inbox-detail').innerText"))
        self.shot("row-during-notice")
        # A script's focus on Allow once as another row's controls come, then Enter 0.9 s later.
        self.click_text(".inbox-list [role=option] *", second[1])
        self.wait("return !!document.querySelector('.inbox-detail pre')?.textContent.includes(arguments[0])",
                  PATIENCE_S, second[1])
        self.click_text(".inbox-list [role=option] *", third[1])
        focused_in_wait = self.driver.execute_async(FOCUS_WHEN_DRAWN, third[1])
        time.sleep(0.9)
        self.x.keys(self.window, "Return")
        made = self.decisions_after(before, 2)
        c.check("script focus: Allow once focused within its wait, then Enter 0.9 s later, decides",
                focused_in_wait is True and made == [(first[0], "allow_once"), (third[0], "allow_once")],
                [focused_in_wait, made])

    def long_list(self):
        """Far down a long list, the selected row stays in the window as it is worked down and asks come in above."""
        c = self.checks
        pushed = all(self.push_ask(f"perm-step-{i}", f"make step-{i:02d}", 1797585400000 - i * 1000)
                     for i in range(24))
        c.check("long list: the stand-in streams 24 asks", pushed)
        c.check("long list: all are listed", self.shows("make step-23"), self.driver.execute(LISTED))
        self.click_text(".inbox-list [role=option] *", "make step-00")
        for _ in range(16):
            self.x.keys(self.window, "Down")
            time.sleep(0.15)
        self.wait("return !!document.querySelector('.inbox-detail pre')?.textContent.includes('make step-16')")
        self.live(".inbox-detail", "Allow once")
        at = self.driver.execute(BUTTON_AT, "Allow once")
        if at:
            self.x.click(*at)
        # Decided: the next ask below is selected.
        wait_until(lambda: "make step-17" in ((self.driver.execute(SELECTED_ROW) or {}).get("text") or ""))
        pushed = all(self.push_ask(f"perm-late-{i}", f"make late-{i}", 1797585500000 + i * 1000) for i in range(8))
        c.check("long list: the stand-in streams 8 newer asks", pushed and self.shows("make late-7"))
        row = wait_until(lambda: in_view(r := self.driver.execute(SELECTED_ROW)) and r) or self.driver.execute(SELECTED_ROW)
        c.check("long list: the selected row, far down, stays within the window and its list", in_view(row), row)
        self.shot("long-list")

    def room_asks(self):
        """A room's permission requests, in this same window."""
        RoomAsks(self).run()


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-decide-", screen="1600x1000x24") as run:
        run.serve(record=True)
        driver = run.open_window(window_size=(1400, 900))
        driver.wait_for("return document.body.innerText.includes('Desktop launch')")
        x, window = run.desktop_window()
        page = Decisions(driver, checks, run.sock, run.record, screenshots_folder(bin_dir), x, window)
        checks.run((page.live_asks, page.layout_move, page.held_asks, page.enter, page.fast_presses, page.click_again,
                    page.resolved_elsewhere, page.early_press, page.keys_in_wait, page.pointer_then_script,
                    page.long_list, page.room_asks))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_inbox_decisions.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
