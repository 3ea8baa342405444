"""The open room tells the truth: what the window lets a person reach is every message the daemon holds,
in order, as it now stands, after a flood during a page stall (and its mentions of the user reach the
Inbox), a daemon restart, a late edit or message, a delete in a gap (one after the reader's own send too),
a message deleted before the head read that lacks it, a cached head behind the daemon paged back from, a
gap read while edits keep coming; paging forward keeps the reader's place, and so does a scroll the page
was too busy to take before a reply brought a message. A page that draws late is read all the same, and a list
that jumps is caught.

    python3 tests/e2e/test_room_truth.py BUILD_BIN_DIR

The stand-in serves tests/support/zeld-stub/world.json with more rooms whose head reads give their
newest 100 messages (the flooded one's newest 1,000, so that its head meets what the window held before
the cut, and the one drawn late all of its 300); it keeps what is pushed into them, mutations included, and slows the replies of a route when
asked to. Every check prints one line; the exit code is the number of failed checks.
"""

import json
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list_reader import DRAWN_HERE, LAST_ON_SCREEN, ON_SCREEN, PAGE_BACK, READ, READ_S  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, wait_until  # noqa: E402
from page import Page, open_rooms_screen  # noqa: E402
from test_screens import post, requests  # noqa: E402

PROFILE = "work"
CLOCK_OFFSET_S = -2 * 86400
FLOOD = 2000  # messages pushed, as fast as the stand-in and the desktop take them, around the stall
STALL_S = 3.5  # the page busy while the flood comes
AGAIN_S = 2.2  # and again as what the shell held meanwhile arrives: past the page's 2 s bound on an event's wait
READ_MS = 400  # how long after it was asked a head read answers while the edits come
SLOW_READ_MS = 1500  # how long after it was asked a read answers while the reader scrolls in a busy page
CACHED_READ_MS = 10000  # how long the first read of a room with a stale cached head takes: the reader pages back meanwhile


def message(room, n, base, content=None):
    at = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(base + n))
    return {"id": f"{room}-{n:05d}", "chat_id": room, "content": content or f"{room} message {n}",
            "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
            "inserted_at": at, "updated_at": at}


# Each room: its title, how many messages it starts with, and the time of its first.
ROOMS = {"c-flood": ("Flooded", 200, 1764547200), "c-restart": ("Restarted", 150, 1764633600),
         "c-edit": ("Edited late", 1000, 1764720000), "c-gap": ("Deleted in a gap", 120, 1764806400),
         "c-forward": ("Read forward", 1150, 1764892800), "c-long1400": ("Long 1400", 1400, 1764979200),
         "c-long3000": ("Long 3000", 3000, 1765065600), "c-deleted": ("Deleted before its head", 120, 1765152000),
         "c-cached": ("Cached behind", 150, 1765238400), "c-edits": ("Edited on and on", 150, 1765324800),
         "c-sent": ("Sent before a gap", 150, 1765411200), "c-late": ("Drawn late", 300, 1765497600),
         "c-slow": ("Scrolled in a slow frame", 300, 1765584000),
         # Stamped within the last hour, fewer than a head read gives: the daemon's send sorts above them all.
         "c-today": ("Talked today", 99, int(time.time()) - 3600)}


def room_messages(room, count=None):
    title, seeded, base = ROOMS[room]
    return [message(room, n, base) for n in range(count if count is not None else seeded)]


def write_world(path, held=None, sequence=0, delays=None):
    """The fixture world with the rooms added; `held` replaces the messages of the rooms it names, `delays`
    slows the replies of the routes it names (milliseconds)."""
    with open(WORLD) as f:
        world = json.load(f)
    template = next(r for r in world["rooms"] if r["profile"] == PROFILE)
    for room, (title, _, base) in ROOMS.items():
        entry = json.loads(json.dumps(template))
        entry["chat"].update(id=room, title=title, updated_at="2026-12-01T00:00:00Z",
                             last_message_at=time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(base)))
        # The flooded room's head reaches back far enough to meet what the window held before the cut; the room
        # drawn late is read whole from its head.
        entry["head_size"] = 1000 if room in ("c-flood", "c-late") else 100
        entry["messages"] = (held or {}).get(room) or room_messages(room)
        world["rooms"].append(entry)
    world["mutation_sequence"] = sequence
    # The daemon's clock two days behind the page's: what it stamps must be what shows.
    world["clock_offset_s"] = CLOCK_OFFSET_S
    # Reads and mutations carry the account's instance, as the daemon's do.
    world["account_instance"] = "acct-work"
    if delays:
        world["reply_delay_ms"] = delays
    with open(path, "w") as f:
        json.dump(world, f)


