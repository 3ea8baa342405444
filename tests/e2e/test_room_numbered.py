"""A room of a daemon that numbers its pages (no cursors), walked as a person walks it, in the real window
over the stand-in: from the newest message up to the room's first with "Load older messages" and back down
to the newest with "Load newer messages", every row passed on screen, while the room changes under the
reader. A numbered page is only an offset: each delete or arrival above it moves what it holds.
  - Before each press the daemon deletes and edits messages ahead of the reader (not read yet), behind it
    (read already) and in its window, new messages arrive, and a message of another room of the account is
    edited (one mutation sequence counts for all its rooms).
  - Every third press it deletes the three messages just inside the window's edge while the press's read
    is on its way (it answers late, as the room stands when it answers).
  - Once a walk it pushes its retained head, and 120 of the messages read already go at once (walking down,
    above the reader's place); a flood of 250 comes before the walk back (the reader at the head) and
    another deep in the walk down, a third of each stamped just behind the newest.
  - First, a flood of 1,000 (a third stamped just behind the newest) into a room of 150 whose reader, at the
    head, has read up to its oldest message, and "Load older messages" pressed from there.

What the user is promised, checked with no allowance:
  - each press of "Load older messages" shows older messages, each press of "Load newer messages" newer
    ones, until the walk reaches the room's first message, then its newest;
  - each walk reaches every message the daemon holds (of those there when it began, for the walk back),
    each once, in order: none drawn among messages read before it, none skipped;
  - no deleted message is drawn once its delete has reached the page, and each edited one shows its new
    text once its edit has.

    python3 tests/e2e/test_room_numbered.py BUILD_BIN_DIR [--room numbered|cursor] [--size N] [--seed N]

--room cursor walks rooms of the same sizes read by cursor the same way (the walk's own control: the
promises hold where the pages follow a cursor). The fixture is tests/e2e/numbered_world.json. Every check
prints one line; the exit code is the number of failed checks.
"""

import argparse
import bisect
import json
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_reader import PAGE_THROUGH, READ_S, WALK  # noqa: E402
from page import Page  # noqa: E402
from test_room_truth import answer  # noqa: E402
from test_screens import post  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402

PROFILE = "work"
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numbered_world.json")
ROOMS = {"numbered": ("c-numbered", "Numbered pages"), "cursor": ("c-cursor", "Pages by cursor")}
# The room of 150 a flood comes into while the reader is at its head, having read up to its oldest message.
SMALL = {"numbered": ("c-numbered-150", "Numbered pages, 150"), "cursor": ("c-cursor-150", "Pages by cursor, 150")}
SMALL_SIZE = 150
FROM_MS = 1764547200 * 1000  # the generated messages' first time (the fixture's "generated_from_s"), a second apart
LATE_MS = 250  # how late the daemon answers a page read while it deletes in the reader's window
LATE_EVERY = 3  # presses
AHEAD_KEPT = 300  # messages ahead of the reader a delete leaves at least: the walk's end stays where it was
FLOOD_LATE_MS = 8  # a third of a flood is stamped this far behind the newest
FLOOD_SMALL = 1000  # into the room of 150
FLOOD_FIRST, FLOOD_DOWN, FLOOD_DOWN_AT = 250, 250, 5  # before the walk back; in the walk down, at that press
GONE_AT_ONCE = 120  # messages read already deleted at once
# At which press of each walk the retained head is pushed and the read ones go.
HEAD_AT, GONE_AT = 8, 11


def mid(room, n):
    return f"{room}-{n:07d}"


def number(mid_):
    return int(mid_.rsplit("-", 1)[1])


