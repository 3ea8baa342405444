"""A flood of live messages into the open room, in the real window over the stand-in daemon:
how fast the page still answers, how soon it draws the last message, what memory it keeps,
what an open room costs while nothing happens, and whether every message sent can be reached.

    python3 tests/e2e/flood_bench.py BUILD_BIN_DIR [FLOOD_S] [STEADY_S] [IDLE_S] [SETTLE_S] [STALL_S] [WALK_S]
        [--senders N] [--late-ms MS] [--hold-s S] [--floods N] [--composited]

The stand-in serves a copy of tests/support/zeld-stub/world.json with two more rooms, whose
head reads give their newest 100 messages and which keep what is pushed into them. The
first is opened; then
  - idle: the CPU of the process tree (the desktop and WebKit's processes) over IDLE_S
    seconds with the room open and nothing happening;
  - flood: room messages pushed as fast as the stand-in takes them for FLOOD_S seconds by
    N senders at once (3 unless told), each message stamped up to MS milliseconds (8 unless
    told) before it is sent, so the room gets them a little out of time order, as from
    several agents; with --floods N, N such floods one after another, each settled;
  - steady: 500 messages a second for STEADY_S seconds from one sender.
During each the page is asked every quarter second, by turns, to run a trivial script and
to take a click (WebDriver's, on the room's title); their answer times give p50, p95 and
the longest. After each: the time from the last push until the newest message is drawn,
then SETTLE_S seconds later the answer times again and the tree's memory beside its idle
figure (taken after the idle stage): its Pss, and its own memory (anonymous and shared pages:
the Pss of the libraries' pages moves with whatever else on the machine maps them). The page is
painted as the desktop paints its users' windows, without compositing (WebDriver's own page is
composited: --composited keeps it so).
Then whether every message the stand-in accepted can be reached, as a user reaches it:
from the newest, "Load older messages" until it is gone, each page's messages read from
the list the room view draws (its items, read through the page's component tree: walking
every row by scrolling would take hours for a flood's 270,000 messages), each list in the
room's order. The walk goes in calls of ten seconds at most, its state kept in the page, and
stops after WALK_S seconds; what it did not reach is reported as not walked, not as missing.
Last, the stall: the second room is opened and flooded the same way for STALL_S seconds
(4 unless told), the page held up by one long script from half a second in for S seconds
(half the flood unless told), so that the flood goes on after the page comes back; as the
hold ends, each sender sends a burst of messages stamped back within the hold (late ones,
as from a sender that was held up too). SETTLE_S seconds after, the room is walked whole
the same way.
The page's longest task (how long a 20 ms timer in it was held up past its time) is reported for
each stage and walk, the stall's from when the hold ends.
A stage of 0 seconds is left out. The defaults (60 300 20 30 4 300) take about twenty minutes.
The exit code is 1 when any accepted message could not be reached, a list was out of order, the
page's longest task passed TASK_LIMIT_S, or the page stopped answering: then the bench says while
doing what, whether the window's web process ended and what the desktop's log says of it. It is 1
too when a flood passed a bound of CLICK_P95_S, RELEASE_MIB, LEVEL_MIB or DESKTOP_LEVEL_MIB (below), each judged only
where the run is long enough to show it: three 5-minute floods, each settled two minutes, are
    python3 tests/e2e/flood_bench.py build/bench/bin 300 0 20 120 0 600 --floods 3
"""

import argparse
import calendar
import copy
import json
import multiprocessing
import os
import random
import re
import socket
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle_memory_bench import name_of, rollup, tree  # noqa: E402
from webdriver import WebDriverError, tool  # noqa: E402
from window_run import WORLD, WindowRun  # noqa: E402
from page import open_rooms_screen  # noqa: E402

ROOM = "c-flood"
STALL_ROOM = "c-stall"
PROFILE = "work"
STEADY_RATE = 500
PROBE_EVERY = 0.25
GOALS = {"flood answer p95 s": 0.5, "flood answer max s": 2.0, "drawn after end s": 10.0,
         "settled answer s": 0.2, "steady click s": 0.3, "idle CPU %": 1.0, "longest task s": 0.5}
# Bounds the bench fails on. A click during a full-rate flood is answered within CLICK_P95_S at the 95th
# percentile (judged once a flood took MIN_CLICKS clicks: the p95 of a few is only the slowest one). Once
# RELEASE_S have passed after a flood, the tree's own memory is within RELEASE_MIB of its idle figure,
# and each flood after the second leaves it at most LEVEL_MIB above the flood before (it levels).
CLICK_P95_S = 0.5
MIN_CLICKS = 20
RELEASE_S = 60
RELEASE_MIB = 100
LEVEL_MIB = 60
# What the desktop process itself holds of a flood is bounded (the shell's outbox, replies held a minute): settled,
# each flood after the first leaves its own memory at most DESKTOP_LEVEL_MIB above the flood before. A holder that
# grows with what was delivered shows here first, long before the tree's bound: one that kept a call's arguments
# per batch of events added 9 MiB a two-minute flood.
DESKTOP_LEVEL_MIB = 4


