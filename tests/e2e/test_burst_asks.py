"""What an agent asks in a burst is not lost: a flood into the open room at the daemon's full rate while the
page is busy for 8 s, so that what waits in the shell for the page passes its bound and is cut; a mention of
the user, an agent's question and a permission ask inside the flood all reach the Inbox.

    python3 tests/e2e/test_burst_asks.py BUILD_BIN_DIR

The stand-in serves tests/support/zeld-stub/world.json with one more room, which keeps what is pushed into
it. It takes the whole flood with its event stream held, then lets it go at once: the desktop gets it as fast
as it reads, faster than the stand-in could take pushes. Prints the events pushed, how many the shell cut and
kept (from the desktop's log), and the times. Every check prints one line; the exit code is the number of
failed checks.
"""

import json
import os
import re
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from page import Page, open_rooms_screen  # noqa: E402
from test_screens import post  # noqa: E402

PROFILE = "work"
ROOM, TITLE = "c-burst", "Build burst"
FLOOD = 30000  # room messages in the flood
BATCH = 500  # events a push
STALL_S = 8  # the page busy from the flood's first event: long enough for a loaded machine's stand-in to pass the bound
# Where the asks go: past what one batch to the page can hold (512 KiB), before the bound (10,000 waiting).
MENTION_AT, QUESTION_AT, PERMISSION_AT = 3000, 5000, 7000
MENTION = "@[[u-ada]] the burst needs your sign-off"
PROMPT = "Ship the build from the burst?"
PERMISSION = "Publish the burst's artifacts"


def message(n, content=None):
    at = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(1766000000 + n))
    return {"id": f"{ROOM}-{n:05d}", "chat_id": ROOM, "content": content or f"Build step {n} finished.",
            "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
            "inserted_at": at, "updated_at": at}


def room_message(m):
    return {"peer": f"human/{PROFILE}", "kind": {"kind": "room_message", "chat_id": ROOM, "message": m}}


QUESTION = {"peer": "work/zeld", "kind": {
    "kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": "t-10",
    "questions": [{"id": "q-burst", "prompt": PROMPT, "options": ["yes", "no"], "multi_select": False}],
    "asked_at": 1797584400}}
ASK = {"peer": "work/zeld", "kind": {"kind": "runtime_permission_requested", "record": {
    "request": {"id": "perm-burst", "session_id": "default", "chat_id": "c-daemon", "agent_session_id": "s-default",
                "turn_id": "t1", "source_message_id": None, "provider": "codex", "action": "Run cargo publish",
                "description": PERMISSION, "metadata_json": "{}", "created_at": 1797584400, "expires_at": 0},
    "status": "pending", "decision": None, "resolved_at": 0}}}


def flood_events():
    """The flood in order, with the asks in their places."""
    events = [room_message(message(n)) for n in range(FLOOD)]
    events[MENTION_AT] = room_message(message(MENTION_AT, MENTION))
    events[QUESTION_AT] = QUESTION
    events[PERMISSION_AT] = ASK
    return events


def write_world(path):
    with open(WORLD) as f:
        world = json.load(f)
    entry = json.loads(json.dumps(next(r for r in world["rooms"] if r["profile"] == PROFILE)))
    entry["chat"].update(id=ROOM, title=TITLE, updated_at="2026-12-19T00:00:00Z",
                         last_message_at="2026-12-19T00:00:00Z")
    entry["head_size"] = 100
    entry["messages"] = [message(n) for n in range(-100, 0)]
    world["rooms"].append(entry)
    with open(path, "w") as f:
        json.dump(world, f)


# Busies the page for the given milliseconds at the flood's first event, while the stand-in goes on pushing:
# answers once the listener is in place; STALLED then answers when the page began and ended (milliseconds since
# the epoch).
STALL = """
const [ms, room, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
window.__stalled = null;
let stalled = false;
window.__ZEL__.listen('daemon-event', (e) => {
  if (stalled || e.payload?.kind?.chat_id !== room) return;
  stalled = true;
  const began = Date.now();
  while (Date.now() < began + ms) {}
  window.__stalled = { began, ended: Date.now() };
}).then((stop) => { window.__stopStall = stop; done(true); }, (e) => done(String(e)));
"""
STALLED = """
const done = arguments[arguments.length - 1];
const look = () => (window.__stalled ? (window.__stopStall(), done(window.__stalled)) : setTimeout(look, 50));
look();
"""