def stamp(ms):
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(ms // 1000)) + f".{ms % 1000:03d}Z"


def event(kind):
    return {"peer": f"human/{PROFILE}", "kind": kind}


def mutation(change):
    return event({"kind": "room_message_mutation", "account_instance": "", "sequence": 0, "mutation": change})


def records(path):
    """The requests the stand-in recorded, oldest first: (path, body)."""
    out = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if not line.endswith("\n"):
                    break
                entry = json.loads(line)
                out.append((entry.get("path"), json.loads(entry.get("body") or "null")))
    return out


class Walk(Page):
    shot_prefix = "e2e-numbered-"

    def __init__(self, driver, checks, shots, run, room, other, size, seed):
        super().__init__(driver, checks, shots)
        self.run, self.room, self.other, self.rng = run, room, other, random.Random(seed)
        self.size = size
        self.at = {n: FROM_MS + 1000 * n for n in range(size)}  # number -> its time (ms)
        self.late = set()  # arrivals stamped behind the newest
        self.held = list(range(size))  # the daemon's room, in its order (time, then id)
        self.text = {}  # number -> the text of its latest edit
        self.next_n = size  # the next arrival's number
        self.calls = 0  # walk calls made: a change is judged from the call after the one it reached the page by
        self.deleted = {}  # number -> the call from which its delete had reached the page
        self.edited = {}  # number -> the call from which its latest edit had reached the page
        self.shown_deleted, self.stale_edits, self.faults, self.unshown = [], [], [], []
        self.patience = PATIENCE_S

    def place(self, n):
        return (stamp(self.at[n]), mid(self.room, n))

    def message(self, n, content=None):
        return {"id": mid(self.room, n), "chat_id": self.room, "content": content or f"{self.room} message {n}",
                "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
                "inserted_at": stamp(self.at[n]), "updated_at": stamp(self.at[n])}

    # What the daemon does.
    def push(self, events):
        for i in range(0, len(events), 100):
            status = post(self.run.sock, "/v1/stub/events", events[i:i + 100])
            if status != 200:
                raise RuntimeError(f"the stand-in refused the events ({status}): {events[i:i + 1]}")

    def delete(self, n):
        self.held.remove(n)
        return mutation({"kind": "delete", "chat_id": self.room, "message_id": mid(self.room, n)})

    def edit(self, n, why):
        self.text[n] = f"Edited {n} {why} at call {self.calls}"
        return mutation({"kind": "upsert", "message": self.message(n, self.text[n])})

    def arrival(self, late=False):
        """A new message: stamped after the newest, or (late) just behind it."""
        n = self.next_n
        self.next_n += 1
        newest = self.at[self.held[-1]]
        self.at[n] = newest - FLOOD_LATE_MS if late else max(newest + 1, FROM_MS + 1000 * n)
        if late:
            self.late.add(n)
        bisect.insort(self.held, n, key=self.place)
        return event({"kind": "room_message", "chat_id": self.room, "message": self.message(n)})

    def flood(self, count):
        return [self.arrival(late=i % 3 == 0) for i in range(count)]

    def elsewhere(self):
        """An edit in the account's other room: the account's mutation sequence moves on."""
        n = self.rng.randrange(self.size)
        at = stamp(FROM_MS + 1000 * n)
        return mutation({"kind": "upsert", "message": {
            "id": mid(self.other, n), "chat_id": self.other, "content": f"Edited elsewhere at call {self.calls}",
            "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
            "inserted_at": at, "updated_at": at}})

    def retained_head(self):
        head = answer(self.run.sock, "/v1/refreshRoomMessages",
                      {"profile": PROFILE, "chat_id": self.room, "reason": "reconnect"})["snapshot"]
        return event({"kind": "room_head_snapshot", "profile": PROFILE, "snapshot": head})

    def late_reads(self, ms):
        post(self.run.sock, "/v1/stub/world",
             {"key": "read_delay_ms", "value": {"/v1/roomMessages": ms} if ms else {}})

    def daemon_room(self, numbered):
        """The room as the daemon holds it now, by message number."""
        query = {"page": 1, "page_size": 1000, "message_type": "", "since": "", "cursor": "", "cache_only": False}
        if numbered:
            page = answer(self.run.sock, "/v1/roomMessages",
                          {"profile": PROFILE, "chat_id": self.room, "query": dict(query, page_size=1000000)})
            return [number(m["id"]) for m in page["page"]["messages"]]
        head = answer(self.run.sock, "/v1/refreshRoomMessages",
                      {"profile": PROFILE, "chat_id": self.room, "reason": "reconnect"})["snapshot"]
        out, cursor = [number(m["id"]) for m in head["messages"]], head["next_cursor"]
        while cursor:
            page = answer(self.run.sock, "/v1/roomMessages",
                          {"profile": PROFILE, "chat_id": self.room, "query": dict(query, cursor=cursor)})["page"]
            out = [number(m["id"]) for m in page["messages"]] + out
            cursor = page["next_cursor"]
        return out

    # What the window does.
    def call(self, direction, action):
        """One step of the walk in the page; what it drew is judged against what had reached the page before."""
        self.calls += 1
        wanted = [mid(self.room, n) for n in self.text]
        r = self.driver.execute_async(WALK, direction, action, wanted, timeout_s=READ_S)
        for ids in r.get("screens", []):
            for i in ids:
                n = number(i)
                if self.deleted.get(n, self.calls + 1) <= self.calls:
                    self.shown_deleted.append({"message": i, "call": self.calls, "deleted from call": self.deleted[n]})
        for i, text in r.get("texts", {}).items():
            n = number(i)
            if self.edited.get(n, self.calls + 1) <= self.calls and self.text[n] not in text:
                self.stale_edits.append({"message": i, "call": self.calls, "shows": text[-80:], "edit": self.text[n]})
        return r

    def gone_and_edited(self, gone, edited):
        """Waits until no row of `gone` is drawn and each of `edited` (number, text) shows its text; answers
        whether they did, or else what was drawn."""
        ids = [mid(self.room, n) for n in gone]
        wanted = [[mid(self.room, n), t] for n, t in edited]
        shown = self.wait("""
          const [gone, edited] = arguments;
          const row = (id) => document.querySelector(`.vlist [data-message="${id}"]`);
          return gone.every((id) => !row(id)) && edited.every(([id, text]) => row(id)?.innerText.includes(text));""",
                          self.patience, ids, wanted)
        if shown:
            return True
        # Once the window failed to show a change, a short wait: the walk is judged on what it drew anyway.
        self.patience = 15
        drawn = self.driver.execute("return [...document.querySelectorAll('.vlist [data-message]')]"
                                    ".map((e) => e.dataset.message)")
        return {"gone": ids, "edited": wanted, "drawn": [len(drawn), drawn[:1], drawn[-1:]]}

    def taken(self, events):
        """The deletes and edits among the events have reached the page: they count from the next call."""
        for e in events:
            change = e["kind"].get("mutation")
            if not change or (change.get("chat_id") or change.get("message", {}).get("chat_id")) != self.room:
                continue
            if change["kind"] == "delete":
                self.deleted[number(change["message_id"])] = self.calls + 1
            else:
                self.edited[number(change["message"]["id"])] = self.calls + 1

    def open(self, title):
        # To Rooms, again while the sidebar still moves as the page starts (a click meant for Rooms may land
        # on the section that took its place), until the room is listed.
        listed = "return !!document.querySelector('nav.room-list')"
        wait_until(lambda: self.wait(listed, 5) or (self.section("Rooms") and False), what="the room list",
                   showing=self.body)
        self.click_text("button.room-open .truncate", title)
        return self.wait("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S,
                         mid(self.room, self.held[-1]))

    def changes(self, screen, back, press):
        """Before a press: deletes and edits ahead of the reader, behind it and in its window, arrivals and an
        edit in the other room; waited for until the reader's window (the rows drawn at the walk's edge) shows
        its own, the last: the page takes events in order, so every one before them has reached it too."""
        shown = sorted((number(i) for i in screen), key=self.place)
        lo, hi = self.place(shown[0]), self.place(shown[-1])
        ahead = [n for n in self.held if (self.place(n) < lo if back else self.place(n) > hi)]
        behind = [n for n in self.held if (self.place(n) > hi if back else self.place(n) < lo)]
        events = [self.elsewhere()]
        # Ahead: just past the edge (within two pages), and anywhere; never the last messages ahead.
        if len(ahead) > AHEAD_KEPT:
            near = ahead[-200:-20] if back else ahead[20:200]
            far = ahead[AHEAD_KEPT // 2:-AHEAD_KEPT // 2]
            events.append(self.delete(self.rng.choice(near)))
            events.append(self.edit(self.rng.choice([n for n in far if n in self.held]), "ahead"))
            if back and press == 0:
                events.append(self.delete(self.held[0]))  # the room's first message
        # Once a walk, more than a page of the messages read already at once: walking down, rows above the
        # reader's place go.
        if press == GONE_AT:
            held = set(self.held)
            read = [n for n in behind if n in held]
            events += [self.delete(n) for n in self.rng.sample(read, min(GONE_AT_ONCE, len(read)))]
        if len(behind) > 10:
            events.append(self.delete(self.rng.choice([n for n in behind if n in self.held])))
            events.append(self.edit(self.rng.choice([n for n in behind if n in self.held]), "behind"))
        if not back and press == FLOOD_DOWN_AT:
            events += self.flood(FLOOD_DOWN)
        events += [self.arrival(), self.arrival()]
        # In the window, away from its edge: the marks that the page has taken the rest.
        inner = [n for n in shown[3:-3] if n in self.held]
        gone, kept = self.rng.sample(inner, 2) if len(inner) >= 2 else (None, None)
        if gone is not None:
            events.append(self.delete(gone))
            events.append(self.edit(kept, "in the window"))
        self.push(events)
        shows = self.gone_and_edited([gone] if gone is not None else [],
                                     [(kept, self.text[kept])] if kept is not None else [])
        self.taken(events)
        if press == HEAD_AT:
            self.push([self.retained_head()])
        return shows

    def walk(self, direction):
        """Walks to the room's first message (back) or its newest (down), a press at a time; answers the ids
        read in list order, and the presses."""
        c = self.checks
        back = direction == "back"
        label = "older" if back else "newer"
        began = time.time()
        order = []
        steps = []  # per press: the edge before it, the edge the walk found after it, the reads it made
        spent = {"read": 0.0, "changes": 0.0, "press": 0.0}
        r = self.call(direction, "start")
        order += r.get("fresh", [])
        for press in range(200):
            t0 = time.time()
            r = self.call(direction, "read")
            spent["read"] += time.time() - t0
            if r.get("error"):
                self.faults.append({"walk": direction, "press": press, "read failed": r})
                break
            order = r["fresh"] + order if back else order + r["fresh"]
            self.note_between(direction, press, r)
            if steps:
                steps[-1]["after"] = r["edge"]
            if not r["button"]:
                break
            t0 = time.time()
            shown = self.changes(r["screens"][-1], back, press)
            if shown is not True:
                self.unshown.append({"walk": direction, "press": press, "before it": shown})
            spent["changes"] += time.time() - t0
            t0 = time.time()
            before = len(records(self.run.record))
            late = press % LATE_EVERY == LATE_EVERY - 1
            gone = []
            if late:
                # The three messages just inside the window's edge go while the press's read is on its way.
                shown = sorted((number(i) for i in r["screens"][-1]), key=self.place)
                gone = [n for n in (shown[1:4] if back else shown[-4:-1]) if n in self.held]
                self.late_reads(LATE_MS)
                clicked = self.call(direction, "click")
                self.push([self.delete(n) for n in gone])
                p = clicked if clicked.get("error") else self.call(direction, "settle")
                self.late_reads(0)
                # The page has them once they are gone from its window (their events come in order, before those
                # of the next changes, which are waited for).
                for n in gone:
                    self.deleted[n] = self.calls + 1
            else:
                p = self.call(direction, "press")
            spent["press"] += time.time() - t0
            if p.get("error"):
                self.faults.append({"walk": direction, "press": press, "press failed": p})
                break
            order = p["fresh"] + order if back else order + p["fresh"]
            self.note_between(direction, press, p)
            if gone:
                went = self.gone_and_edited(gone, [])
                if went is not True:
                    self.unshown.append({"walk": direction, "press": press, "deleted while it read": went})
            asked = [(path.removeprefix("/v1/"), (body or {}).get("query", {}).get("page"))
                     for path, body in records(self.run.record)[before:]
                     if path in ("/v1/roomMessages", "/v1/refreshRoomMessages")]
            steps.append({"press": press, "before": r["edge"], "late": late, "reads": asked, "s": p.get("s")})
        print(f"  walk {direction}: " + ", ".join(f"{k} {v:.1f} s" for k, v in spent.items()), flush=True)
        # Each press showed something further on, and the last reached the end.
        end = mid(self.room, self.held[0] if back else self.held[-1])
        still = [s for s in steps if "after" not in s or not (
            self.place(number(s["after"])) < self.place(number(s["before"])) if back
            else self.place(number(s["after"])) > self.place(number(s["before"])))]
        c.check(f"walk {direction}: each of {len(steps)} presses of \"Load {label} messages\" shows {label} "
                "messages", steps and not still, [dict(s, room_end=end) for s in still[:5]])
        c.check(f"walk {direction}: it ends at the room's {'first' if back else 'newest'} message, {end} "
                f"({time.time() - began:.1f} s)", bool(steps) and steps[-1].get("after") == end,
                [steps[-1:], self.faults[-1:]])
        return order, steps

    def note_between(self, direction, press, r):
        """Rows drawn among those read that were not read: a message skipped or put among them."""
        # A message stamped behind the newest comes among the newest rows: where it belongs.
        between = [i for i in r.get("between", []) if number(i) not in self.late]
        # Walking back, a row newer than all read is one that came at the head the window still shows.
        after = [i for i in r.get("after", []) if number(i) < self.size]
        if between or after:
            self.faults.append({"walk": direction, "press": press, "drawn among rows read": between + after})

    def run_walks(self, key):
        c = self.checks
        numbered = key == "numbered"
        title = ROOMS[key][1]
        c.check(f"the room \"{title}\" opens at its newest message", self.open(title), self.body()[-300:])
        # A flood while the reader, at the head, has read up to its oldest message; the walk back starts at the
        # newest, once the flood shows.
        self.call("back", "read")
        self.push(self.flood(FLOOD_FIRST))
        c.check(f"after a flood of {FLOOD_FIRST}, it shows at the end of the list", self.flood_shown(),
                self.body()[-300:])
        at_start = list(self.held)
        back, back_steps = self.walk("back")
        self.shot(f"{key}-first")
        down, down_steps = self.walk("down")
        self.shot(f"{key}-newest")
        final = self.daemon_room(numbered)
        c.check("the test's account of the room is the daemon's", final == self.held,
                [len(final), len(self.held), sorted(set(final) ^ set(self.held))[:10]])
        # The head followed once reached: a message that comes now shows.
        arrived = self.arrival()
        self.push([arrived])
        c.check("at the newest, a new message shows", self.wait(
            "return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S,
            arrived["kind"]["message"]["id"]), self.body()[-300:])
        held = set(final)
        for name, order, steps, wanted in (("back", back, back_steps, [n for n in at_start if n in held]),
                                           ("down", down, down_steps, final)):
            got = [number(i) for i in order]
            kept = [n for n in got if n in held]
            missing = [n for n in wanted if n not in set(got)]
            c.check(f"walk {name}: every message the daemon holds is reached once, in order ({len(got)} read, "
                    f"{len(wanted)} held)", kept == wanted and len(set(got)) == len(got),
                    {"missing": self.spans(missing), "passed at": self.passed_at(missing, steps, name == "back"),
                     "out of order": [a for a, b in zip(kept, wanted) if a != b][:5],
                     "never held": [n for n in got if n not in held and n not in self.deleted][:5]})
        c.check("the walks drew their rows without a fault", not self.faults, self.faults[:5])
        c.check("each change in the reader's window shows there", not self.unshown, self.unshown[:5])
        c.check(f"no deleted message is drawn once its delete reached the page ({len(self.deleted)} deleted)",
                not self.shown_deleted, self.shown_deleted[:5])
        c.check(f"each edited message shows its new text once the edit reached the page ({len(self.edited)} edited)",
                not self.stale_edits and bool(self.edited), self.stale_edits[:5])

    def flood_shown(self):
        """Whether the list, scrolled to its end, draws the flood's last message: the last event sent, stamped just
        behind the newest (the page takes a flood in batches, and a head read where the backlog was cut)."""
        return self.wait("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight; "
                         "return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S,
                         mid(self.room, self.next_n - 1))

    def flood_at_the_head(self, title):
        """A flood of 1,000 (a third stamped just behind the newest) into a room of 150 whose reader, at the head,
        has read up to its oldest message: each press of "Load older messages" from there shows older messages,
        the first press included, until the room's first message."""
        c = self.checks
        c.check(f"the room \"{title}\" opens at its newest message", self.open(title), self.body()[-300:])
        self.driver.execute("""
          window.__arrived = 0;
          window.__ZEL__.listen('daemon-event', (e) => {
            const kind = e.payload?.kind;
            if (kind?.kind === 'room_message' && kind.chat_id === arguments[0]) window.__arrived++;
          });""", self.room)
        self.call("back", "here")
        self.call("back", "read")
        self.push(self.flood(FLOOD_SMALL))
        # The window the press goes on from is the one the flood left: its events reached the page, and the list
        # draws the last of them.
        taken = self.wait("return window.__arrived >= arguments[0]", PATIENCE_S, FLOOD_SMALL) and self.flood_shown()
        self.call("back", "here")
        top = self.call("back", "read")
        before = len(records(self.run.record))
        edges = self.driver.execute_async(PAGE_THROUGH, "older", timeout_s=READ_S)
        asked = [(path.removeprefix("/v1/"), (body or {}).get("query", {}).get("page"))
                 for path, body in records(self.run.record)[before:]
                 if path in ("/v1/roomMessages", "/v1/refreshRoomMessages")]
        seen = [top.get("edge")] + [e if isinstance(e, str) else None for e in edges]
        still = [{"press": i, "before": a, "after": b} for i, (a, b) in enumerate(zip(seen, seen[1:]))
                 if not (a and b and self.place(number(b)) < self.place(number(a)))]
        c.check(f"after a flood of {FLOOD_SMALL} at the head, each of {len(edges)} presses of \"Load older "
                "messages\" shows older messages", bool(taken) and bool(edges) and not still,
                {"still": still[:5], "edges": seen[:12], "reads": asked[:12]})
        c.check("and the presses reach the room's first message", seen[-1] == mid(self.room, self.held[0]),
                seen[-3:])

    def spans(self, numbers):
        """Runs of consecutive message numbers, as "first-last"."""
        out = []
        for n in numbers:
            if out and n == out[-1][1] + 1:
                out[-1][1] = n
            else:
                out.append([n, n])
        runs = [f"{a}-{b}" if a != b else f"{a}" for a, b in out]
        return runs[:10] + ([f"... {len(runs)} runs"] if len(runs) > 10 else [])

    def passed_at(self, missing, steps, back):
        """The press after which the walk was past each missing message: the first whose edge lies beyond it."""
        out = []
        for n in missing[:200]:
            for s in steps:
                edge = self.place(number(s.get("after") or s["before"]))
                if (edge < self.place(n)) if back else (edge > self.place(n)):
                    entry = {k: s.get(k) for k in ("press", "before", "after", "late", "reads")}
                    if entry not in out:
                        out.append(entry)
                    break
        return out[:5]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--room", choices=sorted(ROOMS), default="numbered")
    parser.add_argument("--size", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=90)
    args = parser.parse_args()
    tool("WebKitWebDriver")
    checks = Checks()
    began = time.time()
    with open(FIXTURE) as f:
        world = json.load(f)
    for entry in world["rooms"]:
        if entry["chat"]["id"] in (room for room, _ in ROOMS.values()):
            entry["generated_messages"] = args.size
    bin_dir = os.path.abspath(args.bin_dir)
    # A tall window reads a long room in fewer screens.
    with WindowRun(bin_dir, "zel-e2e-numbered-", screen="1280x2000x24") as run:
        path = run.path("world.json")
        with open(path, "w") as f:
            json.dump(world, f)
        run.serve(path, record=True)
        driver = run.open_window(window_size=(1280, 1900))
        room, other = (ROOMS[k][0] for k in (args.room, next(k for k in ROOMS if k != args.room)))
        walk = Walk(driver, checks, screenshots_folder(bin_dir), run, room, other, args.size, args.seed)
        small = Walk(driver, checks, None, run, SMALL[args.room][0], other, SMALL_SIZE, args.seed)
        checks.run([lambda: small.flood_at_the_head(SMALL[args.room][1]), lambda: walk.run_walks(args.room)])
    print(f"  {args.room} room of {args.size}, seed {args.seed}: {time.time() - began:.1f} s", flush=True)
    return checks.failed


if __name__ == "__main__":
    sys.exit(main())
