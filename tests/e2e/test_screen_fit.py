"""Screens that must fit the window and follow live events, end to end over the stand-in daemon.

    python3 tests/e2e/test_screen_fit.py BUILD_BIN_DIR

The real window over tests/support/zeld-stub/world.json (with a second signed-in
account): the Inbox's reply box at 1400×900 and 1100×720 with a long conversation,
a question asked live placed by when it was asked, a lane the daemon names for a
room before the runtime's move there is announced, the sidebar drawn as wide as
the Rooms layout counts, the other account's events kept out of the current
account's screens, Analytics read again when the daemon comes back, and the
agents' tool latency. Screenshots go to BUILD_BIN_DIR/../screenshots/fit-*.png
at 900, 1100 and 1400 pixels in both themes. Every check prints one line; the
exit code is the number of failed checks.
"""

import copy
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from page import Page  # noqa: E402
from test_screens import inbox_event, post  # noqa: E402

# The Send button of the Inbox's reply box, and the window's size.
SEND_BOX = """
const send = [...document.querySelectorAll('.inbox-detail .composer button')].find((b) => b.textContent.trim() === 'Send');
const r = send?.getBoundingClientRect();
return {height: innerHeight, width: innerWidth, send: r ? {t: r.top, b: r.bottom, r: r.right} : null};
"""
SIDE_PROFILE = "zz-side"
EXECUTIONS = """
const label = [...document.querySelectorAll('.tile .tile-label')].find((e) => e.textContent.trim() === 'Executions');
return label?.parentElement?.querySelector('.tile-value')?.textContent ?? null;
"""


def send_inside(box):
    """SEND_BOX's answer: the reply box's Send is inside the window."""
    return box["send"] is not None and box["send"]["b"] <= box["height"] and box["send"]["r"] <= box["width"]


def long_mention():
    """The inbox with a mention of the user in the review room, whose one message is long."""
    with open(WORLD) as f:
        world = json.load(f)
    review = next(r for r in world["rooms"] if r["chat"]["id"] == "c-review")
    message = copy.deepcopy(review["messages"][0])
    message["content"] = "@[[u-ada]] " + message["content"]
    event = inbox_event()
    event["kind"]["snapshot"]["direct_mentions"] = [{"message": message, "mutation_sequence": 8}]
    return event