def cuts(run):
    """The shell's cuts for the page, from the desktop's log: (dropped, kept) each."""
    try:
        with open(run.path("logs", "desktop.log"), errors="replace") as f:
            lines = [line for line in f if "give way to a resync" in line]
    except OSError:
        return []
    found = []
    for line in lines:
        dropped = re.search(r'dropped["=: ]+"?(\d+)', line)
        kept = re.search(r'kept["=: ]+"?(\d+)', line)
        found.append((int(dropped.group(1)) if dropped else 0, int(kept.group(1)) if kept else None))
    return found


class Burst(Page):
    shot_prefix = "e2e-burst-"

    def __init__(self, driver, checks, shots, run):
        super().__init__(driver, checks, shots)
        self.run = run

    def section(self, label):
        later = self.by_text("[role=dialog] button", "Not now")
        if later:
            self.driver.click(later)
        return self.click_text("nav button.nav-item .nav-label", label)

    def asks_in_a_burst(self):
        c = self.checks
        self.section("Rooms")
        c.check("the room of the burst opens", bool(self.click_text("button.room-open .truncate", TITLE))
                and self.shows("Build step -1 finished."), self.body()[-300:])
        events = flood_events()
        stall = {}
        pushed = post(self.run.sock, "/v1/stub/hold", {"held": True}) == 200
        began = time.time()
        for i in range(0, len(events), BATCH):
            pushed = pushed and post(self.run.sock, "/v1/stub/events", events[i:i + BATCH], timeout=60) == 200
        push_s = time.time() - began
        c.check(f"the stand-in took the whole flood, held ({len(events)} events in {push_s:.1f} s)", pushed)
        listening = self.driver.execute_async(STALL, STALL_S * 1000, ROOM)
        stalling = threading.Thread(target=lambda: stall.update(
            result=self.driver.execute_async(STALLED, timeout_s=PATIENCE_S + STALL_S)))
        stalling.start()
        began = time.time()
        c.check("the stand-in lets the flood go", listening is True
                and post(self.run.sock, "/v1/stub/hold", {"held": False}) == 200, listening)
        stalling.join()
        result = stall.get("result")
        c.check(f"the page was busy for {STALL_S} s in the flood", isinstance(result, dict)
                and result["ended"] - result["began"] >= STALL_S * 1000, result)
        c.check("after the stall the newest message is drawn",
                bool(self.wait("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S,
                               f"{ROOM}-{FLOOD - 1:05d}")), self.body()[-300:])
        shown_s = time.time() - began
        found = cuts(self.run)
        cut = sum(d for d, _ in found)
        kept = found[0][1] if found else None
        c.check(f"what waited for the busy page passed the bound and was cut, the three asks kept ({len(found)} "
                f"cuts, {cut} events cut, {kept} kept at the first)", cut > 0 and kept == 3, found)
        self.section("Inbox")
        for what, text in (("the mention of the user", "the burst needs your sign-off"),
                           ("the agent's question", PROMPT), ("the permission ask", PERMISSION)):
            c.check(f"{what} pushed inside the cut reaches the Inbox", self.shows(text), self.body()[:600])
        self.shot("inbox")
        print(f"figures: {len(events)} events pushed, {len(found)} cuts, {cut} cut, {kept} kept at the first cut; "
              f"the newest drawn {shown_s:.1f} s after the flood was let go", flush=True)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-burst-") as run:
        world = run.path("world.json")
        write_world(world)
        run.serve(world)
        driver = run.open_window()
        open_rooms_screen(driver)
        burst = Burst(driver, checks, shots, run)
        checks.run((burst.asks_in_a_burst,))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_burst_asks.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
