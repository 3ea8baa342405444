"""A room's permission requests under a real pointer and real keys, in the window of test_inbox_decisions.py.

    RoomAsks(page).run()   # page: that test's Decisions, its window on the stand-in's world

Claude (desktop) asks again and again in Desktop launch, at 1100×720 and at 1400×900: the panel is headed with
its count and names the agent as everywhere else; at 12 and at 50 asks the conversation and the composer stay in
the window and every Approve can be reached (the last by the real wheel, then clicked); a double click on an
Approve decides one ask and leaves the keyboard in the panel; a decision moves no other Approve under the
pointer, so a click 2.25 s after it (the decision's words had their while) is taken, and the top row's Approve
stays where it stood through three decisions; an Enter on an Approve focused before the list closed up under it
is taken; an Approve that a new ask moved under the pointer refuses a click. Pointer, wheel and keys go
through XTest.
"""

import time

from window_run import PATIENCE_S, wait_until
from test_screens import post

PEER, ROOM, ROOM_TITLE = "work/orvo-desktop", "c-launch", "Desktop launch"
AGENT = "Claude (desktop)"
# The room view's panel, its heading, and each Approve (screen centre, label, live) as the window draws them.
PANEL = """
const panel = document.querySelector('.room-view .asks');
if (!panel) return null;
const approves = [...panel.querySelectorAll('button')].filter((b) => b.textContent.trim() === 'Approve').map((b) => {
  const r = b.getBoundingClientRect();
  const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return {label: b.getAttribute('aria-label'), x: Math.round(window.screenX + r.left + r.width / 2),
          y: Math.round(window.screenY + r.top + r.height / 2), live: b.getAttribute('aria-disabled') !== 'true',
          seen: !!at && (at === b || b.contains(at))};
});
return {approves, heading: panel.querySelector('h1, h2, h3, h4')?.innerText ?? null,
        names: [...panel.querySelectorAll('.ask strong')].map((e) => e.innerText)};
"""
# Whether the room fits: the panel's heading in sight, the conversation with room to read in it, the composer's
# box and Send inside the window, and each Approve, brought into view as the keyboard would bring it, drawn
# uncovered inside the window (the labels of those that are not).
FITS = """
const inside = (e) => {
  const r = e?.getBoundingClientRect();
  if (!r || r.height <= 0 || r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) return false;
  const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return !!at && (at === e || e.contains(at));
};
const view = document.querySelector('.room-view');
const panel = view?.querySelector('.asks');
if (!panel) return null;
const list = view.querySelector('.vlist');
const box = view.querySelector('.composer textarea');
const send = [...view.querySelectorAll('.composer button')].find((b) => b.textContent.trim() === 'Send');
const approves = [...panel.querySelectorAll('button')].filter((b) => b.textContent.trim() === 'Approve');
// What a person can scroll (the wheel, the keys) to bring a button into view: the nearest box that scrolls.
const scroller = (e) => {
  for (let a = e.parentElement; a; a = a.parentElement) {
    const o = getComputedStyle(a).overflowY;
    if ((o === 'auto' || o === 'scroll') && a.scrollHeight > a.clientHeight) return a;
  }
  return null;
};
const unreachable = approves.filter((b) => {
  const s = scroller(b);
  if (s) {
    const r = b.getBoundingClientRect(), box = s.getBoundingClientRect();
    if (r.top < box.top) s.scrollTop -= box.top - r.top;
    else if (r.bottom > box.bottom) s.scrollTop += r.bottom - box.bottom;
  }
  return !inside(b);
}).map((b) => b.getAttribute('aria-label'));
panel.querySelector('.asks-list')?.scrollTo(0, 0);
const listBox = list?.getBoundingClientRect();
const messages = [...(list?.querySelectorAll('.msg') ?? [])].filter((m) => {
  const r = m.getBoundingClientRect();
  return Math.min(r.bottom, listBox.bottom) - Math.max(r.top, listBox.top) >= 20;
}).length;
return {asks: approves.length, unreachable, heading: inside(panel.querySelector('.asks-head')),
        list: listBox ? Math.round(listBox.height) : 0, messages, composer: inside(box) && inside(send),
        panel: Math.round(panel.getBoundingClientRect().height), window: [innerWidth, innerHeight]};
"""
# Waits until the room's panel draws the ask of that label (a ask just pushed, the first older than the rest).
DRAWN = """
const [label, done] = [arguments[0], arguments[arguments.length - 1]];
const started = performance.now();
const look = () => {
  const b = [...document.querySelectorAll('.room-view .asks button')].find((e) => e.getAttribute('aria-label') === label);
  if (b || performance.now() - started > 5000) return done(!!b);
  requestAnimationFrame(look);
};
look();
"""
FOCUS = """
const e = document.activeElement;
return e ? {tag: e.tagName, label: e.getAttribute('aria-label'), inPanel: !!e.closest('.room-view .asks'),
            inList: !!e.closest('.room-view .vlist'), selected: getSelection().toString()} : null;
"""
REFUSED = ("return [...document.querySelectorAll('.room-view .asks .decision-refusal')]"
           ".some((e) => e.innerText.includes('Not yet'))")


