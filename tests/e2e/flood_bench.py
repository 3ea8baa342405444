"""A flood of live messages into the open room, in the real window over the stand-in daemon:
how fast the page still answers, how soon it draws the last message, what memory it keeps,
and what an open room costs while nothing happens.

    python3 tests/e2e/flood_bench.py BUILD_BIN_DIR [FLOOD_S] [STEADY_S] [IDLE_S] [SETTLE_S] [STALL_S] [WALK_S]

The stand-in serves a copy of tests/support/zeld-stub/world.json with two more rooms, whose
head reads give their newest 100 messages and which keep what is pushed into them. The
first is opened; then
  - idle: the CPU of the process tree (the desktop and WebKit's processes) over IDLE_S
    seconds with the room open and nothing happening;
  - flood: room messages pushed as fast as the stand-in takes them for FLOOD_S seconds;
  - steady: 500 messages a second for STEADY_S seconds.
During each the page is asked every quarter second, by turns, to run a trivial script and
to take a click (WebDriver's, on the room's title); their answer times give p50, p95 and
the longest. After each: the time from the last push until the last message is drawn,
then SETTLE_S seconds later the answer times again and the tree's Pss against its start.
Then whether every message the stand-in accepted can be reached, as a user reaches it:
from the newest, "Load older messages" until it is gone, each page's messages read from
the list the room view draws (its items, read through the page's component tree: walking
every row by scrolling would take hours for a flood's 270,000 messages). The walk stops
after WALK_S seconds; what it did not reach is reported as not walked, not as missing.
Last, the stall: the second room is opened and flooded at full rate for STALL_S seconds,
the page held up by one long script for all but half a second of it (3.5 s of a 4 s
flood), and, SETTLE_S seconds after, walked whole the same way.
A stage of 0 seconds is left out. The defaults (60 300 20 30 4 300) take about twenty minutes.
"""

import copy
import json
import multiprocessing
import os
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
         "settled answer s": 0.2, "settled Pss growth MiB": 200, "steady click s": 0.3, "idle CPU %": 1.0}


SEEDS = 200


def seed_ids():
    return [f"seed-{i:03d}" for i in range(SEEDS)]


def world_with_flood_room(path):
    with open(WORLD) as f:
        world = json.load(f)
    for room, title in ((ROOM, "Flood"), (STALL_ROOM, "Stall")):
        entry = copy.deepcopy(next(r for r in world["rooms"] if r["profile"] == PROFILE))
        entry["chat"].update(id=room, title=title, last_message_at="2026-12-17T07:00:00Z",
                             updated_at="2026-12-17T07:00:00Z")
        entry["messages"] = [message(room, mid, f"2026-12-17T07:{i // 60:02d}:{i % 60:02d}Z", i)
                             for i, mid in enumerate(seed_ids())]
        entry["head_size"] = 100
        world["rooms"].append(entry)
    with open(path, "w") as f:
        json.dump(world, f)


def message(room, mid, at, n):
    return {"id": mid, "chat_id": room, "content": f"Build step {n} finished; the next one reads the manifest.",
            "message_type": "text", "sender_id": "ag-orvo-desktop", "sender_name": "Claude (desktop)",
            "sender_type": "agent", "inserted_at": at, "updated_at": at}


def push_id(stage, n):
    return f"{stage}-{n:07d}"


def push_request(n, stage, room=ROOM):
    """One POST of a room message, ready to send; its id names the stage and number."""
    ms = n
    at = f"2026-12-18T{ms // 3_600_000 % 24:02d}:{ms // 60_000 % 60:02d}:{ms // 1000 % 60:02d}.{ms % 1000:03d}Z"
    body = json.dumps({"peer": f"human/{PROFILE}", "kind": {"kind": "room_message", "chat_id": room,
                                                             "message": message(room, push_id(stage, n), at, n)}}).encode()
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