class Fit(Page):
    shot_prefix = "fit-"

    def __init__(self, driver, checks, sock, shots, stand_in, world_file):
        super().__init__(driver, checks, shots)
        self.sock, self.stand_in, self.world_file = sock, stand_in, world_file

    def widths_shot(self, name, height=720, show=None):
        """Screenshots at 900, 1100 and 1400 pixels in both themes; show is a script that brings the part to look at into view."""
        for width in (900, 1100, 1400):
            self.resize(width, height)
            if show:
                self.driver.execute(show)
            self.themed_shot(f"{name}-{width}")

    def reply_box(self):
        c = self.checks
        self.shows("Desktop launch")
        c.check("the stand-in streams an inbox with a mention in a long room",
                post(self.sock, "/v1/stub/event", long_mention()) == 200)
        self.section("Inbox")
        # Its own row: another item may be listed first while the inbox the stand-in sent is still on its way.
        listed = self.wait("const r = [...document.querySelectorAll('.inbox-row')]"
                           ".find((e) => e.innerText.includes(arguments[0])); r?.click(); return !!r",
                           PATIENCE_S, "Code review")
        c.check("the mention is listed", listed, self.body()[:400])
        # The whole of the long message drawn (its formula last) before anything is measured.
        drawn = self.wait("return !!document.querySelector('.inbox-detail .composer') && "
                          "!!document.querySelector('.inbox-detail .katex')")
        c.check("the mention's conversation is drawn in full", drawn, self.body()[:400])
        for width, height in ((1400, 900), (1100, 720)):
            self.resize(width, height)
            # Once the page has laid itself out for the size.
            box = wait_until(lambda: send_inside(b := self.driver.execute(SEND_BOX)) and b) or self.driver.execute(SEND_BOX)
            c.check(f"at {width}×{height} the reply box's Send is inside the window", send_inside(box), box)
        self.widths_shot("inbox-reply")

    def question(self):
        c = self.checks
        self.section("Inbox")
        asked = {"peer": "work/zeld", "kind": {
            "kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": "t-10",
            "questions": [{"id": "q-fit-1", "prompt": "Which buffer size should ship?", "options": [],
                           "multi_select": False}],
            "asked_at": int(time.time() * 1000)}}
        c.check("the stand-in streams a question asked now", post(self.sock, "/v1/stub/event", asked) == 200)
        first = self.wait("const r = document.querySelector('.inbox-row');"
                          "return r && r.textContent.includes('Which buffer size should ship?')")
        c.check("a question just asked is first in the Inbox, above older items", first,
                self.driver.execute("return [...document.querySelectorAll('.inbox-row')].map((r) => r.textContent)"))
        self.widths_shot("inbox-question")

    def lane(self):
        c = self.checks
        self.resize(1400, 900)
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "Desktop launch")
        self.click_text(".room-head [role=tab], .room-head button", "Work")
        self.shows("Wire the update check")
        subject = "Move the event stream under the launch"
        c.check("the Codex lane has no task in Desktop launch yet", self.absent(subject, 1))
        # The Codex runtime moves to Desktop launch and takes a task there; the daemon
        # announces the lane change naming the room first, the peer update after.
        with open(WORLD) as f:
            world = json.load(f)
        items = world["work_items"]
        items["ada/codex-daemon"].append({"id": "t-11", "subject": subject, "status": "in_progress",
                                         "origin_chat_id": "c-launch"})
        moved = next(p for p in world["peers"] if p["peer"]["scope"] == "zeld")
        moved["peer"]["host_sessions"][0]["room"] = "c-launch"
        c.check("the stand-in's daemon moves the runtime and gives it the task",
                post(self.sock, "/v1/stub/world", {"key": "work_items", "value": items}) == 200
                and post(self.sock, "/v1/stub/world", {"key": "peers", "value": world["peers"]}) == 200)
        changed = {"peer": "work/zeld", "kind": {"kind": "task_lane_changed", "runtime_id": "default",
                                                 "revision": 41, "affected_rooms": ["c-launch"]}}
        c.check("the stand-in streams the lane change", post(self.sock, "/v1/stub/event", changed) == 200)
        c.check("the lane the daemon names for the room shows its task at once", self.shows(subject),
                self.body()[:800])
        post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {"kind": "peer_updated", "status": moved}})
        time.sleep(0.5)
        c.check("it stays once the runtime's move is announced", self.shows(subject))
        self.widths_shot("work-lane", 900)

    def sidebar(self):
        c = self.checks
        self.section("Rooms")
        boxes = ("const w = (s) => document.querySelector(s)?.getBoundingClientRect();"
                 "return {sidebar: w('nav.sidebar')?.width, right: Math.max(...[...document.querySelectorAll("
                 "'.rooms-screen *')].map((e) => e.getBoundingClientRect().right).filter((r) => r > 0)),"
                 "width: innerWidth, scroll: document.documentElement.scrollWidth}")

        def fits(box):
            return box["sidebar"] == 176 and box["right"] <= box["width"] + 0.5 and box["scroll"] <= box["width"]
        for width in (940, 1000):
            self.resize(width, 720)
            # Once the page has laid itself out for the width.
            box = wait_until(lambda: fits(b := self.driver.execute(boxes)) and b) or self.driver.execute(boxes)
            c.check(f"at {width} pixels the sidebar is drawn 176 pixels wide, as the layout counts", box["sidebar"] == 176, box)
            c.check(f"at {width} pixels nothing of the Rooms section runs past the window",
                    box["right"] <= box["width"] + 0.5 and box["scroll"] <= box["width"], box)

    def other_account(self):
        """A second signed-in account's room directory, new room, folders and contact requests stay out of the
        current account's screens."""
        c = self.checks
        self.resize(1100, 720)
        self.section("Rooms")
        self.shows("Code review")
        side = "human/" + SIDE_PROFILE
        room = {"id": "c-side", "title": "Side project", "task_id": "", "updated_at": "2026-12-18T09:00:00Z",
                "last_message_at": "2026-12-18T09:00:00Z"}
        events = [
            {"peer": side, "kind": {"kind": "room_directory_snapshot", "profile": SIDE_PROFILE, "rooms": [room],
                                    "recovery": {"state": "idle", "detail": "", "completed_rooms": 1, "total_rooms": 1}}},
            {"peer": side, "kind": {"kind": "chat_added", "chat": dict(room, id="c-side-2", title="Side errand")}},
            {"peer": side, "kind": {"kind": "room_org", "org": {"folders": [{"id": "f-side", "name": "Side folder"}],
                                                                "assignments": {}, "pinned": [], "collapsed": [],
                                                                "archived": {}}}},
            {"peer": side, "kind": {"kind": "contacts_changed", "profile": SIDE_PROFILE, "pending_received": 5}},
        ]
        # Then a room of the current account's own: once it is listed, the events before it have been taken.
        mine = dict(room, id="c-mine-after", title="Listed after the other account's")
        events.append({"peer": "human/work", "kind": {"kind": "chat_added", "chat": mine}})
        c.check("the stand-in streams the other account's events", post(self.sock, "/v1/stub/events", events) == 200)
        self.shows(mine["title"])
        listed = self.driver.execute("return document.querySelector('nav.room-list')?.innerText || ''")
        c.check("the current account's room list keeps its rooms and gains none of the other account's",
                "Code review" in listed and not any(t in listed for t in ("Side project", "Side errand", "Side folder")),
                listed)
        # The badge describes the section's button with what it counts.
        badge = self.driver.execute("const b = document.querySelector('nav .nav-item[aria-label=Contacts]');"
                                    "const d = b && document.getElementById(b.getAttribute('aria-describedby') || '');"
                                    "return d?.querySelector('.sr-only')?.textContent ?? ''")
        c.check("the Contacts badge counts the current account's requests only", badge == "1 pending", badge)

    def drawer(self):
        """Not a check (the page cannot be watched telling the core it is covered; the page's tests do
        that): the drawer over the room at 900 pixels, to look at."""
        self.section("Rooms")
        self.resize(900, 720)
        if self.click_text(".room-head button", "Show rooms", 5):
            self.wait("return !!document.querySelector('.rooms-drawer')")
            self.themed_shot("rooms-drawer-900")
            self.driver.execute("document.querySelector('button[aria-label=\"Close rooms\"]')?.click()")
            self.wait("return !document.querySelector('.rooms-drawer')")

    def analytics(self):
        c = self.checks
        self.resize(1100, 720)
        self.section("Analytics")
        c.check("Analytics shows the world's executions", bool(self.wait(EXECUTIONS)), self.body()[:400])
        before = self.driver.execute(EXECUTIONS)
        # The daemon goes away and comes back having counted more, with no stats change announced.
        with open(self.world_file) as f:
            world = json.load(f)
        world["replies"]["/v1/dashboard"]["snapshot"]["executions"] = 4321
        with open(self.world_file, "w") as f:
            json.dump(world, f)
        self.stand_in.stop()
        c.check("the window sees the daemon go", self.shows("Daemon offline."))
        self.stand_in.start()
        back = self.wait("const v = (() => {" + EXECUTIONS + "})(); return v && v !== arguments[0] ? v : null",
                         PATIENCE_S, before)
        c.check("coming back, Analytics reads the statistics again", bool(back),
                {"before": before, "now": self.driver.execute(EXECUTIONS)})
        self.widths_shot("analytics")
        self.click_text("[role=tab]", "Usage & Cost")
        c.check("the Usage & Cost tab says what it knows of the usage window",
                self.wait("return [...document.querySelectorAll('section.panel h3')].some((h) => h.textContent === "
                          "'Usage window' && h.nextElementSibling?.textContent)"), self.body()[:600])
        self.widths_shot("analytics-usage", show="[...document.querySelectorAll('section.panel h3')].find((h) => "
                         "h.textContent === 'Usage window')?.scrollIntoView({block: 'center'})")

    def agents(self):
        c = self.checks
        self.resize(1100, 720)
        self.section("Agents")
        card = ("return [...document.querySelectorAll('.agent-card')].find((e) => e.textContent.includes("
                "'Claude (desktop)'))?.textContent.includes('Tool latency 840 ms')")
        c.check("an agent card shows its tool latency from the statistics", self.wait(card), self.body()[:600])
        self.widths_shot("agents")


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-fit-", screen="1600x1000x24") as run:
        world_file = run.path("world.json")
        # A second account signed in beside the world's: "work" stays the current one (first by name).
        with open(WORLD) as f:
            world = json.load(f)
        world["accounts"].append({"profile": SIDE_PROFILE, "base_url": "https://orvo.example", "signed_in": True})
        with open(world_file, "w") as out:
            json.dump(world, out)
        stand_in = run.serve(world_file, record=True)
        driver = run.open_window()
        fit = Fit(driver, checks, run.sock, shots, stand_in, world_file)
        checks.run((fit.reply_box, fit.question, fit.lane, fit.sidebar, fit.other_account, fit.drawer, fit.analytics,
                    fit.agents))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_screen_fit.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