def answer(socket_path, path, body, timeout=PATIENCE_S):
    """One POST to the stand-in; returns its reply's body, parsed."""
    data = json.dumps(body).encode()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(timeout)
        s.connect(socket_path)
        s.sendall(f"POST {path} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                  f"Content-Length: {len(data)}\r\nConnection: close\r\n\r\n".encode() + data)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    return json.loads(reply.split(b"\r\n\r\n", 1)[1])


def room_event(kind):
    return {"peer": f"human/{PROFILE}", "kind": kind}


def live(m):
    return room_event({"kind": "room_message", "chat_id": m["chat_id"], "message": m})


def upsert(m):
    return room_event({"kind": "room_message_mutation", "account_instance": "", "sequence": 0,
                       "mutation": {"kind": "upsert", "message": m}})


def delete(m):
    return room_event({"kind": "room_message_mutation", "account_instance": "", "sequence": 0,
                       "mutation": {"kind": "delete", "chat_id": m["chat_id"], "message_id": m["id"]}})


def mention(m):
    """The message as one that mentions the signed-in user."""
    return dict(m, content=f"@[[u-ada]] {m['id']} is for you")


# The page's scheduled work (React's scheduler posts to a message channel) runs the given milliseconds behind
# (null: on time again): the list draws each scroll late, frames after it was asked for, as on a loaded machine.
DRAW_LATE = """
const late = arguments[0];
const own = MessagePort.prototype.__onTime || MessagePort.prototype.postMessage;
MessagePort.prototype.__onTime = own;
MessagePort.prototype.postMessage = late === null ? own : function (...message) {
  setTimeout(() => own.apply(this, message), late);
};
"""
# The third time the list is scrolled, it moves three screens further up on its own, as it takes the scroll: a jump.
JUMP_ONCE = """
const list = document.querySelector('.vlist');
let scrolls = 0;
const jump = () => {
  if (++scrolls !== 3) return;
  list.removeEventListener('scroll', jump, true);
  list.scrollTop -= 3 * list.clientHeight;
};
list.addEventListener('scroll', jump, true);
"""


# Busies the page for the given milliseconds once the flood's first event has reached it (and its
# queue), while the stand-in goes on pushing; then, for a shorter while, early in the batch that
# brings what the shell held meanwhile (an event a few hundred on, in a later task): what that
# batch queues waits past the page's bound on an event's wait, so the stalls end in a cut of many.
STALL = """
const [ms, again, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const busy = (t) => { const until = Date.now() + t; while (Date.now() < until) {} };
let stalls = 0;
let armed = true;
let first = 0;
window.__ZEL__.listen('daemon-event', (e) => {
  const id = e.payload?.kind?.message?.id || '';
  if (!armed || !id.startsWith('c-flood-') || stalls === 2) return;
  const n = Number(id.slice('c-flood-'.length));
  if (stalls && n < first + 50) return;
  first = n;
  busy(stalls++ ? again : ms);
  // The rest of this batch is handed on now; the next one comes in a later task.
  armed = false;
  setTimeout(() => { armed = true; }, 0);
  if (stalls === 2) done(true);
}).then((stop) => setTimeout(stop, 60000), (e) => done(String(e)));
"""


class Truth(Page):
    shot_prefix = "e2e-truth-"

    def __init__(self, driver, checks, shots, run, stand_in, world):
        super().__init__(driver, checks, shots)
        self.run, self.stand_in, self.world = run, stand_in, world
        self.sequence = 0  # the stand-in's mutation sequence, which a restart must not take back

    def open(self, room):
        """Opens the room; True once its newest message is drawn."""
        self.click_text("button.room-open .truncate", ROOMS[room][0])
        return self.drawn(room_messages(room)[-1]["id"])

    def drawn(self, mid, timeout=PATIENCE_S):
        return bool(self.wait("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", timeout, mid))

    def taken(self, m):
        """Pushes one more live message into the open room, the reader at its end, and answers whether it is
        drawn: the page takes the daemon's events in order, so every event pushed before it has been applied."""
        post(self.run.sock, "/v1/stub/event", live(m))
        return self.drawn(m["id"])

    def heads(self, room):
        return sum(1 for b in requests(self.run.record, "/v1/refreshRoomMessages") if (b or {}).get("chat_id") == room)

    def reach(self, name, expected, wanted=()):
        """Reads the open room back to its first message: every id expected, in order, and nothing else."""
        began = time.time()
        read = self.driver.execute_async(READ, "back", list(wanted), timeout_s=READ_S)
        ids = read.get("ids") or []
        missing = [i for i in expected if i not in set(ids)]
        # What the list did when the read failed: where it was, and the rows before and after.
        failed = {k: read[k] for k in ("error", "before", "after", "saw") if k in read}
        self.checks.check(f"{name}: every message the daemon holds is reachable, in order ({len(ids)} read in "
                          f"{time.time() - began:.1f} s)", not read.get("error") and ids == expected,
                          [failed, len(ids), len(expected), missing[:5], len(missing),
                           [i for i in ids if i not in set(expected)][:5]])
        return read.get("texts") or {}

    def flood_in_a_stall(self):
        """(a) Several thousand messages into the open room while the page is busy for 3.5 s."""
        c = self.checks
        self.section_rooms()
        c.check("the flooded room opens", self.open("c-flood"), self.body()[-300:])
        before = self.heads("c-flood")
        _, _, base = ROOMS["c-flood"]
        flood = [message("c-flood", n, base) for n in range(200, 200 + FLOOD)]
        # Mentions of the user among the older half, which the head read after the cut does not bring again.
        mentions = list(range(50, FLOOD // 2, 100))
        for i in mentions:
            flood[i] = mention(flood[i])

        failures = []

        def push():
            try:
                for i in range(0, len(flood), 100):
                    post(self.run.sock, "/v1/stub/events", [live(m) for m in flood[i:i + 100]], timeout=60)
            except OSError as failure:
                failures.append(failure)

        pusher = threading.Thread(target=push)
        pusher.start()
        # The page stalls as the flood comes, at its first event: what it queued waits past the bound.
        stalled = self.driver.execute_async(STALL, STALL_S * 1000, AGAIN_S * 1000, timeout_s=PATIENCE_S)
        pusher.join()
        c.check("the page stalled for 3.5 s in the flood, and again as the backlog came", stalled is True, stalled)
        c.check("the stand-in took the whole flood", not failures, failures)
        c.check("after the stall the newest message is drawn", self.drawn(flood[-1]["id"]), self.body()[-300:])
        c.check("the stall ended in a cut: the room's head was read again", self.heads("c-flood") > before,
                [before, self.heads("c-flood")])
        self.reach("after a flood during a stall", [m["id"] for m in room_messages("c-flood") + flood])
        self.click_text("nav button.nav-item .nav-label", "Inbox")

        def missing():
            listed = self.body()
            return [flood[i]["id"] for i in mentions if f"{flood[i]['id']} is for you" not in listed]
        wait_until(lambda: not missing(), what="every mention of the user listed", showing=missing)
        c.check(f"each of the {len(mentions)} mentions of the user in the flood reaches the Inbox", not missing(),
                [missing(), self.body()[:600]])

    def restart(self):
        """(b) The daemon comes back holding messages the window never saw, then live messages."""
        c = self.checks
        self.section_rooms()
        c.check("the room of the restart opens", self.open("c-restart"), self.body()[-300:])
        held = room_messages("c-restart", 450)  # 300 the window never saw
        self.stand_in.stop()
        write_world(self.world, {"c-restart": held}, self.sequence)
        self.stand_in.start(self.world)
        _, _, base = ROOMS["c-restart"]
        # 20 a second, from before the window's stream is back until after its head is read again.
        later = [message("c-restart", n, base) for n in range(450, 530)]
        for m in later:
            post(self.run.sock, "/v1/stub/event", live(m))
            time.sleep(0.05)
        c.check("after the restart the newest live message is drawn", self.drawn(later[-1]["id"]),
                self.body()[-300:])
        self.reach("after a restart and live messages", [m["id"] for m in held + later])
        write_world(self.world, sequence=self.sequence)

    def late_edit(self):
        """(c) An edit of a message 500 back, and a message whose time lies 500 back, in a 1,000-message room."""
        c = self.checks
        self.section_rooms()
        c.check("the 1,000-message room opens", self.open("c-edit"), self.body()[-300:])
        all_ = room_messages("c-edit")
        edited = dict(all_[500], content="Edited long after it was written")
        late = dict(all_[499], id="c-edit-00499-late", content="Arrived late")
        post(self.run.sock, "/v1/stub/event", upsert(edited))
        self.sequence += 1
        post(self.run.sock, "/v1/stub/event", live(late))
        after = message("c-edit", len(all_), ROOMS["c-edit"][2])
        c.check("a message pushed after the edit and the late message is drawn", self.taken(after), self.body()[-300:])
        expected = [m["id"] for m in all_[:500]] + [late["id"]] + [m["id"] for m in all_[500:]] + [after["id"]]
        texts = self.reach("after a late edit and a late message", expected, [edited["id"], late["id"]])
        c.check("the edit shows", "Edited long after it was written" in texts.get(edited["id"], ""), texts)
        c.check("the late message shows", "Arrived late" in texts.get(late["id"], ""), texts)

    def delete_in_a_gap(self):
        """(d) A message deleted, and one edited, while the stream was down."""
        c = self.checks
        self.section_rooms()
        c.check("the room of the gap opens", self.open("c-gap") and self.drawn("c-gap-00102"), self.body()[-300:])
        # The reader has paged back through the oldest before the gap: the page holds them.
        paged = self.driver.execute_async(PAGE_BACK, "c-gap", 0, timeout_s=READ_S)
        c.check("the reader paged back to the room's first message", paged.get("at") == 0, [paged, self.body()[:300]])
        self.driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight")
        # One deleted and one edited inside the head the page will read, one of each older than it.
        held = [m for m in room_messages("c-gap") if m["id"] not in ("c-gap-00102", "c-gap-00005")]
        held[105] = dict(held[105], content="Edited while the stream was down")
        held[9] = dict(held[9], content="Old one edited while the stream was down")
        edited, old_edited = held[105]["id"], held[9]["id"]
        self.stand_in.stop()
        self.sequence += 2  # the daemon counted two mutations meanwhile
        write_world(self.world, {"c-gap": held}, self.sequence)
        self.stand_in.start(self.world)
        applied = self.after_the_gap("return !document.querySelector('[data-message=\"c-gap-00102\"]') && "
                                     "(document.querySelector(`[data-message=\"${arguments[0]}\"]`)?.innerText || '')"
                                     ".includes('Edited while the stream was down')", edited)
        c.check("a message deleted while the stream was down is gone after the next event, and an edit then shows",
                applied, self.body()[-600:])
        self.rows_apart("after a delete and an edit in a gap")
        texts = self.reach("after a delete and edits in a gap, older than the head too", [m["id"] for m in held],
                           [old_edited])
        c.check("an old message edited in the gap shows its edit when paged back to",
                "Old one edited while the stream was down" in texts.get(old_edited, ""), texts.get(old_edited))
        write_world(self.world, sequence=self.sequence)

    def after_the_gap(self, script, *args):
        """Posts an event into another room, again each second, until the script holds: the first event of the
        new stream tells the page of the gap."""
        nudge = message("c-review", 0, 1765000000)

        def nudged():
            try:
                post(self.run.sock, "/v1/stub/event", live(dict(nudge, id=f"nudge-{time.time_ns()}")))
            except OSError:
                pass
            try:
                return self.driver.wait_for(script, 1, *args)
            except TimeoutError:
                return False
        return bool(wait_until(nudged, step=0, what="the window to take the gap's changes",
                               showing=lambda: self.body()[-300:]))

    def slow(self, reply=None, read=None, replies=None):
        """Slows the stand-in's replies of the routes named (milliseconds): `reply` answers with what it read
        when asked, `read` with what holds when it answers; `replies` adds fixed replies to the fixture's."""
        post(self.run.sock, "/v1/stub/world", {"key": "reply_delay_ms", "value": reply or {}})
        post(self.run.sock, "/v1/stub/world", {"key": "read_delay_ms", "value": read or {}})
        with open(WORLD) as f:
            fixed = json.load(f)["replies"]
        post(self.run.sock, "/v1/stub/world", {"key": "replies", "value": dict(fixed, **(replies or {}))})

    def busy(self, ms):
        """The page busy for that long, as when it draws a great deal: what comes meanwhile waits."""
        self.driver.execute("const until = Date.now() + arguments[0]; while (Date.now() < until) {}", ms)

    def on_page(self, mid):
        """Whether the message's row is drawn now."""
        return self.driver.execute("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", mid)

    def to_newest(self):
        """Down to the end of the room as a person would: to the bottom, and "Load newer messages" until gone."""
        for _ in range(40):
            self.driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight")
            newer = self.by_text("button.load-more", "Load newer messages")
            if not newer:
                return
            self.driver.click(newer)
            self.wait("return ![...document.querySelectorAll('button.load-more')].some((b) => b.disabled)")

    def deleted_before_its_head(self):
        """(1) A message and its delete come while the room's first head read is on its way, and the head lacks
        the message: with the page busy as all three arrive, the events wait for the frame and the reply not."""
        c = self.checks
        self.section_rooms()
        room = "c-deleted"
        _, seeded, base = ROOMS[room]
        gone = message(room, seeded, base, "Deleted before the head came")
        # The head is read when it answers, 800 ms after it was asked: after the delete.
        self.slow(read={"/v1/refreshRoomMessages": 800})
        try:
            before = self.heads(room)
            self.click_text("button.room-open .truncate", ROOMS[room][0])
            asked = wait_until(lambda: self.heads(room) > before, step=0.01)

            def push():
                time.sleep(0.3)
                post(self.run.sock, "/v1/stub/event", live(gone))
                post(self.run.sock, "/v1/stub/event", delete(gone))

            pusher = threading.Thread(target=push)
            pusher.start()
            # From before the two events until after the head's reply (800 ms after it was asked).
            self.busy(1600)
            pusher.join()
            self.sequence += 1
        finally:
            self.slow()
        c.check("the room's head was asked as it opened", asked)
        c.check("the room's newest message is drawn", self.drawn(room_messages(room)[-1]["id"]),
                self.body()[-300:])
        # Once what came after the delete is drawn, the delete has been applied (the head answered long before).
        after = message(room, seeded + 1, base)
        c.check("a message pushed after the delete is drawn", self.taken(after), self.body()[-300:])
        c.check("a message deleted before the head that lacks it came is not shown", not self.on_page(gone["id"]),
                self.body()[-300:])
        self.rows_apart("after a message and its delete before the head")
        self.reach("after a message and its delete before the head", [m["id"] for m in room_messages(room) + [after]])

    def stale_cached_head(self):
        """(3) The daemon's cached head of a room is behind it (a delete, an edit and 50 messages since), and the
        reader pages back from it before the room's first read answers: what the cached head held beyond the
        new head is put right too."""
        c = self.checks
        self.section_rooms()
        room = "c-cached"
        _, seeded, base = ROOMS[room]
        cached = answer(self.run.sock, "/v1/roomMessageSnapshot", {"profile": PROFILE, "chat_id": room})
        held = room_messages(room)
        gone, edited = held[60], dict(held[70], content="Edited after the cached head was taken")
        newer = [message(room, n, base) for n in range(seeded, seeded + 50)]
        now = [m for m in held if m["id"] != gone["id"]] + newer
        # The daemon changed the room while this page was not there to hear it.
        with open(self.world) as f:
            rooms = json.load(f)["rooms"]
        for r in rooms:
            if r["chat"]["id"] == room:
                r["messages"] = [edited if m["id"] == edited["id"] else m for m in now]
        post(self.run.sock, "/v1/stub/world", {"key": "rooms", "value": rooms})
        self.sequence += 2
        post(self.run.sock, "/v1/stub/world", {"key": "mutation_sequence", "value": self.sequence})
        self.slow({"/v1/refreshRoomMessages": CACHED_READ_MS}, replies={"/v1/roomMessageSnapshot": cached})
        try:
            # The stand-in answers the room's read that long after it is asked: not before the room is opened,
            # nor after it is seen asked.
            before, opened = self.heads(room), time.time()
            c.check("the room opens on its cached head", self.open(room), self.body()[-300:])
            wait_until(lambda: self.heads(room) > before, step=0.01)
            answered_by = time.time() + CACHED_READ_MS / 1000
            paged = self.driver.execute_async(PAGE_BACK, room, 0, timeout_s=READ_S)
            early = opened + CACHED_READ_MS / 1000 - time.time()
            c.check(f"the reader paged back to the first message before the room's first read answered "
                    f"({early:.1f} s before)", paged.get("at") == 0 and early > 0 and not self.on_page(newer[-1]["id"]),
                    [paged, early, self.body()[:300]])
        finally:
            self.slow()
        # Read down once the read has answered the reader paged back.
        time.sleep(max(0.0, answered_by - time.time()))
        self.to_newest()
        c.check("the newest message shows once the read answers", self.drawn(newer[-1]["id"]), self.body()[-300:])
        texts = self.reach("after paging back from a cached head behind the daemon", [m["id"] for m in now],
                           [edited["id"]])
        c.check("the edit the cached head missed shows", edited["content"] in texts.get(edited["id"], ""),
                texts.get(edited["id"]))

    def edits_after_a_gap(self):
        """(5) The stream was down while 60 messages came; once it is back an edit comes every 50 ms and each
        head read answers READ_MS after it was asked, with what the daemon held then (older than the edits that
        came meanwhile): the 60 show all the same."""
        c = self.checks
        self.section_rooms()
        room = "c-edits"
        c.check("the room of the edits opens", self.open(room), self.body()[-300:])
        _, seeded, base = ROOMS[room]
        # 60 came in the gap: the next head reaches back into what the window held, the edited message among it.
        held = room_messages(room, seeded + 60)
        target = held[seeded - 10]
        self.stand_in.stop()
        write_world(self.world, {room: held}, self.sequence, {"/v1/refreshRoomMessages": READ_MS})
        self.stand_in.start(self.world)
        stop = threading.Event()
        edits = []

        def edit():
            while not stop.is_set():
                text = f"Edit {len(edits) + 1} while the gap is read"
                try:
                    post(self.run.sock, "/v1/stub/event", upsert(dict(target, content=text)))
                    edits.append(text)
                except OSError:
                    pass
                time.sleep(0.05)

        editor = threading.Thread(target=edit)
        editor.start()
        try:
            began = time.time()
            shown = self.wait("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight; "
                              "return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", PATIENCE_S,
                              held[-1]["id"])
            took = time.time() - began
        finally:
            stop.set()
            editor.join()
        self.sequence += len(edits)
        c.check(f"the messages the gap hid show while an edit comes every 50 ms ({took:.1f} s, {len(edits)} edits)",
                bool(shown) and len(edits) > 10, [self.heads(room), self.body()[-300:]])
        self.slow()
        after = message(room, len(held), base)
        c.check("a message pushed after the last edit is drawn", self.taken(after), self.body()[-300:])
        texts = self.reach("after a gap read while edits came", [m["id"] for m in held + [after]], [target["id"]])
        c.check("the last edit shows", bool(edits) and edits[-1] in texts.get(target["id"], ""),
                [edits[-1:], texts.get(target["id"])])
        write_world(self.world, sequence=self.sequence)

    def rows_apart(self, name):
        """No two rows drawn over each other, each message once, each day's separator once."""
        rows = self.driver.execute("""
          const rows = [...document.querySelectorAll('.vlist .vrow')].map((r) => {
            const b = r.getBoundingClientRect();
            return { top: b.top, bottom: b.bottom, id: r.querySelector('[data-message]')?.dataset.message,
                     day: r.querySelector('.day-separator')?.getAttribute('aria-label') || null };
          });
          return rows.sort((a, b) => a.top - b.top);""")
        overlaps = [(a["id"], b["id"]) for a, b in zip(rows, rows[1:]) if b["top"] < a["bottom"] - 1]
        ids = [r["id"] for r in rows]
        days = [r["day"] for r in rows if r["day"]]
        self.checks.check(f"{name}: no two rows overlap, each message and each day shows once",
                          rows and not overlaps and len(set(ids)) == len(ids) and len(set(days)) == len(days),
                          [overlaps[:3], len(ids) - len(set(ids)), days])

    def newer_in_long_rooms(self):
        """(f) Rooms of 1,400 and 3,000 paged back to their first message and read down with "Load newer messages":
        after each press the last message read stays where it was, or the next one opens the view; none goes by."""
        c = self.checks
        for room in ("c-long1400", "c-long3000"):
            self.section_rooms()
            c.check(f"{room} opens", self.open(room), self.body()[-300:])
            paged = self.driver.execute_async(PAGE_BACK, room, 0, timeout_s=READ_S)
            c.check(f"{room}: paging back reaches the first message", paged.get("at") == 0, [paged, self.body()[:300]])
            order = [m["id"] for m in room_messages(room)]
            skips = []
            presses = 0
            for _ in range(40):
                place = self.driver.execute_async(LAST_ON_SCREEN, True)
                newer = self.by_text("button.load-more", "Load newer messages")
                if not newer or place.get("error"):
                    skips += [place] if place.get("error") else []
                    break
                self.driver.click(newer)
                presses += 1
                after = self.driver.execute_async(ON_SCREEN, place["id"])
                nxt = order[order.index(place["id"]) + 1] if place["id"] in order[:-1] else None
                kept = after.get("top") is not None and abs(after["top"] - place["top"]) <= 30
                if not kept and after.get("first") != nxt:
                    skips.append([place, after, nxt])
            c.check(f"{room}: reading down by {presses} presses of \"Load newer messages\" skips nothing",
                    presses > 0 and not skips, skips[:3])
            c.check(f"{room}: the newest message is reached", self.drawn(order[-1]), self.body()[-300:])

    def own_send(self):
        """(g) A message sent from the composer shows once, as the daemon stamped it, under that day."""
        c = self.checks
        self.section_rooms()
        c.check("the room to send in opens", self.open("c-long1400"), self.body()[-300:])
        text = f"Sent from the window {time.time_ns()}"
        self.send(text)
        # The row of the sent message once it is the daemon's copy (its time two days back), and its day's separator.
        shown = self.wait("""
          const rows = [...document.querySelectorAll('.vlist .vrow')].sort((a, b) => a.offsetTop - b.offsetTop);
          let day = null;
          const mine = [];
          for (const r of rows) {
            day = r.querySelector('.day-separator')?.getAttribute('aria-label') || day;
            const m = r.querySelector('[data-message]');
            if (m && m.innerText.includes(arguments[0])) mine.push({ time: m.querySelector('time').dateTime, day });
          }
          const back = mine.length === 1 && Date.now() - Date.parse(mine[0].time) > 86400000;
          return back ? mine[0] : null;""", PATIENCE_S, text)
        sent = [b for b in requests(self.run.record, "/v1/roomSend") if text in json.dumps(b)]
        c.check("the sent message shows once, with the daemon's time and under the daemon's day",
                bool(shown) and bool(sent) and shown["day"] not in ("Today", "Yesterday"),
                [shown, len(sent), self.body()[-300:]])
        self.rows_apart("after a send")

    def send_seen(self):
        """A message sent into a room whose messages are all from today lands, by the daemon's clock two days
        back, at the top of the list, under its own day: the list goes there."""
        c = self.checks
        self.section_rooms()
        c.check("the room of today's messages opens", self.open("c-today"), self.body()[-300:])
        text = f"Sent among today's {time.time_ns()}"
        self.send(text)
        # Where the sent row is once it is the daemon's copy: first of the room, and on screen.
        where = """
          const box = document.querySelector('.vlist').getBoundingClientRect();
          const rows = [...document.querySelectorAll('.vlist .vrow')].sort((a, b) => a.offsetTop - b.offsetTop)
            .map((r) => r.querySelector('[data-message]')).filter(Boolean);
          const i = rows.findIndex((m) => m.innerText.includes(arguments[0]));
          if (i < 0 || Date.now() - Date.parse(rows[i].querySelector('time').dateTime) < 86400000) return null;
          const r = rows[i].getBoundingClientRect();
          const seen = { first: i === 0 && rows.length > 1, onScreen: r.top >= box.top && r.bottom <= box.bottom };
          return seen.first && seen.onScreen ? seen : arguments[1] && seen;"""
        seen = self.wait(where, PATIENCE_S, text, False)
        c.check("the send, stamped two days back, sorts to the top of the room and the list shows it there",
                bool(seen), [self.driver.execute(where, text, True), self.body()[-300:]])

    def sent_then_a_gap(self):
        """A message sent from the composer, then a gap in which another message of the room was deleted: once the
        head is read again the sent message shows once, as the daemon holds it (stamped by its clock, not the
        page's), under one day's separator."""
        c = self.checks
        self.section_rooms()
        room = "c-sent"
        c.check("the room to send in before a gap opens", self.open(room), self.body()[-300:])
        text = f"Sent before the gap {time.time_ns()}"
        self.send(text)
        shown = self.wait("return [...document.querySelectorAll('.vlist [data-message]')]"
                          ".some((m) => m.innerText.includes(arguments[0]))", PATIENCE_S, text)
        c.check("the sent message shows", bool(shown), self.body()[-300:])
        # The daemon's copy of the sent message, which it still holds after the gap.
        head = answer(self.run.sock, "/v1/refreshRoomMessages", {"profile": PROFILE, "chat_id": room})
        sent = next(m for m in head["snapshot"]["messages"] if text in m["content"])
        gone = room_messages(room)[-20]
        now = [m for m in room_messages(room) if m["id"] != gone["id"]] + [sent]
        self.stand_in.stop()
        self.sequence += 1
        write_world(self.world, {room: now}, self.sequence)
        self.stand_in.start(self.world)
        applied = self.after_the_gap("return !document.querySelector(`[data-message=\"${arguments[0]}\"]`)", gone["id"])
        c.check("the message deleted in the gap after a send is gone after the next event", applied,
                self.body()[-300:])
        self.wait(DRAWN_HERE)
        self.rows_apart("after a send and a delete in a gap")
        self.reach("after a send and a delete in a gap", [m["id"] for m in now])
        write_world(self.world, sequence=self.sequence)

    def forward(self):
        """(e) At the bottom of a window read from the oldest, "Load newer messages" keeps the last message read on screen."""
        c = self.checks
        self.section_rooms()
        c.check("the room read forward opens", self.open("c-forward"), self.body()[-300:])
        paged = self.driver.execute_async(PAGE_BACK, "c-forward", 0, timeout_s=READ_S)
        place = self.driver.execute_async(LAST_ON_SCREEN, True)
        c.check("paging back reaches the room's first message with a way forward",
                paged.get("at") == 0 and place.get("id") == "c-forward-00999"
                and bool(self.by_text("button.load-more", "Load newer messages")), [paged, place, self.body()[-300:]])
        self.click_text("button.load-more", "Load newer messages")
        after = self.driver.execute_async(ON_SCREEN, place.get("id", ""))
        # Within a part of a row: a row drawn for the first time at the top may measure other than estimated.
        c.check('"Load newer messages" leaves the last message read where it was on screen',
                after.get("top") is not None and abs(after["top"] - place["top"]) <= 30, [place, after])

    def drawn_late(self):
        """A page that draws each scroll late is read all the same, and a list that jumps on its own is caught."""
        c = self.checks
        self.section_rooms()
        room = "c-late"
        c.check("the room drawn late opens", self.open(room), self.body()[-300:])
        self.driver.execute(DRAW_LATE, 150)
        try:
            self.reach("with the page drawing 150 ms late", [m["id"] for m in room_messages(room)])
        finally:
            self.driver.execute(DRAW_LATE, None)
        self.driver.execute(JUMP_ONCE)
        read = self.driver.execute_async(READ, "back", [], timeout_s=READ_S)
        c.check("a list that jumps three screens on its own is caught, with where it was and the rows before and after",
                read.get("error") == "the list lost its place" and read["before"]["scrollTop"] > read["after"]["scrollTop"]
                and read["before"]["rows"][1] not in (read["after"]["rows"][1], read["after"]["rows"][2]),
                {k: read.get(k) for k in ("error", "before", "after", "saw")})

    def scrolled_in_a_slow_frame(self):
        """The reader scrolls up from the end as the room's read brings a newer message, the page too busy to take
        the scroll before the reply: the reader stays where they scrolled."""
        c = self.checks
        self.section_rooms()
        room = "c-slow"
        held = room_messages(room)
        cached = answer(self.run.sock, "/v1/roomMessageSnapshot", {"profile": PROFILE, "chat_id": room})
        cached["snapshot"]["messages"] = cached["snapshot"]["messages"][:-1]
        self.slow(read={"/v1/refreshRoomMessages": SLOW_READ_MS}, replies={"/v1/roomMessageSnapshot": cached})
        try:
            before = self.heads(room)
            self.click_text("button.room-open .truncate", ROOMS[room][0])
            opened = self.drawn(held[-2]["id"]) and wait_until(lambda: self.heads(room) > before, step=0.01)
            # Up to the top of the window, and the page busy past the read's answer: the reply comes first.
            self.driver.execute("document.querySelector('.vlist').scrollTop = 0; "
                                "const until = Date.now() + arguments[0]; while (Date.now() < until) {}",
                                SLOW_READ_MS + 1500)
        finally:
            self.slow()
        newest = self.on_page(held[-1]["id"])
        self.wait(DRAWN_HERE)
        at = self.driver.execute("const l = document.querySelector('.vlist'); return [l.scrollTop, l.scrollHeight]")
        c.check("a reader who scrolled up as the read's reply came stays where they scrolled", opened and at[0] == 0,
                [opened, newest, at, self.driver.execute_async(ON_SCREEN, held[-1]["id"])])

    def section_rooms(self):
        later = self.by_text("[role=dialog] button", "Not now")
        if later:
            self.driver.click(later)
        self.click_text("nav button.nav-item .nav-label", "Rooms")
        hide = self.by_text(".room-head button", "Hide participants")
        if hide:
            self.driver.click(hide)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = os.path.join(os.path.dirname(bin_dir), "screenshots")
    os.makedirs(shots, exist_ok=True)
    # A tall window reads a long room in fewer screens.
    with WindowRun(bin_dir, "zel-e2e-truth-", screen="1280x2000x24") as run:
        world = run.path("world.json")
        write_world(world)
        stand_in = run.serve(world, record=True)
        driver = run.open_window(window_size=(1280, 1900))
        open_rooms_screen(driver)
        truth = Truth(driver, checks, shots, run, stand_in, world)
        checks.run((truth.drawn_late, truth.scrolled_in_a_slow_frame, truth.late_edit, truth.forward,
                    truth.newer_in_long_rooms, truth.own_send, truth.send_seen, truth.sent_then_a_gap, truth.delete_in_a_gap, truth.deleted_before_its_head, truth.stale_cached_head,
                    truth.edits_after_a_gap, truth.restart, truth.flood_in_a_stall))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_room_truth.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