def pusher(sock_path, stage, first, step, rate, seconds, base, room, sent):
    """Pushes numbers first, first + step, ... for `seconds` (at `rate` a second when given)."""
    n, count, start = first, 0, time.monotonic()
    while True:
        now = time.monotonic()
        if now - start >= seconds:
            break
        if rate and count >= (now - start) * rate:
            time.sleep(0.001)
            continue
        post(sock_path, push_request(base + n, stage, room))
        n += step
        count += 1
    sent.put((first, count, n - step))


def flood(sock_path, stage, seconds, rate, workers, base, room=ROOM):
    """Pushes for `seconds` with `workers` processes; returns (messages sent, id of the last one, ids of all,
    each accepted by the stand-in)."""
    sent = multiprocessing.Queue()
    procs = [multiprocessing.Process(target=pusher, args=(sock_path, stage, w, workers, rate / workers if rate else 0,
                                                          seconds, base, room, sent)) for w in range(workers)]
    for p in procs:
        p.start()
    results = [sent.get() for _ in procs]
    for p in procs:
        p.join()
    total = sum(count for _, count, _ in results)
    # Every worker pushes increasing times: the newest message is the largest number pushed.
    last = max(last for _, count, last in results if count)
    ids = [push_id(stage, base + first + k * workers) for first, count, _ in results for k in range(count)]
    return total, push_id(stage, base + last), ids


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


def pss_mib(root):
    """The tree's Pss in MiB, and by kind of process."""
    kinds = {}
    for pid in tree(root):
        kinds[kind_of(pid)] = kinds.get(kind_of(pid), 0) + rollup(pid)["Pss"] / 1024
    return sum(kinds.values()), kinds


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


def outbox_gaps(run):
    """How many times the shell's outbox for a page passed its bound (lines of the desktop's log)."""
    try:
        with open(run.path("logs", "desktop.log"), errors="replace") as f:
            return sum("give way to a resync" in line for line in f)
    except OSError:
        return 0


def stage(driver, root, sock, name, seconds, rate, workers, settle, base, accepted):
    target = driver.element("return document.querySelector('.room-view .room-title')")
    start_pss, start_kinds = pss_mib(root)
    with Prober(driver, target) as during:
        sent, last, ids = flood(sock, name, seconds, rate, workers, base)
        ended = time.time()
    accepted += ids
    at = drawn_at(driver, last, 120)
    drawn = None if at is None else max(0.0, at - ended)
    time.sleep(settle)
    after = Prober(driver, target)
    for _ in range(8):
        after.once("script")
        after.once("click")
    settled_pss, settled_kinds = pss_mib(root)
    return {"sent": sent, "seconds": seconds, "rate": sent / seconds if seconds else 0,
            "script": spread(during.times["script"]), "click": spread(during.times["click"]),
            "drawn_after_end_s": drawn, "settled_script": spread(after.times["script"]),
            "settled_click": spread(after.times["click"]), "pss_start_mib": start_pss, "pss_settled_mib": settled_pss,
            "pss_growth_by_kind_mib": {k: settled_kinds.get(k, 0) - start_kinds.get(k, 0) for k in settled_kinds}}


# The room is picked (again) until it is the one shown with its newest seed message.
OPEN_ROOM = """
const [title] = arguments;
if (document.querySelector('.room-view .room-title')?.textContent.trim() !== title) {
  [...document.querySelectorAll('button.room-open')].find((e) => e.querySelector('.truncate')?.textContent.trim() === title)?.click();
  return false;
}
return !!document.querySelector('[data-message="seed-199"]');"""

# From where the room view stands, "Load older messages" until it is gone (or the time is up),
# scrolled to the top for each as a user is; the ids of every message the list holds after
# each page, read from the list's items through the component tree.
WALK = """
const [limitMs, done] = arguments;
const started = performance.now();
const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
const listed = () => {
  const list = document.querySelector('.room-view .vlist');
  const key = list && Object.keys(list).find((k) => k.startsWith('__reactFiber$'));
  for (let fiber = key ? list[key] : null; fiber; fiber = fiber.return) {
    const props = fiber.memoizedProps;
    if (props && Array.isArray(props.items) && typeof props.keyOf === 'function') return props.items.map(props.keyOf);
  }
  return [];
};
const button = () => [...document.querySelectorAll('.room-view button.load-more')]
  .find((b) => ['Load older messages', 'Loading…'].includes(b.textContent.trim()));
(async () => {
  const seen = new Set(listed());
  let pages = 0, complete = false;
  for (;;) {
    if (performance.now() - started > limitMs) break;
    const list = document.querySelector('.room-view .vlist');
    if (list) list.scrollTop = 0;
    await frame();
    const more = button();
    if (!more) { complete = true; break; }
    if (!more.disabled) more.click();
    await frame();
    const until = performance.now() + 30000;
    while (button()?.disabled && performance.now() < until) await new Promise((r) => setTimeout(r, 10));
    for (const id of listed()) seen.add(id);
    pages++;
  }
  return { seen: [...seen], pages, complete };
})().then(done, (e) => done(String(e)));"""


