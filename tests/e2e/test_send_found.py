"""A send is always found: in a room of 3,000 messages over a daemon whose clock is two days behind, a message
sent from the composer lands 2,980 messages back. The mark says "Sent, shown above" and never the other word
while the message lies above; pressing it with the real pointer (XTest) brings the message on screen within
5 s, each press answered within 1 s, shown in order between its neighbours.

    python3 tests/e2e/test_send_found.py BUILD_BIN_DIR

The stand-in serves tests/support/zeld-stub/world.json with the long room added (a head read gives its
newest 100, older pages follow a cursor) and stamps a send by its clock, set two days behind. Every check
prints one line; the exit code is the number of failed checks.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from page import Page, open_rooms_screen  # noqa: E402

PROFILE = "work"
ROOM, TITLE = "c-sent-back", "Sent far back"
DAY = 86400
OLDER = 20  # messages older than the daemon's time of the send; the other 2,980 are newer
COUNT = 3000
REACH_S = 5.0  # from the first press until the message is on screen
ANSWER_S = 1.0  # from a press until the mark shows it was taken
FOLLOW_S = 40.0  # how long a person goes on pressing the mark


def stamp(s):
    return time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(s))


def room_messages(now):
    """The first OLDER from three days back, the rest from two days back plus an hour, 50 s apart."""
    out = []
    for n in range(COUNT):
        at = stamp(now - 3 * DAY + n * 60 if n < OLDER else now - 2 * DAY + 3600 + (n - OLDER) * 50)
        out.append({"id": f"{ROOM}-{n:05d}", "chat_id": ROOM, "content": f"{ROOM} message {n}",
                    "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper",
                    "sender_type": "user", "inserted_at": at, "updated_at": at})
    return out


def write_world(path, messages):
    with open(WORLD) as f:
        world = json.load(f)
    entry = json.loads(json.dumps(next(r for r in world["rooms"] if r["profile"] == PROFILE)))
    entry["chat"].update(id=ROOM, title=TITLE, updated_at=messages[-1]["inserted_at"],
                         last_message_at=messages[-1]["inserted_at"])
    entry["head_size"] = 100
    entry["messages"] = messages
    world["rooms"].append(entry)
    # The daemon's clock two days behind the page's.
    world["clock_offset_s"] = -2 * DAY
    world["account_instance"] = "acct-work"
    with open(path, "w") as f:
        json.dump(world, f)


# Watches the mark and the sent row from now on, a look every 10 ms: each press (its time and the word it
# was on), when the mark first showed it was taken (gone, disabled, or another text), every text the mark
# showed, and when the sent row was first on screen.
WATCH = """
const text = arguments[0];
const s = window.__sentWatch = { presses: [], words: [], reached: null };
const mark = () => document.querySelector('.sent-mark button');
document.addEventListener('pointerdown', (e) => {
  const b = mark();
  if (b && b.contains(e.target)) s.presses.push({ at: performance.now(), word: b.textContent.trim(), answered: null });
}, true);
const look = () => {
  const now = performance.now();
  const b = mark();
  const word = b ? b.textContent.trim() : null;
  if (s.words[s.words.length - 1] !== word) s.words.push(word);
  const last = s.presses[s.presses.length - 1];
  if (last && last.answered === null && (!b || b.disabled || word !== last.word)) last.answered = now - last.at;
  if (s.presses.length && s.reached === null) {
    const list = document.querySelector('.vlist');
    const box = list && list.getBoundingClientRect();
    const row = list && [...list.querySelectorAll('[data-message]')].find((e) => e.innerText.includes(text));
    const r = row && row.getBoundingClientRect();
    if (r && r.top >= box.top && r.bottom <= box.bottom) s.reached = now - s.presses[0].at;
  }
};
setInterval(look, 10);
look();
"""
# The mark's centre in screen pixels and its text, or null.
MARK_AT = """
const b = document.querySelector('.sent-mark button');
if (!b || b.disabled) return null;
const r = b.getBoundingClientRect();
return [Math.round(window.screenX + r.left + r.width / 2), Math.round(window.screenY + r.top + r.height / 2),
        b.textContent.trim()];
