"""The window kept current by the daemon's events alone: the real window over the stand-in, and no inbox
snapshot ever pushed.

    python3 tests/e2e/test_live_state.py BUILD_BIN_DIR

A live mention of the signed-in user reaches the Inbox; a live question shows there and leaves when resolved;
a live permission ask shows there; a lane that appears while a room's Work tab is open shows on it; a message
an agent receives shows in its open chat. Each event is handed to the stand-in, which streams it; the stand-in
never follows one with an inbox snapshot here. Every check prints one line; the exit code is the number of
failed checks.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from page import Page  # noqa: E402
from test_screens import message, post, requests  # noqa: E402

AGENT_CHAT = {"id": "c-agent", "title": "Release notes with Claude", "task_id": "",
              "updated_at": "2026-12-18T09:00:00Z", "last_message_at": "2026-12-18T09:00:00Z"}
HISTORY = [{"id": f"h-{i}", "chat_id": "c-agent", "content": text, "sender_id": sender, "sender_name": name,
            "sender_type": kind, "kind": "text", "at": f"2026-12-18T09:0{i}:00Z"}
           for i, (text, sender, name, kind) in enumerate([
               ("Draft the release notes for 4.2, please.", "u-ada", "Ada Lovelace", "user"),
               ("On it: I will start from the changelog.", "ag-orvo-desktop", "Claude (desktop)", "agent")])]
NEW_ITEM = {"id": "t-40", "subject": "Draft the launch post", "status": "in_progress", "origin_chat_id": "c-daemon"}


def write_world(path):
    """The fixture world, where every agent holds one chat of its own with a short history."""
    with open(WORLD) as f:
        world = json.load(f)
    world["replies"]["/v1/chats"] = {"chats": [AGENT_CHAT]}
    world["replies"]["/v1/chatHistory"] = {"messages": HISTORY}
    with open(path, "w") as f:
        json.dump(world, f)


def event(peer, kind):
    return {"peer": peer, "kind": kind}


class Live(Page):
    shot_prefix = "e2e-live-"

    def __init__(self, driver, checks, sock, record, shots):
        super().__init__(driver, checks, shots)
        self.sock, self.record = sock, record

    def push(self, peer, kind):
        return post(self.sock, "/v1/stub/event", event(peer, kind)) == 200

    def texts(self, selector):
        return self.driver.execute(
            "return [...document.querySelectorAll(arguments[0])].map((e) => e.innerText)", selector)

    def agent_chat(self):
        """Entering Rooms opens the agents' newest chat; a message the agent receives joins it, after its history."""
        c = self.checks
        c.check("the main window shows the world's rooms", self.shows("Desktop launch"), self.body()[:400])
        self.section("Rooms")
        c.check("entering Rooms opens the agent's own chat with its history",
                self.shows("On it: I will start from the changelog."), self.body()[:600])
        inbound = {"chat_id": "c-agent", "message_id": "in-1", "sender_id": "u-ada", "sender_name": "Ada Lovelace",
                   "sender_handle": "ada", "sender_type": "user", "content": "Mention the new installer too.",
                   "enqueued_at": 1797584700, "addressed_to_user": False}
        c.check("the stand-in streams an inbound message",
                self.push("work/orvo-desktop", {"kind": "inbound", "message": inbound}))
        shown = self.shows("Mention the new installer too.")
        rows = self.texts(".vlist .vrow")
        order = [next((i for i, r in enumerate(rows) if text in r), -1) for text in
                 ("Draft the release notes for 4.2", "On it: I will start", "Mention the new installer too.")]
        c.check("the new message shows in the open agent chat, after the two it had, in order",
                shown and -1 not in order and order == sorted(order), rows)
        self.shot("agent-chat")
        self.audit("an agent's chat")

    def mention(self):
        c = self.checks
        live = message("m-live-9", "c-review", "u-grace", "Grace Hopper", "@[[u-ada]] could you review the live patch?",
                       "user")
        live["inserted_at"] = live["updated_at"] = "2026-12-18T10:00:00Z"
        plain = message("m-live-10", "c-review", "u-grace", "Grace Hopper", "no mention in this one", "user")
        c.check("the stand-in streams two room messages",
                self.push("work/zeld", {"kind": "room_message", "chat_id": "c-review", "message": plain})
                and self.push("work/zeld", {"kind": "room_message", "chat_id": "c-review", "message": live}))
        self.section("Inbox")
        c.check("the live mention of the signed-in user reaches the Inbox",
                self.shows("could you review the live patch?"), self.body()[:600])
        # Streamed before the mention, which is listed: it has been taken.
        c.check("a live message that mentions nobody does not", self.absent("no mention in this one", 1))

    def question(self):
        c = self.checks
        asked = {"kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": "t-9",
                 "questions": [{"id": "q-live-1", "prompt": "Which branch should I release from?",
                                "options": ["main", "release/4.2"], "multi_select": False}],
                 "asked_at": 1797584400}
        c.check("the stand-in streams a question", self.push("work/zeld", asked))
        c.check("the live question shows in the Inbox", self.shows("Which branch should I release from?"),
                self.body()[:600])
        c.check("the mention is still there beside it", self.shows("could you review the live patch?"))
        self.shot("inbox")
        self.audit("the Inbox of rich previews")
        resolved = {"kind": "agent_questions_resolved", "session": "default", "room": "c-daemon", "task_id": "t-9",
                    "question_ids": ["q-live-1"]}
        c.check("the stand-in streams its resolution", self.push("work/zeld", resolved))
        # Gone from the Inbox's list and pane (the sidebar's live region may still hold the last thing it said).
        gone = self.wait("return !(document.querySelector('main')?.innerText ?? document.body.innerText)"
                         ".includes('Which branch should I release from?')")
        c.check("the resolved question leaves the Inbox", gone, self.body()[:600])

    def permission(self):
        c = self.checks
        record = {"request": {"id": "perm-live-1", "session_id": "default", "chat_id": "c-daemon",
                              "agent_session_id": "s-default", "turn_id": "t1", "source_message_id": None,
                              "provider": "codex", "action": "Run cargo publish",
                              "description": "Publish the zeld crate live", "metadata_json": "{}",
                              "created_at": 1797584400, "expires_at": 0},
                  "status": "pending", "decision": None, "resolved_at": 0}
        c.check("the stand-in streams a permission ask",
                self.push("work/zeld", {"kind": "runtime_permission_requested", "record": record}))
        c.check("the live permission ask shows in the Inbox", self.shows("Publish the zeld crate live"),
                self.body()[:600])
        c.check("no inbox snapshot was ever pushed", not requests(self.record, "/v1/stub/event") or all(
            r.get("kind", {}).get("kind") != "inbox_snapshot" for r in requests(self.record, "/v1/stub/event")))

    def lane(self):
        c = self.checks
        self.section("Rooms")
        self.click_text("button.room-open .truncate", "zeld performance")
        self.click_text(".room-head [role=tab]", "Work")
        c.check("the Work tab shows the lane the room had", self.shows("Profile the event stream"),
                self.body()[-800:])
        c.check("and not yet the lane to come", self.absent("Draft the launch post", 1))
        # The desktop agent takes on work in the room: a session of its bound there, and an item.
        with open(WORLD) as f:
            world = json.load(f)
        items, peers = world["work_items"], world["peers"]
        items["ada/claude-desktop"].append(NEW_ITEM)
        desktop = next(p for p in peers if p["peer"]["scope"] == "orvo-desktop")
        desktop["peer"]["host_sessions"].append(dict(desktop["peer"]["host_sessions"][0], id="second", room="c-daemon"))
        changed = all(post(self.sock, "/v1/stub/world", {"key": key, "value": value}) == 200
                      for key, value in (("work_items", items), ("peers", peers)))
        pushed = self.push("work/zeld", {"kind": "task_lane_changed", "runtime_id": "default", "revision": 1,
                                         "affected_rooms": ["c-daemon"]})
        c.check("the stand-in takes the new work and streams task_lane_changed", changed and pushed)
        lanes = "return document.querySelector('section[aria-label=Lanes]')?.innerText || ''"
        shown = self.wait("return (document.querySelector('section[aria-label=Lanes]')?.innerText || '')"
                          ".includes('Draft the launch post')")
        text = self.driver.execute(lanes)
        c.check("the new lane shows on the open Work tab, among the active lanes", shown, text)
        c.check("beside the lane it had, each under its agent",
                all(t in text for t in ("Codex (daemon)", "Profile the event stream", "Claude (desktop)")), text)
        self.shot("work")
        self.audit("a room's Work tab, live")


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-live-") as run:
        world_file = run.path("world.json")
        write_world(world_file)
        run.serve(world_file, record=True)
        driver = run.open_window()
        live = Live(driver, checks, run.sock, run.record, shots)
        checks.run((live.agent_chat, live.mention, live.question, live.permission, live.lane))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_live_state.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
