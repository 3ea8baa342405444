"""Long rooms, read as a person reads them, in the real window over the stand-in daemon:
  - reading down: in each long room the reader pages back ("Load older messages") to a
    depth, then reads down to the newest with "Load newer messages", every row passed on
    screen: every message shows, in order, none skipped, and each press is answered within
    1.5 s at the 95th percentile;
  - a daemon restart: a reader 1,500 back stays on the message they were reading across a
    one-second restart of the daemon;
  - floods: three rooms flooded one after another, each while open, a click taken on the
    room's title every half second meanwhile: the clicks are answered within 0.5 s at the 95th
    percentile;
  - the page process offers the page to give back what it let go (the desktop's module there, which a
    room the reader left asks once its model is made again in one go);
  - memory: the desktop's process tree (the desktop and WebKit's web and network processes) is
    measured at idle, after the window opened, then read every second during each long read and
    each flood, and 10, 60 and 120 s after each ended (the read left for another room, the flooded
    room open at its head). Each case prints the tree's and the web process's Pss at its peak and
    at each of those points beside the idle figure, and what the page holds then (its census: the
    store's fields, each room model's parts, the intake queue, the drawn rows and the DOM). At
    every moment of a flood the tree's own memory (anonymous and shared pages: the Pss of the
    libraries' pages moves with whatever else on the machine maps them) stays within 400 MiB of
    idle; two minutes after each read and after the floods it is back within 100 MiB of idle, and
    each flooded room leaves it at most 60 MiB above the one before. Under a sanitizer the
    desktop process keeps what it frees a while (AddressSanitizer's quarantine): then the web and
    network processes are judged.
    A short run follows each case 10 s only: it prints what is given back and judges only the
    peaks and the third room against the second. The clicks are judged once MIN_CLICKS were taken
    (the p95 of a few is only the slowest one).
    The page is painted as the desktop paints its users' windows, without compositing
    (--composited keeps WebDriver's composited page).
    With --away the reader leaves each flooded room for Home as its flood starts and comes back when it
    ends (the clicks go to Home's side-bar button meanwhile): the page takes in the flood without drawing
    it, which tells what drawing a flood costs from what taking it in costs.

    python3 tests/e2e/test_room_depth.py BUILD_BIN_DIR [--full] [--rooms SIZE:BACK,...] [--flood-s S] [--rate N]
        [--after-s S] [--composited] [--away] [--collect]

The short form (for every test run) reads a room of 5,000 from its first message and floods for
3 s each at 1,000 a second, following each case 10 s. --full reads rooms of 30,000 and 200,000
from 20,000 and 50,000 back and floods for five minutes each at 4,500 a second (what three agents
at once send at the stand-in's pace), following each case two minutes (about an hour). The
stand-in makes the long rooms by count (its fixture's "generated_messages"). Every check prints
one line, with the load average; the exit code is the number of failed checks.
"""

