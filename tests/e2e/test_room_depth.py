"""Long rooms, read as a person reads them, in the real window over the stand-in daemon:
  - reading down: in each long room the reader pages back ("Load older messages") to a
    depth, then reads down to the newest with "Load newer messages", every row passed on
    screen: every message shows, in order, none skipped, and each press is answered within
    1.5 s at the 95th percentile;
  - a daemon restart: a reader 1,500 back stays on the message they were reading across a
    one-second restart of the daemon;
  - floods: three rooms flooded one after another, each while open: the web process's
    memory after the third is at most 60 MiB above what it was after the second.

    python3 tests/e2e/test_room_depth.py BUILD_BIN_DIR [--full] [--rooms SIZE:BACK,...] [--flood-s S] [--rate N]

The short form (for every test run) reads a room of 5,000 from its first message and floods
for 3 s each. --full reads rooms of 30,000 and 200,000 from 20,000 and 76,000 back and floods for
three minutes each (about half an hour). The stand-in makes the long rooms by count (its
fixture's "generated_messages"). Every check prints one line; the exit code is the number of
failed checks.
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flood_bench import pss_mib  # noqa: E402
from list_reader import ON_SCREEN, PAGE_BACK, READ, NOT_REFRESHING  # noqa: E402
from page import Page, open_rooms_screen  # noqa: E402
from test_screens import post, requests  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, wait_until  # noqa: E402

PROFILE = "work"
FROM_S = 1764547200  # the first generated message's time: 2025-12-01
PRESS_P95_S = 1.5
RESTART_BACK = 1500
RESTART_ROOM, RESTART_SIZE = "c-restart", 5000
FLOOD_ROOMS = ("c-flood1", "c-flood2", "c-flood3")
FLOOD_GROWTH_MIB = 60


def mid(room, n):
    return f"{room}-{n:07d}"


def write_world(path, rooms):
    """The fixture world with the long rooms added: {room: (title, messages)}."""
    with open(WORLD) as f:
        world = json.load(f)
    template = next(r for r in world["rooms"] if r["profile"] == PROFILE)
    for room, (title, count) in rooms.items():
        entry = json.loads(json.dumps(template))
        entry["chat"].update(id=room, title=title, updated_at="2026-12-01T00:00:00Z",
                             last_message_at=time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(FROM_S + count)))
        entry["head_size"] = 100
        entry["messages"] = []
        entry["generated_messages"] = count
        entry["generated_from_s"] = FROM_S
        world["rooms"].append(entry)
    world["account_instance"] = "acct-work"
    with open(path, "w") as f:
        json.dump(world, f)


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.95 * len(ordered)))] if ordered else 0.0


class Depth(Page):
    shot_prefix = "e2e-depth-"

    def __init__(self, driver, checks, shots, run, stand_in, world, rooms):
        super().__init__(driver, checks, shots)
        self.run, self.stand_in, self.world, self.rooms = run, stand_in, world, rooms

    def drawn(self, message, timeout=PATIENCE_S):
        return bool(self.wait("return !!document.querySelector(`[data-message=\"${arguments[0]}\"]`)", timeout,
                              message))

    def open(self, room):
        """Opens the room; True once its newest message is drawn."""
        title, count = self.rooms[room]
        later = self.by_text("[role=dialog] button", "Not now")
        if later:
            self.driver.click(later)
        self.click_text("nav button.nav-item .nav-label", "Rooms")
        self.click_text("button.room-open .truncate", title)
        return self.drawn(mid(room, count - 1))

    def long_script(self, script, *args):
        return self.driver.execute_async(script, *args, timeout_s=3600)

    def read_down(self, room, back):
        c = self.checks
        _, count = self.rooms[room]
        c.check(f"the room of {count:,} opens", self.open(room), self.body()[-300:])
        paged = self.long_script(PAGE_BACK, room, count - back)
        c.check(f"{count:,}: paging back reaches {back:,} back", not paged.get("error"), paged)
        print(f"  paged back {count - paged.get('at', count):,} in {paged.get('presses')} presses, "
              f"{paged.get('s', 0):.1f} s", flush=True)
        began = time.time()
        read = self.long_script(READ, "down", [])
        took = time.time() - began
        ids = read.get("ids") or []
        start = paged.get("at", 0)
        expected = [mid(room, n) for n in range(start, count)]
        presses = read.get("presses") or []
        read_ids, expected_ids = set(ids), set(expected)
        skipped = [i for i in expected if i not in read_ids]
        c.check(f"{count:,}: reading down from {count - start:,} back passes every message in order "
                f"({len(ids):,} read, {len(presses)} presses, {took:.0f} s)",
                not read.get("error") and ids == expected,
                [{k: read[k] for k in ("error", "before", "after", "saw") if k in read}, len(ids), len(expected),
                 skipped[:5], len(skipped),
                 [i for i in ids if i not in expected_ids][:5]])
        worst = max(presses, default=0)
        c.check(f"{count:,}: each press of \"Load newer messages\" is answered within {PRESS_P95_S} s at p95 "
                f"(p95 {p95(presses):.2f} s, longest {worst:.2f} s)", presses and p95(presses) <= PRESS_P95_S,
                sorted(presses)[-5:])

    def keeps_place_across_restart(self):
        c = self.checks
        room = RESTART_ROOM
        c.check("the room of the restart opens", self.open(room), self.body()[-300:])
        paged = self.long_script(PAGE_BACK, room, RESTART_SIZE - RESTART_BACK)
        c.check(f"the reader pages back {RESTART_BACK:,}", not paged.get("error"), paged)
        # The reader settles on a message part way down the window.
        self.driver.execute("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight / 3;")
        before = self.driver.execute_async(ON_SCREEN, "")
        place = self.driver.execute_async(ON_SCREEN, before["first"])
        heads = len(requests(self.run.record, "/v1/refreshRoomMessages"))
        self.stand_in.stop()
        time.sleep(1)  # the daemon away for a second
        # The daemon comes back without the long rooms read before, which would take it seconds to make.
        write_world(self.world, {r: v for r, v in self.rooms.items() if not r.startswith("c-deep")})
        self.stand_in.start(self.world)
        # Back: the window reads the head again (the reader's place must not follow it).
        back = wait_until(lambda: len(requests(self.run.record, "/v1/refreshRoomMessages")) > heads)
        post(self.run.sock, "/v1/stub/event", {"peer": f"human/{PROFILE}", "kind": {
            "kind": "room_message", "chat_id": room, "message": {
                "id": mid(room, RESTART_SIZE), "chat_id": room, "content": "After the restart",
                "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper",
                "sender_type": "user",
                "inserted_at": time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(FROM_S + RESTART_SIZE)),
                "updated_at": time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(FROM_S + RESTART_SIZE))}}})
        # The read asked once the room showed it was being read afresh: once it no longer does, it has answered.
        self.wait(NOT_REFRESHING)
        after = self.driver.execute_async(ON_SCREEN, before["first"])
        kept = after["top"] is not None and place["top"] is not None and abs(after["top"] - place["top"]) <= 30
        c.check(f"a reader {RESTART_BACK:,} back keeps their place across a 1 s daemon restart", back and kept,
                [back, place, after])

    def floods(self, seconds, rate):
        c = self.checks
        root = self.driver.process.pid
        web = []
        for k, room in enumerate(FLOOD_ROOMS):
            c.check(f"flooded room {k + 1} opens", self.open(room), self.body()[-300:])
            _, count = self.rooms[room]
            n = count
            began = time.time()
            while time.time() - began < seconds:
                batch = [{"peer": f"human/{PROFILE}", "kind": {"kind": "room_message", "chat_id": room, "message": {
                    "id": mid(room, n + i), "chat_id": room, "content": f"{room} flood {n + i}",
                    "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper",
                    "sender_type": "user",
                    "inserted_at": time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(FROM_S + n + i)),
                    "updated_at": ""}}} for i in range(100)]
                post(self.run.sock, "/v1/stub/events", batch, timeout=60)
                n += 100
                # At the rate asked for, on average.
                time.sleep(max(0.0, began + (n - count) / rate - time.time()))
            drawn = self.drawn(mid(room, n - 1), 120)
            time.sleep(5)
            _, kinds = pss_mib(root)
            web.append(kinds.get("web", 0))
            c.check(f"flood {k + 1}: {n - count:,} messages in {seconds} s, the newest drawn "
                    f"(web process Pss {web[-1]:.0f} MiB)", drawn, self.body()[-300:])
        c.check(f"the third flooded room leaves the web process at most {FLOOD_GROWTH_MIB} MiB above the second "
                f"({web[1]:.0f} -> {web[2]:.0f} MiB, {web[2] - web[1]:+.0f})", web[2] - web[1] <= FLOOD_GROWTH_MIB, web)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--full", action="store_true")
    parser.add_argument("--rooms", help="SIZE:BACK,... the long rooms and how far back reading down starts (none: no long room)")
    parser.add_argument("--flood-s", type=float)
    parser.add_argument("--rate", type=float, default=1000, help="flooded messages a second")
    args = parser.parse_args(argv)
    rooms_arg = args.rooms or ("30000:20000,200000:76000" if args.full else "5000:5000")
    flood_s = args.flood_s if args.flood_s is not None else (180 if args.full else 3)
    deep = [tuple(int(x) for x in r.split(":")) for r in rooms_arg.split(",") if r and r != "none"]
    rooms = {f"c-deep{i}": (f"Long {size}", size) for i, (size, _) in enumerate(deep)}
    rooms[RESTART_ROOM] = ("Restarted", RESTART_SIZE)
    rooms.update({room: (f"Flooded {k + 1}", 100) for k, room in enumerate(FLOOD_ROOMS)})

    tool("WebKitWebDriver")
    checks = Checks()
    bin_dir = os.path.abspath(args.bin_dir)
    shots = os.path.join(os.path.dirname(bin_dir), "screenshots")
    os.makedirs(shots, exist_ok=True)
    with WindowRun(bin_dir, "zel-e2e-depth-", screen="1280x2000x24") as run:
        world = run.path("world.json")
        write_world(world, rooms)
        stand_in = run.serve(world, record=True)
        # A room of 200,000 takes the stand-in seconds to make: the window must find it listening.
        wait_until(lambda: os.path.exists(run.sock), 180)
        driver = run.open_window(window_size=(1280, 1900))
        open_rooms_screen(driver)
        depth = Depth(driver, checks, shots, run, stand_in, world, rooms)
        steps = [lambda i=i, back=back: depth.read_down(f"c-deep{i}", back) for i, (_, back) in enumerate(deep)]
        steps += [depth.keeps_place_across_restart, lambda: depth.floods(flood_s, args.rate)]
        checks.run(steps)
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
