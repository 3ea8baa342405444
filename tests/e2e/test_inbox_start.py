"""The Inbox shows what the daemon holds whenever the window's page starts: the real window over the stand-in.

    python3 tests/e2e/test_inbox_start.py BUILD_BIN_DIR

The stand-in serves the world scripts/run serves (tests/support/zeld-stub/run_world.py): two permission asks,
one of them in the room Rooms opens first, and a mention in its inbox, and a question asked live, which it
greets the desktop's event stream with before the page listens. At launch the Inbox badge, the Inbox list
and Home's "Needs attention" show all four within 3 s of the page's first paint, and the first room shows
its permission request. Two more asks come live; "Allow once" on a held one, clicked through the X server,
leaves the others in the badge, the list and Home. Then, on a session with an accessibility bus and no
WebDriver (a driver's session ends with the page process it drove), the desktop starts again after a room
message that mentions the user came live, and another comes as soon as its event stream opens: the Inbox
lists both with the rest. The window's WebKit web process is killed: the page loaded again shows the
same, read through AT-SPI as a screen reader reads it; and again after two more kills put up the window's own
page and its Reload is pressed, which opens the page where it was (the Inbox), as a crash reload does; and
still after a decision made elsewhere sends the daemon's inbox again.
Every check prints one line; the exit code is the number of failed checks.
"""

import contextlib
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_inbox_decisions import ATTENTION, BADGE, BUTTON_AT, LISTED, ask  # noqa: E402
from test_page_process import TOLD, until, web_processes  # noqa: E402
from test_inbox_reconnect import Reconnect  # noqa: E402
from test_screen_reader import Reader, reader_session  # noqa: E402
from test_screens import message, post, requests  # noqa: E402
from test_window import log_text  # noqa: E402
from test_window_close import stop  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, ROOT, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from xwindow import X  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "tests", "support", "zeld-stub"))
import run_world  # noqa: E402

SHOWN_WITHIN_S = 3
# The asks the world's inbox holds, as (id, what a row shows of it, room), Desktop launch's first; two more come
# live. A row shows an ask's description, else its action.
HELD = [(r["id"], r["description"] or r["action"], r["chat_id"])
        for r in (a["record"]["request"] for a in run_world.ASKS)]
LIVE = [("perm-live-1", "npm publish --tag next", 1797584520000),
        ("perm-live-2", "docker push zel/zeld:edge", 1797584580000)]
LIVE_ASKS = [(a[0], a[1], "c-daemon") for a in LIVE]
QUESTION, MENTION = run_world.QUESTION, run_world.MENTION_TEXT
QUESTION_KEY, OPEN_QUESTION = run_world.QUESTION_KEY, run_world.OPEN_QUESTION
FIRST_ROOM = "c-launch"
# Room messages that mention the user: one pushed before the desktop starts (the daemon holds it in its inbox),
# one as soon as the desktop's event stream opens.
EARLY_MENTION = "the changelog is ready for you"
LIVE_MENTION = "the release notes need your sign-off"


def approvals_shown(home, asks):
    """Whether Home says what waits on the user for the asks given: a line per room, with its count."""
    rooms = {}
    for a in asks:
        rooms[a[2]] = rooms.get(a[2], 0) + 1
    wanted = {}
    for n in rooms.values():
        line = f"{n} approvals waiting on you" if n > 1 else "Waiting for your approval"
        wanted[line] = wanted.get(line, 0) + 1
    return all(sum(line in h for h in home) == n for line, n in wanted.items())


def complete(badge, listed, home, asks, mentions=(MENTION,)):
    """Whether the three views show the asks given, the question and the mentions, and nothing else."""
    return (badge == len(asks) + 1 + len(mentions) and len(listed) == len(asks) + 1 + len(mentions)
            and all(any(a[1] in row for row in listed) for a in asks)
            and any(QUESTION in row for row in listed) and all(any(m in row for row in listed) for m in mentions)
            and approvals_shown(home, asks) and any("An agent asked a question" in h for h in home))