def record(request_id, action, created_at):
    """A pending runtime permission record of Claude (desktop) in Desktop launch, as the daemon sends one."""
    return {"request": {"id": request_id, "session_id": "default", "chat_id": ROOM, "agent_session_id": "s-desktop",
                        "turn_id": "t-1", "source_message_id": None, "provider": "claude", "action": action,
                        "description": "Run a shell command", "metadata_json": "{}", "created_at": created_at,
                        "expires_at": None},
            "status": "pending", "decision": None, "resolved_at": None}


def approve_of(action):
    return f"Approve: {AGENT} asks to run {action}"


class RoomAsks:
    def __init__(self, page):
        self.page, self.c, self.driver, self.x, self.window = page, page.checks, page.driver, page.x, page.window
        self.serial = 0

    def run(self):
        self.c.check("the room Desktop launch opens", self.open_room())
        for n, (width, height) in enumerate(((1100, 720), (1400, 900))):
            try:
                self.at_size(n, width, height)
            except Exception as failure:  # one size failing leaves the other to run
                self.c.check(f"{width}×{height}: the room's permission requests scenario runs", False, repr(failure))

    def open_room(self):
        p = self.page
        p.section("Rooms")
        return p.click_text("button.room-open .truncate", ROOM_TITLE) and p.shows("Where are we on the installer?")

    def push(self, count, older=False):
        """Streams `count` asks, each newer than the last (or, with older, one before all the others); their
        actions in order."""
        actions = []
        for _ in range(count):
            self.serial += 1
            at = 1797500000000 + (-self.serial if older else self.serial) * 1000
            action = f"make room-{self.serial:03d}"
            ok = post(self.page.sock, "/v1/stub/event", {"peer": PEER, "kind": {
                "kind": "runtime_permission_requested", "record": record(f"perm-room-{self.serial:03d}", action, at)}})
            actions.append(action if ok == 200 else None)
        return actions

    def state(self):
        return self.driver.execute(PANEL) or {"approves": [], "heading": None, "names": []}

    def settled(self, count):
        """Waits until the panel shows `count` asks, all live; the panel's state."""
        return wait_until(lambda: (s := self.state()) and len(s["approves"]) == count
                          and all(a["live"] for a in s["approves"]) and s) or self.state()

    def away(self):
        """The pointer off the panel (over the sidebar's foot): the decisions' words may leave."""
        at = self.driver.execute("const r = document.querySelector('nav.sidebar').getBoundingClientRect();"
                                 "return [Math.round(window.screenX + r.left + 20), Math.round(window.screenY + r.bottom - 60)]")
        self.x.move(*at)

    def fits(self, name, count):
        box = wait_until(lambda: (b := self.driver.execute(FITS)) and b["asks"] == count and b) or \
            self.driver.execute(FITS)
        ok = bool(box) and box["asks"] == count and not box["unreachable"] and box["heading"] and box["composer"] \
            and box["list"] >= 120 and box["messages"] >= 1
        self.c.check(f"{name}: with {count} asks the panel scrolls under its heading, every Approve can be reached, "
                     f"and the conversation and the composer stay in the window", ok, box)

    def decision_of(self, action):
        return (f"perm-room-{action.rsplit('-', 1)[1]}", "allow_once")

    def clear(self):
        """The asks the panel shows, announced resolved by the daemon (settled elsewhere)."""
        listed = self.driver.execute("return [...document.querySelectorAll('.room-view .asks button')]"
                                     ".map((b) => b.getAttribute('aria-label')).filter((l) => l?.startsWith('Approve'))")
        events = []
        for label in listed:
            action = label.rsplit(" asks to run ", 1)[1]
            done = record(f"perm-room-{action.rsplit('-', 1)[1]}", action, 0)
            done.update(status="resolved", resolved_at=1797584999000,
                        decision={"id": done["request"]["id"], "outcome": "deny_once", "decided_at": 1797584999000,
                                  "reason": ""})
            events.append({"peer": PEER, "kind": {"kind": "runtime_permission_resolved", "record": done}})
        if events:
            post(self.page.sock, "/v1/stub/events", events)
        wait_until(lambda: not self.state()["approves"])

    def grow(self, name, count):
        """Streams asks until the panel shows `count`, all settled; the panel's state."""
        self.away()
        shown = len(self.state()["approves"])
        pushed = self.push(max(0, count - shown))
        state = self.settled(count)
        self.c.check(f"{name}: the stand-in streams asks in the room to {count}, and the panel shows them settled",
                     all(pushed) and len(state["approves"]) == count, state)
        return state

    def at_size(self, n, width, height):
        p, c = self.page, self.c
        name = f"{width}×{height}"
        self.away()
        p.resize(width, height)
        self.clear()
        # A few asks: a double click on one.
        self.grow(name, 3)
        self.double_click(name)
        # A dozen: what the panel says, how the room fits, what a decision moves.
        state = self.grow(name, 12)
        c.check(f"{name}: the panel has a visible heading with its count",
                (state["heading"] or "").replace("\n", "").replace(" ", "") == "Permissionrequests12",
                state["heading"])
        c.check(f"{name}: the panel names the agent as everywhere else, not by its key",
                state["names"] and all(t == AGENT for t in state["names"]), state["names"])
        self.fits(name, 12)
        if n == 0:
            p.audit("a room with 12 permission requests")
        self.pointer(name)
        self.keys(name)
        # Fifty: the room still fits, and the wheel reaches the last.
        self.grow(name, 50)
        self.fits(name, 50)
        self.wheel_to_last(name)
        if n == 1:
            self.arrives_under_pointer(name)

    def double_click(self, name):
        p, c = self.page, self.c
        top = next((a for a in self.state()["approves"] if a["seen"]), None)
        c.check(f"{name}: an Approve is in sight", bool(top), self.state())
        if not top:
            return
        before = len(p.decided())
        self.x.click(top["x"], top["y"], count=2, gap=0.25)
        made = p.decisions_after(before)
        action = top["label"].rsplit(" asks to run ", 1)[1]
        c.check(f"{name}: a double click on a room's Approve decides that ask only",
                made == [self.decision_of(action)], made)
        focus = self.driver.execute(FOCUS)
        c.check(f"{name}: after the double click the keyboard is in the panel, nothing selected",
                bool(focus) and focus["inPanel"] and not focus["inList"] and not focus["selected"], focus)
        self.x.keys(self.window, "Tab")
        time.sleep(0.2)
        focus = self.driver.execute(FOCUS)
        c.check(f"{name}: and the next Tab goes to an ask's button in the panel, not into the conversation",
                bool(focus) and focus["tag"] == "BUTTON" and focus["inPanel"], focus)

    def pointer(self, name):
        """Three decisions by the pointer, the second 2.25 s after the first: no Approve moves meanwhile."""
        p, c = self.page, self.c
        self.away()
        start = self.settled(len(self.state()["approves"]))["approves"]
        where = {a["label"]: (a["x"], a["y"]) for a in start}
        before = len(p.decided())
        clicked = []
        moved = []
        for i, wait_s in enumerate((0, 2.25, 0.9)):
            target = start[i]
            if wait_s:
                time.sleep(max(0.0, clicked_at + wait_s - time.time()))
            now = {a["label"]: (a["x"], a["y"]) for a in self.state()["approves"]}
            moved += [(label, where[label], at) for label, at in now.items() if where.get(label) != at]
            self.x.click(*where[target["label"]])
            clicked_at = time.time()
            clicked.append(target["label"].rsplit(" asks to run ", 1)[1])
            wait_until(lambda: len(p.decided()) >= before + i + 1)
        made = p.decisions_after(before, 3)
        c.check(f"{name}: three clicks on the top row's Approve, where it stood before the first decision (the "
                f"second 2.25 s after the first), decide those three asks",
                made == [self.decision_of(a) for a in clicked], made)
        c.check(f"{name}: no Approve moved under the pointer meanwhile", not moved, moved)

    def keys(self, name):
        """Enter on an Approve focused while the decision before it still had its words, 2.3 s after it."""
        p, c = self.page, self.c
        self.away()
        time.sleep(0.3)
        approves = self.settled(len(self.state()["approves"]))["approves"]
        first, second = approves[0], approves[1]
        before = len(p.decided())
        focused = self.driver.execute("const b = [...document.querySelectorAll('.room-view .asks button')]"
                                      ".find((e) => e.getAttribute('aria-label') === arguments[0]); b?.focus();"
                                      "return document.activeElement === b", first["label"])
        self.x.keys(self.window, "Return")
        decided_at = time.time()
        self.x.keys(self.window, "Tab")
        time.sleep(0.2)
        focus = self.driver.execute(FOCUS)
        c.check(f"{name}: Enter decides the focused ask, and Tab goes on to the next ask's Approve",
                focused and bool(focus) and focus["label"] == second["label"], focus)
        time.sleep(max(0.0, decided_at + 2.3 - time.time()))
        now = next((a for a in self.state()["approves"] if a["label"] == second["label"]), None)
        self.x.keys(self.window, "Return")
        made = p.decisions_after(before, 2)
        action = lambda a: a["label"].rsplit(" asks to run ", 1)[1]  # noqa: E731
        c.check(f"{name}: the list closed up under the focused Approve (its place moved), and an Enter 2.3 s after "
                f"the decision, on that Approve, is taken",
                bool(now) and (now["x"], now["y"]) != (second["x"], second["y"])
                and made == [self.decision_of(action(first)), self.decision_of(action(second))],
                [second, now, made])

    def wheel_to_last(self, name):
        """The real wheel over the panel brings its last Approve into view, and a click on it decides its ask."""
        p, c = self.page, self.c
        approves = self.state()["approves"]
        first, last = approves[0], approves[-1]
        self.x.wheel(first["x"] - 200, first["y"], 80)
        # Once the list has come to rest where the wheel took it (the toolkit eases a scroll).
        at = "return document.querySelector('.room-view .asks-list')?.scrollTop"
        last_top, still_since = None, time.time()
        deadline = time.time() + PATIENCE_S
        while time.time() < deadline and time.time() - still_since < 0.6:
            top = self.driver.execute(at)
            if top != last_top:
                last_top, still_since = top, time.time()
            time.sleep(0.1)
        seen = self.driver.execute("""
            const b = [...document.querySelectorAll('.room-view .asks button')]
              .find((e) => e.getAttribute('aria-label') === arguments[0]);
            const r = b.getBoundingClientRect(), at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            return (at === b || b.contains(at)) ? [Math.round(window.screenX + r.left + r.width / 2),
                                                   Math.round(window.screenY + r.top + r.height / 2)] : null""",
                                   last["label"])
        c.check(f"{name}: the wheel over the panel brings its last Approve into view", bool(seen), last)
        if not seen:
            return
        # Settled where the wheel left it, then clicked.
        p.wait("const b = [...document.querySelectorAll('.room-view .asks button')].find((e) => "
               "e.getAttribute('aria-label') === arguments[0]); return b && b.getAttribute('aria-disabled') !== 'true'",
               PATIENCE_S, last["label"])
        time.sleep(0.7)
        before = len(p.decided())
        self.x.click(*seen)
        made = p.decisions_after(before)
        c.check(f"{name}: a click on the last Approve decides the last ask",
                made == [self.decision_of(last["label"].rsplit(" asks to run ", 1)[1])], made)
        self.driver.execute("document.querySelector('.room-view .asks-list')?.scrollTo(0, 0)")

    def arrives_under_pointer(self, name):
        """An ask older than the rest comes above them: the Approve it moves under a resting pointer refuses a
        click that comes at once, and says why."""
        p, c = self.page, self.c
        approves = self.settled(len(self.state()["approves"]))["approves"]
        rest = approves[2]
        self.x.move(rest["x"], rest["y"])
        time.sleep(1)
        before = len(p.decided())
        older = self.push(1, older=True)[0]
        drawn = self.driver.execute_async(DRAWN, approve_of(older))
        self.x.click(rest["x"], rest["y"])
        refused = p.wait(REFUSED, 1.0)
        time.sleep(2)
        made = p.decided()[before:]
        c.check(f"{name}: an Approve moved under the pointer by an ask that came above refuses a click at once, "
                f"and says so", bool(drawn) and made == [] and refused, [drawn, made, refused])