def walk(driver, accepted, limit_s):
    """Walks the open room back from where it stands; what of `accepted` it never reached."""
    driver.set_script_timeout(int(limit_s * 1000) + 120_000)
    t0 = time.monotonic()
    got = driver.execute_async(WALK, limit_s * 1000)
    took = time.monotonic() - t0
    if not isinstance(got, dict):
        raise RuntimeError(f"the walk failed: {got}")
    seen = set(got["seen"])
    order = {mid: i for i, mid in enumerate(accepted)}
    walked = [mid for mid in accepted if mid in seen]
    # An unfinished walk reached back as far as the oldest accepted message it saw.
    oldest = 0 if got["complete"] or not walked else min(order[m] for m in walked)
    missing = [mid for mid in accepted[oldest:] if mid not in seen]
    return {"accepted": len(accepted), "walked_span": len(accepted) - oldest, "missing": len(missing),
            "missing_ranges": ranges(missing), "pages": got["pages"], "complete": got["complete"], "walk_s": took}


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


def stall_stage(driver, sock, seconds, settle, walk_s):
    """The second room, flooded at full rate while one long script holds the page up, then walked."""
    driver.wait_for(OPEN_ROOM, 60, "Stall")
    stall_ms = max(0.0, seconds - 0.5) * 1000
    holder = threading.Thread(target=lambda: driver.execute(
        "const t = performance.now(); while (performance.now() - t < arguments[0]) {} return 1", stall_ms))
    result = {}

    def hold_up():
        time.sleep(0.25)
        holder.start()

    starter = threading.Thread(target=hold_up)
    starter.start()
    sent, last, ids = flood(sock, "stall", seconds, 0, 3, 20_000_000, STALL_ROOM)
    ended = time.time()
    starter.join()
    holder.join()
    at = drawn_at(driver, last, 120)
    result.update(sent=sent, seconds=seconds, stall_s=stall_ms / 1000,
                  drawn_after_end_s=None if at is None else max(0.0, at - ended))
    time.sleep(settle)
    result["reach"] = walk(driver, seed_ids() + sorted(ids), walk_s)
    return result


def main(bin_dir, flood_s, steady_s, idle_s, settle_s, stall_s=4, walk_s=300):
    tool("WebKitWebDriver")
    results = {}
    with WindowRun(bin_dir, "zel-flood-") as run:
        world = run.path("world.json")
        world_with_flood_room(world)
        run.serve(world)
        driver = run.open_window(script_timeout=180_000)
        open_rooms_screen(driver)
        # Entering Rooms opens the newest room once its list is in: the flood room is picked.
        driver.wait_for(OPEN_ROOM, 60, "Flood")
        root = driver.process.pid
        accepted = seed_ids()
        if idle_s:
            time.sleep(min(5, idle_s))  # what the opening set off settles first
            results["idle"] = idle_cpu(root, idle_s)
        if flood_s:
            results["flood"] = stage(driver, root, run.sock, "flood", flood_s, 0, 3, settle_s, 0, accepted)
            results["flood"]["outbox_gaps"] = outbox_gaps(run)
        # Later times than any the flood pushed: each stage's messages go at the end of the room.
        if steady_s:
            results["steady"] = stage(driver, root, run.sock, "steady", steady_s, STEADY_RATE, 1, settle_s, 10_000_000,
                                      accepted)
            results["steady"]["outbox_gaps"] = outbox_gaps(run) - results.get("flood", {}).get("outbox_gaps", 0)
        if flood_s or steady_s:
            # Oldest first: each stage's numbers increase with their times, the steady ones after the flood's.
            results["reach"] = walk(driver, seed_ids() + sorted(accepted[SEEDS:]), walk_s)
        if stall_s:
            gaps = outbox_gaps(run)
            results["stall"] = stall_stage(driver, run.sock, stall_s, settle_s, walk_s)
            results["stall"]["outbox_gaps"] = outbox_gaps(run) - gaps
    report(results)
    return 0