import argparse
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flood_bench import MIN_CLICKS, Prober, memory_text, paint_as_users, spread, tree_memory  # noqa: E402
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
RELEASE_MIB = 100
# At every moment of a flood the tree's own memory stays within this much of its idle figure.
PEAK_MIB = 400
# When after a case its memory is read (as far as the form waits: the short form only the first).
AFTER_S = (10, 60, 120)
SAMPLE_EVERY_S = 1.0
# About 500 MB of objects that die at once (40 rounds of 2^17 small objects with a string each, ~96 bytes):
# enough to set off the collector however large the flood left the heap.
GARBAGE = """
const done = arguments[arguments.length - 1];
const began = Date.now();
let kept = 0;
for (let round = 0; round < 40; round++) {
  const made = new Array(1 << 17);
  for (let i = 0; i < made.length; i++) made[i] = { i, s: "garbage-" + round + "-" + i + "-padding" };
  kept += made[round].i;
}
done({ ms: Date.now() - began, kept });
"""
COLLECTED_AT_S = (10, 30)
CLICK_P95_S = 0.5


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


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def sanitized(pid):
    """Whether the process runs under AddressSanitizer (its runtime is mapped)."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return any("libasan" in line for line in f)
    except OSError:
        return False


class Peak:
    """The tree's memory read every SAMPLE_EVERY_S while a case runs: the sample of the most own memory
    (as the checks judge it), and the web process's highest Pss."""

    def __init__(self, judged, read):
        self.judged, self.read = judged, read
        self.top, self.web_pss, self.samples = None, 0.0, 0
        self.running = False

    def take(self):
        now = self.read()
        self.samples += 1
        if self.top is None or self.judged(now) > self.judged(self.top):
            self.top = now
        self.web_pss = max(self.web_pss, now["pss_by_kind"].get("web", 0.0))

    def __enter__(self):
        self.running = True

        def loop():
            while self.running:
                began = time.monotonic()
                try:
                    self.take()
                except OSError:
                    pass  # a process of the tree ended between listing and reading
                time.sleep(max(0.0, SAMPLE_EVERY_S - (time.monotonic() - began)))

        self.thread = threading.Thread(target=loop, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.running = False
        self.thread.join()
        self.take()


def census_text(census, most=6):
    """The page's census in a line: the store fields that hold most, each room model's parts, the counts."""
    if not isinstance(census, dict):
        return f"no census ({census})"
    fields = sorted(census.get("fields", {}).items(), key=lambda kv: -kv[1]["bytes"])[:most]
    parts = [", ".join(f"{k} {v['bytes'] / 2**20:.1f} MiB ({v['objects']:,} objects)" for k, v in fields)]
    for room, r in sorted(census.get("rooms", {}).items()):
        parts.append(f"{room}: " + " ".join(f"{k} {v:,}" for k, v in r.items()))
    parts.append(" ".join(f"{k} {v:,}" for k, v in sorted(census.get("counts", {}).items())))
    return "; ".join(parts)


class Depth(Page):
    shot_prefix = "e2e-depth-"

    def __init__(self, driver, checks, shots, run, stand_in, world, rooms, release_s, judged_release, away=False,
                 collect=False):
        super().__init__(driver, checks, shots)
        # Whether each flood goes on while the reader is on Home (see --away).
        self.away = away
        # Whether each case ends with garbage made in the page (see --collect).
        self.collect = collect
        self.run, self.stand_in, self.world, self.rooms = run, stand_in, world, rooms
        # How long after a case its memory is followed (the points of AFTER_S within it).
        self.release_s = release_s
        # Whether what is given back is judged, or only printed (a short run).
        self.judged_release = judged_release
        self.root = driver.process.pid
        self.idle = None

    def memory(self):
        return tree_memory(self.root)

    def judged(self, memory):
        """The own memory the checks judge: the tree's, or without the desktop under a sanitizer."""
        if not sanitized(self.run.desktop_pid()):
            return memory["own"]
        return memory["own"] - memory["own_by_kind"].get("desktop", 0)

    def measure_idle(self, seconds):
        """The tree at idle: the window open on its first room, what the opening set off settled."""
        time.sleep(seconds)
        self.idle = self.memory()
        print(f"  idle (load average {load_average()}): " + memory_text(self.idle, self.idle), flush=True)

    def census(self):
        try:
            return self.driver.execute("return window.__zelCensus ? window.__zelCensus() : 'none offered'")
        except Exception as failure:  # the page may be busy: the figures are still read
            return repr(failure)

    def peak(self):
        return Peak(self.judged, self.memory)

    def after(self, what, peak, ended, bounded):
        """The case's peak, then the tree's and the web process's Pss at each of AFTER_S after it ended (as far
        as the form waits), beside the idle figure, with the page's census. `bounded`: the peak is judged
        against PEAK_MIB. Returns the memory read at each point."""
        top = peak.top
        line = (f"{what}: at the peak the tree's own memory {self.judged(top):.0f} MiB "
                f"({self.judged(top) - self.judged(self.idle):+.0f} on idle), its Pss {top['pss']:.0f} MiB "
                f"({top['pss'] - self.idle['pss']:+.0f} on idle {self.idle['pss']:.0f}), the web process's Pss at most "
                f"{peak.web_pss:.0f} MiB (idle {self.idle['pss_by_kind'].get('web', 0):.0f}; {peak.samples} samples; "
                f"load average {load_average()})")
        if bounded:
            self.checks.check(f"{line}: within {PEAK_MIB} MiB of idle",
                              self.judged(top) - self.judged(self.idle) <= PEAK_MIB, top)
        else:
            print(f"  {line}", flush=True)
        out = {}
        for at in AFTER_S:
            if at > self.release_s:
                break
            time.sleep(max(0.0, ended + at - time.time()))
            now = self.memory()
            out[at] = now
            print(f"  {what}, {at} s after: the tree's Pss {now['pss']:.0f} MiB ({now['pss'] - self.idle['pss']:+.0f}), "
                  f"the web process's {now['pss_by_kind'].get('web', 0):.0f} MiB "
                  f"({now['pss_by_kind'].get('web', 0) - self.idle['pss_by_kind'].get('web', 0):+.0f}); "
                  f"{memory_text(now, self.idle)}", flush=True)
            print(f"    the page holds: {census_text(self.census())}", flush=True)
        if self.collect:
            self.collected(what)
        return out

    def collected(self, what):
        """The web process 10 and 30 s after garbage made in the page set off its collections: Pss and anonymous
        memory beside idle."""
        began = time.time()
        made = self.long_script(GARBAGE)
        idle = self.idle["own_by_kind"].get("web", 0)
        for at in COLLECTED_AT_S:
            time.sleep(max(0.0, began + at - time.time()))
            now = self.memory()
            web = now["own_by_kind"].get("web", 0)
            print(f"  {what}, {at} s after garbage made in the page ({made.get('ms', 0) / 1000:.1f} s to make): "
                  f"the web process's Pss {now['pss_by_kind'].get('web', 0):.0f} MiB, its own memory {web:.0f} MiB "
                  f"({web - idle:+.0f} on idle {idle:.0f}); {memory_text(now, self.idle)}; load average "
                  f"{load_average()}", flush=True)

    def gives_back(self, what, after):
        """The last of the figures after a case (two minutes after, in the full form) is within RELEASE_MIB of
        the idle figure; a short run only prints it (what a short case left is garbage its engine collects on its
        own schedule)."""
        at = max(after)
        growth = self.judged(after[at]) - self.judged(self.idle)
        line = (f"{what}, the tree's own memory is back within {RELEASE_MIB} MiB of idle {at} s after "
                f"({growth:+.0f}; {memory_text(after[at], self.idle)}; load average {load_average()})")
        if self.judged_release:
            self.checks.check(line, growth <= RELEASE_MIB, after[at])
        else:
            print(f"  not judged in the short form: {line}", flush=True)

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
        with self.peak() as peak:
            self.read_down_in(room, count, back)
        ended = time.time()
        # Read down to the newest, then off to another room: what the read brought in goes.
        c.check(f"{count:,}: another room opens after the read", self.open(RESTART_ROOM), self.body()[-300:])
        after = self.after(f"the room of {count:,} read from {back:,} back and left", peak, ended, False)
        self.gives_back(f"{count:,} read from {back:,} back and left", after)

    def read_down_in(self, room, count, back):
        c = self.checks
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
        kept, clicks = [], []
        for k, room in enumerate(FLOOD_ROOMS):
            c.check(f"flooded room {k + 1} opens", self.open(room), self.body()[-300:])
            _, count = self.rooms[room]
            n = count
            title = self.driver.element("return document.querySelector('.room-view .room-title')")
            if self.away:
                c.check(f"flooded room {k + 1} is left for Home", self.section("Home"), self.body()[-300:])
                title = self.driver.element("return document.querySelector('nav button.nav-item[aria-label=\"Home\"]')")
            with self.peak() as peak:
                with Prober(self.driver, title) as prober:
                    began = time.time()
                    while time.time() - began < seconds:
                        batch = [{"peer": f"human/{PROFILE}", "kind": {
                            "kind": "room_message", "chat_id": room, "message": {
                                "id": mid(room, n + i), "chat_id": room, "content": f"{room} flood {n + i}",
                                "message_type": "text", "sender_id": "u-grace", "sender_name": "Grace Hopper",
                                "sender_type": "user",
                                "inserted_at": time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(FROM_S + n + i)),
                                "updated_at": ""}}} for i in range(100)]
                        post(self.run.sock, "/v1/stub/events", batch, timeout=60)
                        n += 100
                        # At the rate asked for, on average.
                        time.sleep(max(0.0, began + (n - count) / rate - time.time()))
                    ended = time.time()
                    if not self.away:
                        drawn = self.drawn(mid(room, n - 1), 120)
                if self.away:
                    # Back to the room once the clicks have stopped: the driver takes one click at a time.
                    self.click_text("nav button.nav-item .nav-label", "Rooms")
                    self.click_text("button.room-open .truncate", self.rooms[room][0])
                    drawn = self.drawn(mid(room, n - 1), 120)
            clicks += prober.times["click"]
            click = spread(prober.times["click"])
            c.check(f"flood {k + 1}: {n - count:,} messages in {seconds:.0f} s ({(n - count) / seconds:.0f}/s), the "
                    f"newest drawn; clicks answered in p50 {click['p50']:.2f} s, p95 {click['p95']:.2f} s "
                    f"({click['n']} clicks; load average {load_average()})", drawn, self.body()[-300:])
            kept.append(self.after(f"flood {k + 1}", peak, ended, True))
        # Each flood after the first levels on the one before, as long after as the form waits.
        at = max(kept[0])
        for k in range(1, len(kept)):
            if k < len(kept) - 1 and not self.judged_release:
                continue
            growth = self.judged(kept[k][at]) - self.judged(kept[k - 1][at])
            c.check(f"flooded room {k + 1} leaves the tree's own memory at most {FLOOD_GROWTH_MIB} MiB above room {k} "
                    f"{at} s after ({self.judged(kept[k - 1][at]):.0f} -> {self.judged(kept[k][at]):.0f} MiB, "
                    f"{growth:+.0f})", growth <= FLOOD_GROWTH_MIB, [kept[k - 1][at], kept[k][at]])
        click = spread(clicks)
        line = (f"a click during the floods is answered within {CLICK_P95_S} s at p95 (p50 {click['p50']:.2f} s, "
                f"p95 {click['p95']:.2f} s, longest {click['max']:.2f} s, {click['n']} clicks; load average "
                f"{load_average()})")
        if click["n"] >= MIN_CLICKS:
            c.check(line, click["p95"] <= CLICK_P95_S, sorted(clicks)[-5:])
        else:
            print(f"  not judged, fewer than {MIN_CLICKS} clicks: {line}", flush=True)
        self.gives_back("the floods ended", kept[-1])


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--full", action="store_true")
    parser.add_argument("--rooms", help="SIZE:BACK,... the long rooms and how far back reading down starts (none: no long room)")
    parser.add_argument("--flood-s", type=float)
    parser.add_argument("--rate", type=float, help="flooded messages a second")
    parser.add_argument("--after-s", type=float, help="how long after a case its memory is followed")
    parser.add_argument("--composited", action="store_true", help="the page composited, as WebDriver leaves it")
    parser.add_argument("--away", action="store_true", help="each flood goes on while the reader is on Home")
    parser.add_argument("--collect", action="store_true",
                        help="each case ends with garbage made in the page, to tell what is held from what is not collected")
    args = parser.parse_args(argv)
    paint_as_users(args.composited)
    rooms_arg = args.rooms or ("30000:20000,200000:50000" if args.full else "5000:5000")
    flood_s = args.flood_s if args.flood_s is not None else (300 if args.full else 3)
    # Full rate: what three agents at once send at the stand-in's pace.
    rate = args.rate if args.rate is not None else (4500 if args.full else 1000)
    # What a read or the floods brought in goes within two minutes (a short run only prints its figures).
    release_s = args.after_s if args.after_s is not None else (120 if args.full else 10)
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
        depth = Depth(driver, checks, shots, run, stand_in, world, rooms, release_s, args.full, args.away,
                      args.collect)
        depth.measure_idle(30 if args.full else 10)
        # What a room left held goes back through the desktop's module in the page process.
        offered = driver.execute("return typeof window.__zelRelease")
        checks.check("the page process offers to give back what the page let go", offered == "function", offered)
        steps = [lambda i=i, back=back: depth.read_down(f"c-deep{i}", back) for i, (_, back) in enumerate(deep)]
        steps += [depth.keeps_place_across_restart, lambda: depth.floods(flood_s, rate)]
        checks.run(steps)
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
