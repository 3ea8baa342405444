"""The Inbox following the daemon across a restart: the real window over the stand-in daemon.

    python3 tests/e2e/test_inbox_reconnect.py BUILD_BIN_DIR

Three permission asks, a question and a mention come live; the stand-in is killed and started again
on the same socket holding one of the asks and nothing else, as a daemon that lost the rest. Within a
few seconds the Inbox badge, the Inbox list and Home's "Needs attention" show only what it holds. Then
the daemon settles that ask unannounced, and "Allow once" on it, pressed through the X server, is
refused as not pending: the ask leaves the list, the badge and Home for good, with words for the user in
place of the daemon's. Last, an ask that comes live while the agent's asks are being read again (the
read answered late, as the daemon stood when asked) stays, and the refused ask stays gone. Every check prints one line; the exit
code is the number of failed checks.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from page import Page  # noqa: E402
from test_inbox_decisions import ATTENTION, BADGE, BUTTON_AT, LISTED, ask  # noqa: E402
from test_screens import message, post, requests  # noqa: E402

# How long the window may take to show what the restarted daemon holds: its link waits 2 s between tries, and
# on a loaded machine the reads that follow take seconds more.
FOLLOWS_WITHIN_S = 20
ASKS = [("perm-a", "cargo publish -p zeld", 1797584400000), ("perm-b", "git push origin main", 1797584460000),
        ("perm-c", "rm -rf ~/src/orvo-desktop", 1797584520000)]
KEPT = ASKS[1]
# How long words the user did not expect stay at the least: long enough to be read.
READ_S = 4
# Once the detail pane shows the words: its text then, and how long (ms, page time) they stayed there.
LASTS = """
const [words, done] = [arguments[0], arguments[arguments.length - 1]];
const text = () => document.querySelector('.inbox-detail')?.innerText || '';
const started = performance.now();
let from = null, said = null;
const look = () => {
  const now = performance.now();
  if (from === null && text().includes(words)) [from, said] = [now, text()];
  if (from !== null && !text().includes(words)) return done([said, now - from]);
  if (now - started > 15000) return done([said, from === null ? null : now - from]);
  requestAnimationFrame(look);
};
look();
"""
QUESTION = "Which branch should I release from?"
MENTION = "could you look at the crash report?"


def write_world(path, asks=()):
    """The fixture world; the asks given are held as announced before the daemon (re)started."""
    with open(WORLD) as f:
        world = json.load(f)
    world["account_instance"] = "acct-work"
    if asks:
        world["runtime_permissions"] = {"work/zeld": [ask(*a) for a in asks]}
    with open(path, "w") as f:
        json.dump(world, f)


class Reconnect(Page):
    shot_prefix = "e2e-reconnect-"

    def __init__(self, driver, checks, run, stand_in, world, x, shots):
        super().__init__(driver, checks, shots)
        self.run, self.stand_in, self.world, self.x = run, stand_in, world, x

    def push(self, peer, kind):
        return post(self.run.sock, "/v1/stub/event", {"peer": peer, "kind": kind}) == 200

    def shown(self):
        """The badge's count, the Inbox rows and Home's lines, as they stand."""
        self.section("Inbox")
        self.wait("return !!document.querySelector('.inbox-list')")
        badge, listed = self.driver.execute(BADGE), self.driver.execute(LISTED)
        self.section("Home")
        self.wait("return !!document.getElementById('attention-title')")
        return badge, listed, self.driver.execute(ATTENTION)

    def until_shown(self, wanted, timeout=PATIENCE_S):
        """Polls the three views until wanted(badge, listed, home) holds; (held, what was shown last)."""
        last = []
        held = wait_until(lambda: last.append(self.shown()) or wanted(*last[-1]), timeout, step=0.2)
        return bool(held), last[-1]

    def before(self):
        c = self.checks
        pushed = all(self.push("work/zeld", {"kind": "runtime_permission_requested", "record": ask(*a)}) for a in ASKS)
        pushed = pushed and self.push("work/zeld", {
            "kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": "t-9",
            "questions": [{"id": "q-live", "prompt": QUESTION, "options": ["main"], "multi_select": False}],
            "asked_at": 1797584400})
        mention = message("m-live-1", "c-review", "u-grace", "Grace Hopper", f"@[[u-ada]] {MENTION}", "user")
        mention["inserted_at"] = mention["updated_at"] = "2026-12-28T10:00:00Z"
        pushed = pushed and self.push("work/zeld", {"kind": "room_message", "chat_id": "c-review", "message": mention})
        c.check("the stand-in streams three asks, a question and a mention", pushed)
        held, last = self.until_shown(lambda badge, listed, home: (
            badge == 5 and len(listed) == 5 and any("3 approvals waiting on you" in h for h in home) and
            any("An agent asked a question" in h for h in home)))
        c.check("before the restart: the badge counts 5, the Inbox lists 5, Home says 3 approvals and a question",
                held, last)

    def restart(self):
        c = self.checks
        self.stand_in.process.kill()
        self.stand_in.process.wait(timeout=10)
        write_world(self.world, [KEPT])
        began = time.time()
        self.stand_in.start(self.world)
        held, last = self.until_shown(lambda badge, listed, home: (
            badge == 1 and len(listed) == 1 and KEPT[1] in listed[0] and
            any("Waiting for your approval" in h for h in home) and
            not any("question" in h or "approvals" in h for h in home)))
        took = time.time() - began
        c.check(f"killed and started again holding one ask: within {FOLLOWS_WITHIN_S} s the badge counts 1, the "
                f"Inbox lists only that ask, Home says one approval and no question ({took:.1f} s)",
                held and took <= FOLLOWS_WITHIN_S, last)
        self.section("Inbox")
        # Asked of the Inbox's rows and detail: what was said of them before stays a while in the live region.
        shown = ("return ![...document.querySelectorAll('.inbox-list, .inbox-detail')]"
                 ".some((e) => e.innerText.includes(arguments[0]))")
        c.check("the question and the mention the daemon no longer holds are gone",
                self.holds(shown, 1, QUESTION) and self.holds(shown, 1, MENTION), self.driver.execute(LISTED))
        self.shot("after-restart")

    def refused(self):
        c = self.checks
        # The daemon settles the ask without a word reaching the window.
        post(self.run.sock, "/v1/stub/world", {"key": "runtime_permissions", "value": {"work/zeld": []}})
        self.section("Inbox")
        self.click_text(".inbox-list [role=option] *", KEPT[1]) or self.click_text(".inbox-list [role=option]", KEPT[1])
        self.live(".inbox-detail", "Allow once")
        at = self.driver.execute(BUTTON_AT, "Allow once")
        c.check("Allow once on the kept ask is on screen", bool(at))
        if not at:
            return
        before = len(requests(self.run.record, "/v1/decideRuntimePermission"))
        self.x.click(*at)
        # Words that name the ask, and stay long enough to be read.
        words = f"Already answered or withdrawn: {KEPT[1]}"
        said, lasted = self.driver.execute_async(LASTS, words)
        c.check(f"the refusal names the ask, and stays at least {READ_S} s ({lasted and round(lasted / 1000, 1)} s)",
                lasted is not None and lasted >= READ_S * 1000, [said, lasted])
        made = requests(self.run.record, "/v1/decideRuntimePermission")[before:]
        c.check("the decision reached the daemon", [(m.get("id"), m.get("outcome")) for m in made] ==
                [(KEPT[0], "allow_once")], made)
        c.check("its refusal is said in words for the user, with no id of the daemon's",
                bool(said) and KEPT[0] not in said and "not pending" not in said, said)
        held, last = self.until_shown(lambda badge, listed, home: (
            badge == 0 and not listed and not any("approval" in h for h in home)))
        c.check("the ask the daemon no longer holds leaves the list, the badge and Home", held, last)
        self.section("Inbox")
        c.check("and it stays gone", self.absent(KEPT[1], 3), self.driver.execute(LISTED))
        self.shot("refused")

    def slow_read(self):
        """An ask that comes live while the agent's asks are read again stays when the read's answer lands; the
        refused ask, which the daemon no longer holds, leaves with it."""
        c = self.checks
        post(self.run.sock, "/v1/stub/world", {"key": "reply_delay_ms", "value": {"/v1/runtimePermissions": 4000}})
        asked = len(requests(self.run.record, "/v1/runtimePermissions"))
        self.section("Agents")
        # Opening the agent's page reads its asks again.
        c.check("the agent's page opens on its permissions",
                self.click_text(".agent-card .row-title", "Codex (daemon)") and
                self.click_text("[role=tab]", "Permissions") and self.shows("Runtime permissions"),
                self.body()[:400])
        reading = bool(wait_until(lambda: len(requests(self.run.record, "/v1/runtimePermissions")) > asked, step=0.05))
        late = ("perm-late", "npm publish --tag next", 1797584700000)
        c.check("while the agent's asks are read, the stand-in streams a new one", reading and
                self.push("work/zeld", {"kind": "runtime_permission_requested", "record": ask(*late)}), reading)
        c.check("the new ask shows on the agent's page", self.shows(late[1]), self.body()[-600:])
        # The read, answered as the daemon stood before the ask, lands.
        time.sleep(5)
        c.check("and stays there once the read answered from before it has landed", self.shows(late[1]),
                self.body()[-600:])
        self.section("Inbox")
        gone = self.wait(f"return !document.body.innerText.includes({json.dumps(KEPT[1])})")
        listed = self.driver.execute(LISTED)
        c.check("the Inbox lists the new ask; the refused one the daemon no longer holds stays gone",
                gone and len(listed) == 1 and late[1] in listed[0] and self.driver.execute(BADGE) == 1,
                [listed, self.driver.execute(BADGE)])


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-reconnect-", screen="1600x1000x24") as run:
        world = run.path("world.json")
        write_world(world)
        stand_in = run.serve(world, record=True)
        driver = run.open_window(window_size=(1400, 900))
        driver.wait_for("return document.body.innerText.includes('Desktop launch')")
        x, _ = run.desktop_window()
        page = Reconnect(driver, checks, run, stand_in, world, x, screenshots_folder(bin_dir))
        checks.run((page.before, page.restart, page.refused, page.slow_read))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_inbox_reconnect.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