def report(results):
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    lines = [f"a flood of live messages into the open room (load average {load})"]
    if "idle" in results:
        idle = results["idle"]
        parts = ", ".join(f"{k} {v:.2f}%" for k, v in sorted(idle.items()))
        lines.append(f"  idle open room: {sum(idle.values()):.2f}% of a core ({parts}) (goal < {GOALS['idle CPU %']}%)")
    for name in ("flood", "steady"):
        if name not in results:
            continue
        r = results[name]
        s, c, ss, sc = r["script"], r["click"], r["settled_script"], r["settled_click"]
        drawn = "never" if r["drawn_after_end_s"] is None else f"{r['drawn_after_end_s']:.2f} s"
        lines += [
            f"  {name}: {r['sent']} messages in {r['seconds']} s ({r['rate']:.0f}/s)",
            f"    trivial script answered in p50 {s['p50']:.3f} s, p95 {s['p95']:.3f} s, max {s['max']:.3f} s "
            f"({s['n']} asked; goal p95 <= {GOALS['flood answer p95 s']} s, max <= {GOALS['flood answer max s']} s)",
            f"    click answered in p50 {c['p50']:.3f} s, p95 {c['p95']:.3f} s, max {c['max']:.3f} s ({c['n']} clicks"
            + (f"; goal <= {GOALS['steady click s']} s)" if name == "steady" else ")"),
            f"    last message drawn {drawn} after the last push (goal <= {GOALS['drawn after end s']} s); "
            f"the shell's outbox passed its bound {r.get('outbox_gaps', 0)} times",
            f"    settled: script max {ss['max']:.3f} s, click max {sc['max']:.3f} s (goal <= "
            f"{GOALS['settled answer s']} s); Pss {r['pss_start_mib']:.0f} MiB before, {r['pss_settled_mib']:.0f} MiB "
            f"after ({r['pss_settled_mib'] - r['pss_start_mib']:+.0f}; goal <= +{GOALS['settled Pss growth MiB']}; "
            + ", ".join(f"{k} {v:+.0f}" for k, v in sorted(r["pss_growth_by_kind_mib"].items())) + ")",
        ]
    if "reach" in results:
        lines.append("  reached afterwards in the flood room: " + reach_text(results["reach"]))
    if "stall" in results:
        r = results["stall"]
        drawn = "never" if r["drawn_after_end_s"] is None else f"{r['drawn_after_end_s']:.2f} s"
        lines += [f"  stall: {r['sent']} messages in {r['seconds']} s with the page held up {r['stall_s']:.1f} s; "
                  f"last message drawn {drawn} after the last push; the shell's outbox passed its bound "
                  f"{r.get('outbox_gaps', 0)} times",
                  "    reached afterwards: " + reach_text(r["reach"])]
    print("\n".join(lines), flush=True)
    print(json.dumps(results), flush=True)


def reach_text(r):
    where = "the whole room" if r["complete"] else f"the newest {r['walked_span']} (the walk's time ran out)"
    text = (f"{r['missing']} of {r['accepted']} accepted messages missing, walking {where} in {r['pages']} pages, "
            f"{r['walk_s']:.0f} s")
    return text + (" (" + ", ".join(r["missing_ranges"]) + ")" if r["missing"] else "")


if __name__ == "__main__":
    args = sys.argv[1:]
    numbers = [float(a) for a in args[1:7]] + [60, 300, 20, 30, 4, 300][len(args[1:7]):]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), *numbers))