class Start(Reconnect):
    """The three views as the reconnect test reads them (the badge, the Inbox rows, Home's lines)."""
    shot_prefix = "e2e-inbox-start-"

    def __init__(self, driver, checks, run, x, shots):
        super().__init__(driver, checks, run, None, None, x, shots)

    def launch(self):
        c = self.checks
        # Polled on Home, where the page opens: the badge and Home's lines, with the page's clock.
        look = ("return {now: performance.now(), painted: performance.getEntriesByName('first-contentful-paint')[0]"
                "?.startTime ?? null, badge: (() => {" + BADGE + "})(), home: (() => {" + ATTENTION + "})()}")
        first = self.driver.execute(look)
        deadline = time.time() + 20
        seen = first
        while time.time() < deadline:
            seen = self.driver.execute(look)
            if seen["badge"] == 4 and approvals_shown(seen["home"], HELD) and any(
                    "An agent asked a question" in h for h in seen["home"]):
                break
            time.sleep(0.1)
        painted = first["painted"] if first["painted"] is not None else first["now"]
        took = (seen["now"] - painted) / 1000
        c.check(f"at launch the badge counts 4 and Home says an approval waits in each of two rooms and a question "
                f"within {SHOWN_WITHIN_S} s of the first paint ({took:.1f} s)",
                seen["badge"] == 4 and took <= SHOWN_WITHIN_S and approvals_shown(seen["home"], HELD), seen)
        held, last = self.until_shown(lambda b, listed, h: complete(b, listed, h, HELD))
        c.check("the Inbox lists the two asks, the question and the mention, each once", held, last)
        self.shot("launch")

    def first_room(self):
        """The room Rooms opens first shows its permission request, and only its own."""
        panel = ("const p = document.querySelector('[role=region][aria-label^=\"Permission requests\"]');"
                 "return p ? p.innerText : null")
        self.section("Rooms")
        shown = self.wait(f"const t = (() => {{{panel}}})(); return t && t.includes(arguments[0]) ? t : null",
                          PATIENCE_S, HELD[0][1])
        self.checks.check("the room Rooms opens first shows its permission request, and not another room's",
                          bool(shown) and HELD[1][1] not in shown, [shown, self.body()[:600]])
        self.shot("first-room")

    def decide_held(self):
        c = self.checks
        # The inbox sent again as it stands (whatever the launch showed), then two asks live.
        pushed = post(self.run.sock, "/v1/stub/event", {"peer": "human/work", "kind": {
            "kind": "inbox_snapshot", "profile": "work",
            "snapshot": run_world.held_inbox(2, {QUESTION_KEY: [OPEN_QUESTION]})}}) == 200
        pushed = pushed and all(post(self.run.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {
            "kind": "runtime_permission_requested", "record": ask(*a)}}) == 200 for a in LIVE)
        held, last = self.until_shown(lambda b, listed, h: complete(b, listed, h, HELD + LIVE_ASKS))
        c.check("the inbox sent again and two more asks live: the badge counts 6, the Inbox lists 6, Home says 3 "
                "approvals in one room and 1 in the other",
                pushed and held, last)
        self.section("Inbox")
        self.click_text(".inbox-list [role=option] *", HELD[0][1]) or self.click_text(".inbox-list [role=option]",
                                                                                        HELD[0][1])
        self.live(".inbox-detail", "Allow once")
        at = self.driver.execute(BUTTON_AT, "Allow once")
        c.check("Allow once on a held ask is on screen", bool(at))
        if not at:
            return
        before = len(requests(self.run.record, "/v1/decideRuntimePermission"))
        self.x.click(*at)
        # The item after the decided ask is the question, not the mention (newer, so above it): a mention
        # shown in a focused window counts as seen, and leaves.
        rest = [HELD[1]] + LIVE_ASKS

        def follows():
            badge, listed = self.driver.execute(BADGE), self.driver.execute(LISTED)
            return (badge == 5 and len(listed) == 5 and not any(HELD[0][1] in row for row in listed)
                    and all(any(a[1] in r for r in listed) for a in rest))
        # Once the count has followed the decision, and a while on: no read puts the decided ask back.
        wait_until(follows)
        followed = time.time()
        for after in (0, 1.0, 3.0):
            time.sleep(max(0.0, followed + after - time.time()))
            c.check(f"{after} s after the decision is counted the badge counts 5 and the Inbox lists the other asks, "
                    "the question and the mention", follows(),
                    [self.driver.execute(BADGE), self.driver.execute(LISTED)])
        made = requests(self.run.record, "/v1/decideRuntimePermission")[before:]
        c.check("the decision reached the daemon", [(m.get("id"), m.get("outcome")) for m in made] ==
                [(HELD[0][0], "allow_once")], made)
        held, last = self.until_shown(lambda b, listed, h: complete(b, listed, h, rest))
        c.check("and Home says 3 approvals and a question", held, last)
        self.shot("decided")