"""
# The rows drawn, in list order: the sent one (by its text) and the one before and after it.
NEIGHBOURS = """
const rows = [...document.querySelectorAll('.vlist .vrow')].sort((a, b) => a.offsetTop - b.offsetTop)
  .map((r) => r.querySelector('[data-message]')).filter(Boolean);
const i = rows.findIndex((m) => m.innerText.includes(arguments[0]));
return i < 0 ? null : [rows[i - 1]?.dataset.message || null, rows[i].dataset.message, rows[i + 1]?.dataset.message || null];
"""


class SendFound(Page):
    shot_prefix = "e2e-send-found-"

    def __init__(self, driver, checks, shots, x, messages):
        super().__init__(driver, checks, shots)
        self.x, self.messages = x, messages

    def found(self):
        c = self.checks
        messages = self.messages
        self.click_text("button.room-open .truncate", TITLE)
        hide = self.by_text(".room-head button", "Hide participants")
        if hide:
            self.driver.click(hide)
        newest = messages[-1]["id"]
        c.check("the room of 3,000 opens at its newest message",
                self.wait("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S, newest),
                self.body()[-300:])
        text = f"Sent far back {time.time_ns()}"
        self.send(text)
        word = self.wait("const b = document.querySelector('.sent-mark button'); return b && b.textContent.trim()")
        c.check("the send, stamped two days back, is marked \"Sent, shown above\"", word == "Sent, shown above",
                [word, self.body()[-300:]])
        self.driver.execute(WATCH, text)
        began = time.time()
        presses = 0
        # As a person follows the mark: pressed again whenever it is there to press, until the message shows.
        while time.time() - began < FOLLOW_S:
            state = self.driver.execute("return window.__sentWatch")
            if state["reached"] is not None:
                break
            at = self.driver.execute(MARK_AT)
            if at and (not state["presses"] or state["presses"][-1]["answered"] is not None):
                self.x.click(at[0], at[1])
                presses += 1
            time.sleep(0.25)
        time.sleep(0.5)
        state = self.driver.execute("return window.__sentWatch")
        reached = state["reached"]
        took = "never" if reached is None else f"{reached / 1000:.1f} s"
        c.check(f"pressing the mark brings the sent message on screen within {REACH_S:.0f} s "
                f"({presses} presses, {took})",
                reached is not None and reached <= REACH_S * 1000, [presses, state["words"], self.body()[-300:]])
        slow = [p for p in state["presses"] if p["answered"] is None or p["answered"] > ANSWER_S * 1000]
        c.check(f"each press is answered within {ANSWER_S:.0f} s "
                f"(longest {max([p['answered'] or 0 for p in state['presses']], default=0):.0f} ms)",
                state["presses"] and not slow, state["presses"])
        c.check("the mark never says \"Sent, shown below\" of a message above the window",
                "Sent, shown below" not in state["words"], state["words"])
        expected = [messages[OLDER - 1]["id"], None, messages[OLDER]["id"]]
        around = self.driver.execute(NEIGHBOURS, text)
        c.check("the sent message shows in the room's order, between the last message before its time and the "
                "first after", bool(around) and [around[0], None, around[2]] == expected, [around, expected])
        self.shot("reached")


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-send-found-", screen="1600x1000x24") as run:
        messages = room_messages(int(time.time()))
        world = run.path("world.json")
        write_world(world, messages)
        run.serve(world, record=True)
        driver = run.open_window(window_size=(1400, 900))
        open_rooms_screen(driver)
        x, _ = run.desktop_window()
        page = SendFound(driver, checks, screenshots_folder(bin_dir), x, messages)
        checks.run((page.found,))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_send_found.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