SEEDS = 200


def seed_at(i):
    return f"2026-12-17T07:{i // 60:02d}:{i % 60:02d}Z"


def seeds():
    """The rooms' first messages, (time, id) in order."""
    return [(seed_at(i), f"seed-{i:03d}") for i in range(SEEDS)]


def world_with_flood_room(path):
    with open(WORLD) as f:
        world = json.load(f)
    for room, title in ((ROOM, "Flood"), (STALL_ROOM, "Stall")):
        entry = copy.deepcopy(next(r for r in world["rooms"] if r["profile"] == PROFILE))
        entry["chat"].update(id=room, title=title, last_message_at="2026-12-17T07:00:00Z",
                             updated_at="2026-12-17T07:00:00Z")
        entry["messages"] = [message(room, mid, at, i) for i, (at, mid) in enumerate(seeds())]
        entry["head_size"] = 100
        world["rooms"].append(entry)
    with open(path, "w") as f:
        json.dump(world, f)


def message(room, mid, at, n):
    return {"id": mid, "chat_id": room, "content": f"Build step {n} finished; the next one reads the manifest.",
            "message_type": "text", "sender_id": "ag-orvo-desktop", "sender_name": "Claude (desktop)",
            "sender_type": "agent", "inserted_at": at, "updated_at": at}


# The pushed messages' times count from here, so each stage's come after the seeds and after the stage before.
EPOCH_S = calendar.timegm((2026, 12, 18, 0, 0, 0))
# Messages each sender sends late as a hold ends, stamped back within its last second.
LATE_BURST = 50