def launch_and_decide(bin_dir, checks):
    with WindowRun(bin_dir, "zel-e2e-inbox-start-", screen="1600x1000x24") as run:
        world = run.path("world.json")
        run_world.write(world)
        run.serve(world, record=True)
        driver = run.open_window(window_size=(1400, 900))
        x, _ = run.desktop_window()
        page = Start(driver, checks, run, x, screenshots_folder(bin_dir))
        checks.run((page.launch, page.first_room, page.decide_held))


class Accessible:
    """The window as a screen reader reads it: the badge, Home's lines and the Inbox rows through AT-SPI."""

    def __init__(self, reader):
        self.reader = reader
        # What the daemon holds: the asks, the question and the mentions.
        self.asks, self.mentions = list(HELD), [MENTION, EARLY_MENTION, LIVE_MENTION]

    def shown(self):
        # What the page holds now: a name or description that changed since it was first read is read again.
        nodes = self.reader.tree(fresh=True)["nodes"]
        said = [(n["name"] + " " + n["description"]).strip() for n in nodes]
        # The badge beside the Inbox button, its count said in words: the button's description, or the
        # badge's own text as a reader reads the page (a description can stay as first read).
        counts = [m.group(0) for n in nodes for m in [re.search(r"\b\d+ unread\b", n["description"] + " " + n["text"])]
                  if m]
        return {"badge": counts[0] if counts else None, "said": said}

    def count(self):
        return f"{len(self.asks) + 1 + len(self.mentions)} unread"

    def complete(self, shown, rows):
        said = " | ".join(shown["said"])
        if shown["badge"] != self.count():
            return False
        if not rows:
            lines = {f"{n} approvals waiting on you" if n > 1 else "Waiting for your approval"
                     for n in [sum(a[2] == room for a in self.asks) for room in {a[2] for a in self.asks}]}
            return all(line in said for line in lines) and "An agent asked a question" in said
        return (all(a[1] in said for a in self.asks) and not any(a[1] in said for a in HELD if a not in self.asks)
                and QUESTION in said and all(m in said for m in self.mentions))

    def until(self, rows, timeout):
        deadline = time.time() + timeout
        while True:
            last = self.shown()
            if self.complete(last, rows) or time.time() > deadline:
                return self.complete(last, rows), last

    def drawn(self, timeout):
        """Waits until the page draws Home again; the time it did, or None."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if any("Needs attention" in s for s in self.shown()["said"]):
                return time.time()
            time.sleep(0.2)
        return None

    def said_of_items(self, last):
        words = ("approval", "question", "release key", "git", "npm", "?", "sign-off", "changelog", "crash")
        return [last["badge"], [s for s in last["said"] if any(w in s for w in words)]]


def after_reloads(bin_dir, checks):
    tool("dbus-daemon")
    tool("gdbus")
    with WindowRun(bin_dir, "zel-e2e-inbox-reload-") as run, contextlib.ExitStack() as stack:
        env = reader_session(run, stack)
        world = run.path("world.json")
        run_world.write(world)
        run.serve(world, record=True)

        def said_live(mid, text):
            mention = message(mid, FIRST_ROOM, "u-grace", "Grace Hopper", f"@[[u-ada]] {text}", "user")
            return post(run.sock, "/v1/stub/event", {"peer": "human/work", "kind": {
                "kind": "room_message", "chat_id": FIRST_ROOM, "message": mention}}) == 200

        # A launch after mentions came live: one while the desktop was not running, one as soon as its event
        # stream opens (the daemon greets it with the inbox), whether or not the page listens yet.
        early = said_live("m-early", EARLY_MENTION)
        out = stack.enter_context(open(run.path("desktop.out"), "wb"))
        desktop = subprocess.Popen([os.path.join(bin_dir, "zel-desktop"), "--config-dir", run.config],
                                   env=env, stdout=out, stderr=out)
        stack.callback(stop, desktop)
        opened = until(lambda: requests(run.record, "/v1/events"))
        pushed = bool(opened) and said_live("m-live", LIVE_MENTION)
        reads_before = len(requests(run.record, "/v1/accounts"))
        checks.check("room messages that mention the user come live before the desktop starts and as its event "
                     f"stream opens ({'before' if reads_before == 0 else 'after'} the page's first read of the "
                     "accounts)", early and pushed, opened)
        reader = Reader(stack, desktop.pid, env)
        checks.check("the desktop is on the accessibility bus", reader.ready(), reader.lines.lines[-5:])
        window = Accessible(reader)
        log = run.path("logs", "desktop.log")

        def listed(when):
            pressed = reader.press("Inbox")
            held, last = window.until(True, PATIENCE_S)
            checks.check(f"{when}: the Inbox lists the {len(window.asks)} ask(s), the question, the mention and the "
                         "two that came live", pressed["done"] and held, [pressed, window.said_of_items(last)])
            reader.press("Home")

        def kill_and_read(n):
            before = web_processes(desktop.pid)
            for web in before:
                os.kill(web, signal.SIGKILL)
            fresh = until(lambda: web_processes(desktop.pid) - before)
            told = until(lambda: log_text(log).count(TOLD) == n)
            checks.check(f"kill {n}: a new web process runs and the user is told the window was reloaded",
                         fresh and told, log_text(log)[-1500:])
            check_page(f"after kill {n}")

        def check_page(when):
            drawn = window.drawn(PATIENCE_S)
            held, last = window.until(False, PATIENCE_S)
            took = time.time() - drawn if drawn else None
            checks.check(f"{when}: within {SHOWN_WITHIN_S} s of Home drawn again the Inbox button says "
                         f"{window.count()} and Home what waits ({took and round(took, 1)} s)",
                         held and took is not None and took <= SHOWN_WITHIN_S, window.said_of_items(last))
            time.sleep(max(0.0, 10 - (time.time() - drawn)) if drawn else 0)
            held, last = window.until(False, 0)
            checks.check(f"{when}: and 10 s on still so", held, last["badge"])
            listed(when)

        held, last = window.until(False, PATIENCE_S)
        checks.check(f"at launch, read through AT-SPI: the Inbox button says {window.count()}, Home an approval in "
                     "each of two rooms and a question", held, window.said_of_items(last))
        listed("at launch")
        # Killed while it starts, a web process takes WebKit's side of the desktop with it: let it settle.
        time.sleep(3)

        kill_and_read(1)
        time.sleep(2)
        # On the Inbox when the page dies again: each reload opens there again.
        pressed = reader.press("Inbox")
        held, last = window.until(True, PATIENCE_S)
        checks.check("the Inbox is open before the next deaths", pressed["done"] and held, pressed)
        # Two more deaths within the minute: the window's own page, whose Reload loads the page again.
        before = web_processes(desktop.pid)
        for web in before:
            os.kill(web, signal.SIGKILL)
        until(lambda: web_processes(desktop.pid) - before)
        until(lambda: log_text(log).count(TOLD) == 2)
        time.sleep(2)
        for web in web_processes(desktop.pid):
            os.kill(web, signal.SIGKILL)
        looped = until(lambda: "keeps ending" in log_text(log))
        checks.check("the third death within a minute puts up the window's own page", looped, log_text(log)[-1500:])
        x = X()
        try:
            shown = x.wait_window(desktop.pid, None)
            time.sleep(1)
            if shown:
                x.keys(shown, "Return")
            back = until(lambda: "loaded again at the user's asking" in log_text(log))
            checks.check("Reload on the window's own page loads the page again", back, log_text(log)[-1000:])
        finally:
            x.close_display()
        # Where the user was, as a crash reload opens: the Inbox's rows, read with no press.
        held, last = window.until(True, PATIENCE_S)
        checks.check("after the error page's Reload the page opens where it was, on the Inbox", held,
                     [last["badge"], last["said"][:40]])
        reader.press("Home")
        check_page("after the error page's Reload")

        # A decision made elsewhere (another client of the daemon): the daemon announces it and sends its inbox
        # again, which holds the mention that came live.
        decided = post(run.sock, "/v1/decideRuntimePermission", {
            "target": {"profile": "work", "scope": "zeld", "handle": ""}, "id": HELD[1][0],
            "outcome": "allow_once"}) == 200
        window.asks = [HELD[0]]
        held, last = window.until(False, PATIENCE_S)
        checks.check(f"a decision made elsewhere: the Inbox button says {window.count()}", decided and held,
                     window.said_of_items(last))
        time.sleep(3)
        listed("after the inbox the decision sent")


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    launch_and_decide(bin_dir, checks)
    after_reloads(bin_dir, checks)
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_inbox_start.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