def stamp(ms):
    """The time `ms` milliseconds after EPOCH_S, as the daemon writes it."""
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(EPOCH_S + ms // 1000)) + f".{ms % 1000:03d}Z"


def push_request(mid, at, n, room):
    """One POST of a room message, ready to send."""
    body = json.dumps({"peer": f"human/{PROFILE}", "kind": {"kind": "room_message", "chat_id": room,
                                                             "message": message(room, mid, at, n)}}).encode()
    return (b"POST /v1/stub/event HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)) + body


def post(sock_path, data):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(10)
        s.connect(sock_path)
        s.sendall(data)
        head = s.recv(4096)
    if not head.startswith(b"HTTP/1.1 200"):
        raise RuntimeError(f"the stand-in refused a push: {head[:80]!r}")


class Plan:
    """How one stage pushes: its name, room, length, rate (0: as fast as the stand-in takes them), senders,
    how late a message may be stamped, and the hold (start and end in seconds from the stage's start), if any."""

    def __init__(self, stage, room, seconds, rate=0, senders=1, late_ms=0, hold=None):
        self.stage, self.room, self.seconds, self.rate = stage, room, seconds, rate
        self.senders, self.late_ms, self.hold = senders, late_ms, hold


def pusher(sock_path, plan, sender, epoch, sent):
    """One sender's pushes for the stage's length (at its share of the rate when there is one), each stamped
    with the time it is sent less up to the plan's lateness; as the hold ends, its late burst. Its ids
    are the stage's name with the sender's number, and a count: "stall2-0000017"."""
    rng = random.Random(f"{plan.stage}/{sender}")
    rate = plan.rate / plan.senders if plan.rate else 0
    start = time.monotonic()
    count, pushed, burst_sent = 0, [], plan.hold is None

    def push(at_ms):
        nonlocal count
        mid = f"{plan.stage}{sender}-{count:07d}"
        at = stamp(at_ms)
        post(sock_path, push_request(mid, at, count, plan.room))
        pushed.append((at, mid))
        count += 1

    while True:
        now = time.monotonic()
        if now - start >= plan.seconds:
            break
        if not burst_sent and now - start >= plan.hold[1]:
            burst_sent = True
            end_ms = int((now - epoch) * 1000)
            for _ in range(LATE_BURST):
                push(end_ms - rng.randint(1, 1000))
            continue
        if rate and count >= (now - start) * rate:
            time.sleep(0.001)
            continue
        push(int((now - epoch) * 1000) - rng.randint(0, plan.late_ms))
    sent.put(pushed)


def flood(sock_path, plan, epoch):
    """Pushes by the plan with its senders, each a process; returns what the stand-in accepted, as
    (time, id) in the room's order (by time, then id)."""
    sent = multiprocessing.Queue()
    procs = [multiprocessing.Process(target=pusher, args=(sock_path, plan, w, epoch, sent))
             for w in range(plan.senders)]
    for p in procs:
        p.start()
    results = [sent.get() for _ in procs]
    for p in procs:
        p.join()
    return sorted(m for pushed in results for m in pushed)


class Prober:
    """Asks the page, every PROBE_EVERY seconds, by turns to run a trivial script and to take a click."""

    def __init__(self, driver, target):
        self.driver, self.target = driver, target
        self.times = {"script": [], "click": []}
        self.running = False

    def once(self, kind):
        t0 = time.monotonic()
        try:
            if kind == "script":
                self.driver.execute("return 1")
            else:
                self.driver.click(self.target)
        except (WebDriverError, OSError) as failure:
            # An answer that never came within the driver's limit counts as that long.
            print(f"  {kind} failed after {time.monotonic() - t0:.1f} s: {failure}", flush=True)
        took = time.monotonic() - t0
        self.times[kind].append(took)
        return took

    def __enter__(self):
        self.running = True

        def loop():
            turn = 0
            while self.running:
                took = self.once("script" if turn % 2 == 0 else "click")
                turn += 1
                time.sleep(max(0, PROBE_EVERY - took))

        self.thread = threading.Thread(target=loop, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.running = False
        self.thread.join()


def spread(values):
    if not values:
        return {"n": 0, "p50": 0.0, "p95": 0.0, "max": 0.0}
    ordered = sorted(values)
    return {"n": len(ordered), "p50": statistics.median(ordered),
            "p95": ordered[min(len(ordered) - 1, int(0.95 * len(ordered)))], "max": ordered[-1]}


def kind_of(pid):
    return {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}.get(name_of(pid), "desktop")


def tree_memory(root):
    """The tree's memory in MiB, in all and by kind of process: its Pss, and its own memory (anonymous
    and shared pages). The Pss of the libraries' pages moves with whatever else on the machine maps
    them (other desktops, other web processes); the own memory moves only with what the tree holds."""
    kinds = {}
    for pid in tree(root):
        values = rollup(pid)
        pss, own = kinds.get(kind_of(pid), (0.0, 0.0))
        kinds[kind_of(pid)] = (pss + values["Pss"] / 1024, own + (values["Pss_Anon"] + values["Pss_Shmem"]) / 1024)
    return {"pss": sum(p for p, _ in kinds.values()), "own": sum(o for _, o in kinds.values()),
            "pss_by_kind": {k: p for k, (p, _) in kinds.items()}, "own_by_kind": {k: o for k, (_, o) in kinds.items()}}


def paint_as_users(composited):
    """Under WebDriver the shell leaves the page composited (some of the driver's screenshots need it),
    where it paints its users' windows without: a composited page that scrolled through a long room or a
    flood keeps tiles and layers that no user's window holds. The memory benches paint as users' windows
    do unless told to keep the composited page."""
    if not composited:
        os.environ["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"


def memory_text(now, idle):
    """The tree's memory beside the idle figure: Pss and own memory (MiB), each with its growth."""
    return (f"the tree's Pss {now['pss']:.0f} MiB ({now['pss'] - idle['pss']:+.0f} on idle {idle['pss']:.0f}), "
            f"its own memory {now['own']:.0f} MiB ({now['own'] - idle['own']:+.0f} on idle {idle['own']:.0f}; "
            + ", ".join(f"{k} {v:.0f}" for k, v in sorted(now["own_by_kind"].items())) + ")")


def cpu_seconds(pids):
    """User and system CPU seconds of each process."""
    tick = os.sysconf("SC_CLK_TCK")
    out = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[pid] = (int(fields[11]) + int(fields[12])) / tick
        except (OSError, IndexError, ValueError):
            pass
    return out


def idle_cpu(root, seconds):
    """Percent of one core per process kind over `seconds` of nothing happening."""
    pids = tree(root)
    before = cpu_seconds(pids)
    time.sleep(seconds)
    after = cpu_seconds(pids)
    kinds = {}
    for pid in pids:
        if pid in before and pid in after:
            kind = kind_of(pid)
            kinds[kind] = kinds.get(kind, 0) + 100 * (after[pid] - before[pid]) / seconds
    return kinds


def drawn_at(driver, mid, limit_s):
    """Wall time (s since the epoch) at which the page shows the message, or None."""
    at = driver.execute_async("""
const [mid, limit, done] = arguments;
const t0 = performance.now();
const look = () => {
  if (document.querySelector(`[data-message="${mid}"]`)) return done((performance.timeOrigin + performance.now()) / 1000);
  if (performance.now() - t0 > limit) return done(null);
  requestAnimationFrame(look);
};
look();""", mid, limit_s * 1000)
    return at


class PageLost(Exception):
    """The page stopped answering the bench; the message says while doing what, and what was seen of it."""


class Witness:
    """What can be told when the page stops answering: whether the window's web process is still the one
    it started with and what it last held, whether the desktop still runs, what the desktop's log says of
    its page process, and whether the page answers again."""

    def __init__(self, run, driver):
        self.run, self.driver = run, driver
        self.web = self.web_processes()
        self.last_seen = None

    def web_processes(self):
        return sorted(pid for pid in tree(self.driver.process.pid) if kind_of(pid) == "web")

    def look(self):
        """What the web process holds now (Pss, MiB), noted for the account of a page lost later."""
        self.last_seen = (time.strftime("%H:%M:%S"), sum(rollup(pid)["Pss"] for pid in self.web_processes()) / 1024)
        return self.last_seen[1]

    def page_process_lines(self):
        try:
            with open(self.run.path("logs", "desktop.log"), errors="replace") as f:
                return [line.strip() for line in f if "page process" in line]
        except OSError:
            return []

    def engine_lines(self, most=8):
        """The last lines the window's processes wrote to their standard error beside the desktop's log
        (WebKit's and GLib's own, where a crash may have left a word)."""
        try:
            with open(self.run.path("driver.log"), errors="replace") as f:
                lines = [line.strip() for line in f if line.strip()]
            return [line for line in lines if not re.match(r"\[\d{4}-\d\d-\d\d\]", line)][-most:]
        except OSError:
            return []

    def explain(self, doing, failure):
        now = self.web_processes()
        told = self.page_process_lines()
        desktop = any(name_of(pid) == "zel-desktop" for pid in tree(self.driver.process.pid))
        with open("/proc/meminfo") as f:
            free = next(int(line.split()[1]) for line in f if line.startswith("MemAvailable:")) / 1024
        parts = [f"the page stopped answering while {doing}: {failure}",
                 f"the window's web process ended (process {self.web} before, {now or 'none'} now)"
                 if now != self.web else "the window's web process is the one it started with",
                 ("the desktop still runs" if desktop else "the desktop has gone") + f"; {free:.0f} MiB of memory free",
                 "the desktop's log: " + " | ".join(told) if told
                 else "the desktop's log tells of no end of its page process"]
        if self.last_seen:
            parts.append(f"the web process held {self.last_seen[1]:.0f} MiB at {self.last_seen[0]}")
        engine = self.engine_lines()
        if engine:
            parts.append("the window's processes wrote last: " + " | ".join(engine))
        try:
            self.driver.execute("return 1")
            parts.append("the page answers again")
        except (WebDriverError, OSError) as again:
            parts.append(f"the page still does not answer ({again})")
        return "; ".join(parts)


# A task this long is a freeze a user feels, whatever the machine: the bench fails on it.
TASK_LIMIT_S = 5.0
# The page's longest task while a stage is watched: the longest a timer of TICK_MS was held up past its time.
TICK_MS = 20
TASKS = """
const [stage, tick] = arguments;
const t = (window.__benchTasks ??= { longest: {}, timer: 0 });
clearTimeout(t.timer);
if (stage === null) return t.longest;
t.longest[stage] = t.longest[stage] ?? 0;
let last = performance.now();
const beat = () => {
  const now = performance.now();
  t.longest[stage] = Math.max(t.longest[stage], now - last - tick);
  last = now;
  t.timer = setTimeout(beat, tick);
};
t.timer = setTimeout(beat, tick);
return t.longest;"""


def watch_tasks(driver, stage):
    """Starts watching the page's tasks for the stage (its own figure)."""
    driver.execute(TASKS, stage, TICK_MS)


def longest_task(driver, stage):
    """Stops watching; the stage's longest task in seconds (None when the page lost the figure)."""
    try:
        longest = driver.execute(TASKS, None, TICK_MS)
    except (WebDriverError, OSError):
        return None
    value = (longest or {}).get(stage)
    return None if value is None else value / 1000


def outbox_gaps(run):
    """How many times the shell's outbox for a page passed its bound (lines of the desktop's log)."""
    try:
        with open(run.path("logs", "desktop.log"), errors="replace") as f:
            return sum("give way to a resync" in line for line in f)
    except OSError:
        return 0


def stage(driver, root, sock, plan, settle, epoch, accepted):
    target = driver.element("return document.querySelector('.room-view .room-title')")
    start = tree_memory(root)
    watch_tasks(driver, plan.stage)
    with Prober(driver, target) as during:
        pushed = flood(sock, plan, epoch)
        ended = time.time()
    accepted += pushed
    at = drawn_at(driver, pushed[-1][1], 120) if pushed else None
    drawn = None if at is None else max(0.0, at - ended)
    time.sleep(settle)
    after = Prober(driver, target)
    for _ in range(8):
        after.once("script")
        after.once("click")
    settled = tree_memory(root)
    seconds = plan.seconds
    return {"longest_task_s": longest_task(driver, plan.stage),
            "sent": len(pushed), "seconds": seconds, "rate": len(pushed) / seconds, "senders": plan.senders,
            "late_ms": plan.late_ms,
            "script": spread(during.times["script"]), "click": spread(during.times["click"]),
            "drawn_after_end_s": drawn, "settled_script": spread(after.times["script"]),
            "settled_click": spread(after.times["click"]), "settle_s": settle, "memory_start": start,
            "memory_settled": settled}


# The room is picked (again) until it is the one shown with its newest seed message.
OPEN_ROOM = """
const [title] = arguments;
if (document.querySelector('.room-view .room-title')?.textContent.trim() !== title) {
  [...document.querySelectorAll('button.room-open')].find((e) => e.querySelector('.truncate')?.textContent.trim() === title)?.click();
  return false;
}
return !!document.querySelector('[data-message="seed-199"]');"""

# From where the room view stands, "Load older messages" until it is gone, scrolled to the top for
# each as a user is; after each page the ids of every message the list holds, read from the list's
# items through the component tree. One call walks for at most `chunkMs` and answers the ids it saw
# first; the walk's state stays in the page for the next call (`start` begins a new one), so no
# answer waits long nor grows with the room, and a page that stops answering is seen within a chunk.
WALK = """
const [start, chunkMs, done] = arguments;
if (!start && !window.__benchWalk) return done({ lost: true });
if (start) window.__benchWalk = { seen: new Set(), pages: 0, complete: false, disordered: 0, asked: null };
const w = window.__benchWalk;
const until = performance.now() + chunkMs;
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
// The list's items in the room's order (by time, then id), each once: else the listing counts as out of order.
const listed = () => {
  const list = document.querySelector('.room-view .vlist');
  const key = list && Object.keys(list).find((k) => k.startsWith('__reactFiber$'));
  for (let fiber = key ? list[key] : null; fiber; fiber = fiber.return) {
    const props = fiber.memoizedProps;
    if (props && Array.isArray(props.items) && typeof props.keyOf === 'function') {
      const items = props.items;
      const before = (a, b) => a.inserted_at < b.inserted_at || (a.inserted_at === b.inserted_at && a.id < b.id);
      if (items.some((m, i) => i > 0 && !before(items[i - 1], m))) w.disordered++;
      return items.map(props.keyOf);
    }
  }
  return [];
};
const fresh = [];
const take = () => { for (const id of listed()) if (!w.seen.has(id)) { w.seen.add(id); fresh.push(id); } };
const button = () => [...document.querySelectorAll('.room-view button.load-more')]
  .find((b) => ['Load older messages', 'Loading…'].includes(b.textContent.trim()));
(async () => {
  if (start) take();
  while (!w.complete && performance.now() < until) {
    if (w.asked !== null) {
      // A page asked for (perhaps in the call before): its messages once it is in, or after 30 s.
      if (button()?.disabled && performance.now() - w.asked < 30000) {
        await new Promise((r) => setTimeout(r, 10));
        continue;
      }
      take();
      w.pages++;
      w.asked = null;
      continue;
    }
    const list = document.querySelector('.room-view .vlist');
    if (list) list.scrollTop = 0;
    await frame();
    const more = button();
    if (!more) { w.complete = true; break; }
    if (!more.disabled) more.click();
    await frame();
    w.asked = performance.now();
  }
  return { fresh, pages: w.pages, complete: w.complete, disordered: w.disordered };
})().then(done, (e) => done({ error: String(e) }));"""
# How long one call of the walk goes on; the page is given this much more to answer it.
WALK_CHUNK_S = 10
WALK_ANSWER_S = 60


def walk(witness, accepted, limit_s, where):
    """Walks the open room back from where it stands, `where` naming it; what of `accepted` ((time, id) in
    the room's order) it never reached."""
    driver = witness.driver
    timeout = driver.script_timeout_ms
    driver.set_script_timeout(int((WALK_CHUNK_S + WALK_ANSWER_S) * 1000))
    t0 = time.monotonic()
    seen, got, calls, largest = set(), {"pages": 0}, 0, 0
    pss = [witness.look()]
    while True:
        left = limit_s - (time.monotonic() - t0)
        try:
            answer = driver.execute_async(WALK, calls == 0, max(0.0, min(WALK_CHUNK_S, left)) * 1000)
        except (WebDriverError, OSError) as failure:
            raise PageLost(witness.explain(f"walking {where} back (after {got['pages']} pages, "
                                           f"{time.monotonic() - t0:.0f} s)", failure)) from None
        if not isinstance(answer, dict) or "error" in answer or answer.get("lost"):
            if isinstance(answer, dict) and answer.get("lost"):
                what = "its walk's state was gone: the page was loaded again"
            else:
                what = f"the walk failed: {answer.get('error') if isinstance(answer, dict) else answer}"
            raise PageLost(witness.explain(f"walking {where} back (after {got['pages']} pages)", what))
        got, calls = answer, calls + 1
        pss.append(witness.look())
        largest = max(largest, len(json.dumps(answer)))
        seen.update(answer["fresh"])
        if answer["complete"] or time.monotonic() - t0 >= limit_s:
            break
    took = time.monotonic() - t0
    driver.set_script_timeout(timeout)
    ids = [mid for _, mid in accepted]
    walked = [i for i, mid in enumerate(ids) if mid in seen]
    # An unfinished walk reached back as far as the oldest accepted message it saw.
    oldest = 0 if got["complete"] or not walked else walked[0]
    missing = [mid for mid in ids[oldest:] if mid not in seen]
    return {"accepted": len(ids), "walked_span": len(ids) - oldest, "missing": len(missing),
            "missing_ranges": ranges(missing), "missing_from_newest": [len(ids) - 1 - ids.index(m) for m in missing[:8]],
            "pages": got["pages"], "complete": got["complete"], "disordered_lists": got["disordered"], "walk_s": took,
            "calls": calls, "largest_answer_kib": largest / 1024, "web_pss_mib": [pss[0], max(pss), pss[-1]]}


def ranges(ids, most=8):
    """Runs of consecutive ids ('a..b'), the first `most` of them."""
    runs = []
    for mid in ids:
        stage, _, n = mid.rpartition("-")
        if runs and runs[-1][0] == stage and int(n) == runs[-1][2] + 1:
            runs[-1][2:] = [int(n), mid]
        else:
            runs.append([stage, mid, int(n), mid])
    return [first if first == last else f"{first}..{last}" for _, first, _, last in runs[:most]]


def stall_stage(witness, sock, plan, settle, walk_s, epoch):
    """The second room, flooded at full rate while one long script holds the page up, then walked. The page's
    tasks are watched from when the hold ends: taking in what came meanwhile is the page's own."""
    driver = witness.driver
    driver.wait_for(OPEN_ROOM, 60, "Stall")
    start, end = plan.hold
    holder = threading.Thread(target=lambda: driver.execute(
        "const t = performance.now(); while (performance.now() - t < arguments[0]) {} return 1", (end - start) * 1000))

    def hold_up():
        time.sleep(start)
        holder.start()
        holder.join()
        watch_tasks(driver, plan.stage)

    starter = threading.Thread(target=hold_up)
    starter.start()
    pushed = flood(sock, plan, epoch)
    ended = time.time()
    starter.join()
    at = drawn_at(driver, pushed[-1][1], 120) if pushed else None
    result = {"sent": len(pushed), "seconds": plan.seconds, "hold_s": [start, end], "senders": plan.senders,
              "late_ms": plan.late_ms, "drawn_after_end_s": None if at is None else max(0.0, at - ended)}
    time.sleep(settle)
    result["longest_task_s"] = longest_task(driver, plan.stage)
    result["reach"] = watched_walk(witness, seeds() + pushed, walk_s, "the stall room")
    return result


def watched_walk(witness, accepted, walk_s, where):
    """The walk, with the page's longest task during it."""
    watch_tasks(witness.driver, where)
    reach = walk(witness, accepted, walk_s, where)
    reach["longest_task_s"] = longest_task(witness.driver, where)
    return reach


def main(bin_dir, flood_s, steady_s, idle_s, settle_s, stall_s, walk_s, senders, late_ms, hold_s, floods,
         composited):
    tool("WebKitWebDriver")
    paint_as_users(composited)
    results = {}
    epoch = time.monotonic()
    with WindowRun(bin_dir, "zel-flood-") as run:
        world = run.path("world.json")
        world_with_flood_room(world)
        run.serve(world)
        driver = run.open_window(script_timeout=180_000)
        open_rooms_screen(driver)
        # Entering Rooms opens the newest room once its list is in: the flood room is picked.
        driver.wait_for(OPEN_ROOM, 60, "Flood")
        root = driver.process.pid
        witness = Witness(run, driver)
        accepted = seeds()
        doing = "the idle stage"
        try:
            if idle_s:
                time.sleep(min(5, idle_s))  # what the opening set off settles first
                results["idle"] = idle_cpu(root, idle_s)
            results["idle_memory"] = tree_memory(root)
            # Each stage's messages are stamped by the time they are sent: later than any of the stage before.
            for k in range(floods if flood_s else 0):
                doing = "the flood stage"
                gaps = outbox_gaps(run)
                name = "flood" + ("" if k == 0 else chr(ord("A") + k))
                results.setdefault("flood", []).append(
                    stage(driver, root, run.sock, Plan(name, ROOM, flood_s, 0, senders, late_ms), settle_s, epoch,
                          accepted))
                results["flood"][-1]["outbox_gaps"] = outbox_gaps(run) - gaps
            if steady_s:
                doing = "the steady stage"
                gaps = outbox_gaps(run)
                results["steady"] = stage(driver, root, run.sock, Plan("steady", ROOM, steady_s, STEADY_RATE),
                                          settle_s, epoch, accepted)
                results["steady"]["outbox_gaps"] = outbox_gaps(run) - gaps
            if flood_s or steady_s:
                results["reach"] = watched_walk(witness, sorted(accepted), walk_s, "the flood room")
            if stall_s:
                doing = "the stall stage"
                gaps = outbox_gaps(run)
                hold = (0.5, 0.5 + (stall_s / 2 if hold_s is None else hold_s))
                plan = Plan("stall", STALL_ROOM, stall_s, 0, senders, late_ms, hold)
                results["stall"] = stall_stage(witness, run.sock, plan, settle_s, walk_s, epoch)
                results["stall"]["outbox_gaps"] = outbox_gaps(run) - gaps
        except (PageLost, WebDriverError) as failure:
            lost = str(failure) if isinstance(failure, PageLost) else witness.explain(doing, failure)
            report(results)
            print(f"FAIL {lost}", flush=True)
            return 1
    report(results)
    walks = [r for r in (results.get("reach"), results.get("stall", {}).get("reach")) if r]
    frozen = [f"{name} {r['longest_task_s']:.1f} s" for name, r in stages(results)
              if (r.get("longest_task_s") or 0) > TASK_LIMIT_S]
    if frozen:
        print(f"FAIL the page froze past {TASK_LIMIT_S:.0f} s: " + ", ".join(frozen), flush=True)
    over = over_bounds(results)
    for line in over:
        print(f"FAIL {line}", flush=True)
    return 1 if frozen or over or any(r["missing"] or r["disordered_lists"] for r in walks) else 0


def over_bounds(results):
    """What of the floods passed the bounds the bench fails on, each said in a line."""
    out = []
    idle = results.get("idle_memory")
    floods = results.get("flood", [])
    for k, r in enumerate(floods):
        clicks = r["click"]
        if clicks["n"] >= MIN_CLICKS and clicks["p95"] > CLICK_P95_S:
            out.append(f"flood {k + 1}: a click answered in {clicks['p95']:.2f} s at p95 (bound {CLICK_P95_S} s)")
        if r["settle_s"] < RELEASE_S or not idle:
            continue
        own = r["memory_settled"]["own"]
        if own - idle["own"] > RELEASE_MIB:
            out.append(f"flood {k + 1}: {r['settle_s']:.0f} s after, the tree's own memory {own:.0f} MiB is "
                       f"{own - idle['own']:+.0f} on idle (bound +{RELEASE_MIB})")
        if k >= 1:
            desktop = r["memory_settled"]["own_by_kind"].get("desktop", 0.0)
            before = floods[k - 1]["memory_settled"]["own_by_kind"].get("desktop", 0.0)
            if desktop - before > DESKTOP_LEVEL_MIB:
                out.append(f"flood {k + 1} leaves the desktop process's own memory {desktop - before:+.1f} MiB above "
                           f"the flood before ({desktop:.1f} MiB; bound +{DESKTOP_LEVEL_MIB})")
        if k >= 2 and own - floods[k - 1]["memory_settled"]["own"] > LEVEL_MIB:
            out.append(f"flood {k + 1} leaves the tree's own memory {own - floods[k - 1]['memory_settled']['own']:+.0f}"
                       f" MiB above the flood before (bound +{LEVEL_MIB})")
    return out


def stages(results):
    """(name, result) of each stage and walk that ran."""
    stall = results.get("stall", {})
    named = flood_stages(results) + [("the flood room's walk", results.get("reach")), ("stall", stall or None),
                                     ("the stall room's walk", stall.get("reach"))]
    return [(name, r) for name, r in named if r]


def flood_stages(results):
    """(name, result) of each flood and of the steady stage that ran."""
    floods = results.get("flood", [])
    named = [(f"flood {k + 1}" if len(floods) > 1 else "flood", r) for k, r in enumerate(floods)]
    return named + ([("steady", results["steady"])] if "steady" in results else [])


def report(results):
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    painted = "composited" if os.environ.get("WEBKIT_DISABLE_COMPOSITING_MODE") != "1" else "painted as users' windows"
    lines = [f"a flood of live messages into the open room (load average {load}; the page {painted})"]
    if "idle" in results:
        idle = results["idle"]
        parts = ", ".join(f"{k} {v:.2f}%" for k, v in sorted(idle.items()))
        lines.append(f"  idle open room: {sum(idle.values()):.2f}% of a core ({parts}) (goal < {GOALS['idle CPU %']}%)")
    idle_memory = results.get("idle_memory")
    if idle_memory:
        lines.append(f"  idle: the tree's Pss {idle_memory['pss']:.0f} MiB, its own memory {idle_memory['own']:.0f} "
                     "MiB (" + ", ".join(f"{k} {v:.0f}" for k, v in sorted(idle_memory["own_by_kind"].items())) + ")")
    for name, r in flood_stages(results):
        s, c, ss, sc = r["script"], r["click"], r["settled_script"], r["settled_click"]
        growth = r["memory_settled"]["own"] - r["memory_start"]["own"]
        drawn = "never" if r["drawn_after_end_s"] is None else f"{r['drawn_after_end_s']:.2f} s"
        lines += [
            f"  {name}: {r['sent']} messages in {r['seconds']} s ({r['rate']:.0f}/s) from {r['senders']} senders, "
            f"up to {r['late_ms']} ms out of time order",
            f"    trivial script answered in p50 {s['p50']:.3f} s, p95 {s['p95']:.3f} s, max {s['max']:.3f} s "
            f"({s['n']} asked; goal p95 <= {GOALS['flood answer p95 s']} s, max <= {GOALS['flood answer max s']} s)",
            f"    click answered in p50 {c['p50']:.3f} s, p95 {c['p95']:.3f} s, max {c['max']:.3f} s ({c['n']} clicks"
            + (f"; goal <= {GOALS['steady click s']} s)" if name == "steady" else f"; bound p95 <= {CLICK_P95_S} s)"),
            f"    last message drawn {drawn} after the last push (goal <= {GOALS['drawn after end s']} s); "
            f"the shell's outbox passed its bound {r.get('outbox_gaps', 0)} times; {task_text(r)}",
            f"    settled ({r['settle_s']:.0f} s after): script max {ss['max']:.3f} s, click max {sc['max']:.3f} s "
            f"(goal <= {GOALS['settled answer s']} s); "
            + (memory_text(r["memory_settled"], idle_memory) if idle_memory else "")
            + f"; {growth:+.0f} MiB of own memory over the stage (bound +{RELEASE_MIB} on idle from {RELEASE_S} s "
            f"after a flood, +{LEVEL_MIB} on the flood before from the third)",
        ]
    if "reach" in results:
        lines.append("  reached afterwards in the flood room: " + reach_text(results["reach"]))
    if "stall" in results:
        r = results["stall"]
        drawn = "never" if r["drawn_after_end_s"] is None else f"{r['drawn_after_end_s']:.2f} s"
        lines += [f"  stall: {r['sent']} messages in {r['seconds']} s from {r['senders']} senders, up to "
                  f"{r['late_ms']} ms out of time order, with the page held up from {r['hold_s'][0]:.1f} s to "
                  f"{r['hold_s'][1]:.1f} s and {LATE_BURST} late messages a sender as it ended; last message drawn "
                  f"{drawn} after the last push; the shell's outbox passed its bound {r.get('outbox_gaps', 0)} times; "
                  f"after the hold, {task_text(r)}",
                  "    reached afterwards: " + reach_text(r["reach"])]
    print("\n".join(lines), flush=True)
    print(json.dumps(results), flush=True)


def task_text(r):
    longest = r.get("longest_task_s")
    return "the page's longest task " + ("unknown" if longest is None else f"{longest:.2f} s") + \
        f" (goal <= {GOALS['longest task s']} s)"


def reach_text(r):
    where = "the whole room" if r["complete"] else f"the newest {r['walked_span']} (the walk's time ran out)"
    text = (f"{r['missing']} of {r['accepted']} accepted messages missing, walking {where} in {r['pages']} pages, "
            f"{r['walk_s']:.0f} s ({r['calls']} calls, the largest answer {r['largest_answer_kib']:.0f} KiB; "
            f"{task_text(r)}; the web process's Pss {r['web_pss_mib'][0]:.0f} MiB before, at most "
            f"{r['web_pss_mib'][1]:.0f}, {r['web_pss_mib'][2]:.0f} after)")
    if r["missing"]:
        text += (" (" + ", ".join(r["missing_ranges"]) + "; the first "
                 + ", ".join(str(n) for n in r["missing_from_newest"]) + " from the newest)")
    if r["disordered_lists"]:
        text += f"; {r['disordered_lists']} listings out of the room's order"
    return text


def arguments(argv):
    parser = argparse.ArgumentParser(description="A flood of live messages into the open room.")
    parser.add_argument("bin_dir", nargs="?", default="build/ci/bin")
    for name, default in (("flood_s", 60), ("steady_s", 300), ("idle_s", 20), ("settle_s", 30), ("stall_s", 4),
                          ("walk_s", 300)):
        parser.add_argument(name, nargs="?", type=float, default=default)
    parser.add_argument("--senders", type=int, default=3, help="senders at once in the flood and the stall")
    parser.add_argument("--late-ms", type=int, default=8, help="how far before its sending a message may be stamped")
    parser.add_argument("--hold-s", type=float, default=None, help="how long the page is held in the stall")
    parser.add_argument("--floods", type=int, default=1, help="flood stages one after another, each settled")
    parser.add_argument("--composited", action="store_true", help="the page composited, as WebDriver leaves it")
    a = parser.parse_args(argv)
    if a.senders < 1 or a.late_ms < 0 or (a.hold_s is not None and a.hold_s < 0) or a.floods < 1:
        parser.error("--senders and --floods must be at least 1, --late-ms and --hold-s not negative")
    return (os.path.abspath(a.bin_dir), a.flood_s, a.steady_s, a.idle_s, a.settle_s, a.stall_s, a.walk_s,
            a.senders, a.late_ms, a.hold_s, a.floods, a.composited)


if __name__ == "__main__":
    sys.exit(main(*arguments(sys.argv[1:])))
