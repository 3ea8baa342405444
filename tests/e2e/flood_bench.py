"""A flood of live messages into the open room, in the real window over the stand-in daemon:
how fast the page still answers, how soon it draws the last message, what memory it keeps,
and what an open room costs while nothing happens.

    python3 tests/e2e/flood_bench.py BUILD_BIN_DIR [FLOOD_S] [STEADY_S] [IDLE_S] [SETTLE_S]

The stand-in serves a copy of tests/support/zeld-stub/world.json with one more room, whose
head reads give its newest 100 messages and which keeps what is pushed into it. That room
is opened; then
  - idle: the CPU of the process tree (the desktop and WebKit's processes) over IDLE_S
    seconds with the room open and nothing happening;
  - flood: room messages pushed as fast as the stand-in takes them for FLOOD_S seconds;
  - steady: 500 messages a second for STEADY_S seconds.
During each the page is asked every quarter second, by turns, to run a trivial script and
to take a click (WebDriver's, on the room's title); their answer times give p50, p95 and
the longest. After each: the time from the last push until the last message is drawn,
then SETTLE_S seconds later the answer times again and the tree's Pss against its start.
A stage of 0 seconds is left out. The defaults (60 300 20 30) take about eight minutes.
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
PROFILE = "work"
STEADY_RATE = 500
PROBE_EVERY = 0.25
GOALS = {"flood answer p95 s": 0.5, "flood answer max s": 2.0, "drawn after end s": 10.0,
         "settled answer s": 0.2, "settled Pss growth MiB": 200, "steady click s": 0.3, "idle CPU %": 1.0}


def world_with_flood_room(path):
    with open(WORLD) as f:
        world = json.load(f)
    entry = copy.deepcopy(next(r for r in world["rooms"] if r["profile"] == PROFILE))
    entry["chat"].update(id=ROOM, title="Flood", last_message_at="2026-12-17T07:00:00Z",
                         updated_at="2026-12-17T07:00:00Z")
    entry["messages"] = [message(f"seed-{i:03d}", f"2026-12-17T07:{i // 60:02d}:{i % 60:02d}Z", i) for i in range(200)]
    entry["head_size"] = 100
    world["rooms"].append(entry)
    with open(path, "w") as f:
        json.dump(world, f)


def message(mid, at, n):
    return {"id": mid, "chat_id": ROOM, "content": f"Build step {n} finished; the next one reads the manifest.",
            "message_type": "text", "sender_id": "ag-orvo-desktop", "sender_name": "Claude (desktop)",
            "sender_type": "agent", "inserted_at": at, "updated_at": at}


def push_request(n, stage):
    """One POST of a room message, ready to send; its id names the stage and number."""
    ms = n
    at = f"2026-12-18T{ms // 3_600_000 % 24:02d}:{ms // 60_000 % 60:02d}:{ms // 1000 % 60:02d}.{ms % 1000:03d}Z"
    body = json.dumps({"peer": f"human/{PROFILE}", "kind": {"kind": "room_message", "chat_id": ROOM,
                                                             "message": message(f"{stage}-{n:07d}", at, n)}}).encode()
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


def pusher(sock_path, stage, first, step, rate, seconds, base, sent):
    """Pushes numbers first, first + step, ... for `seconds` (at `rate` a second when given)."""
    n, count, start = first, 0, time.monotonic()
    while True:
        now = time.monotonic()
        if now - start >= seconds:
            break
        if rate and count >= (now - start) * rate:
            time.sleep(0.001)
            continue
        post(sock_path, push_request(base + n, stage))
        n += step
        count += 1
    sent.put((count, n - step))


def flood(sock_path, stage, seconds, rate, workers, base):
    """Pushes for `seconds` with `workers` processes; returns (messages sent, id of the last one)."""
    sent = multiprocessing.Queue()
    procs = [multiprocessing.Process(target=pusher, args=(sock_path, stage, w, workers, rate / workers if rate else 0,
                                                          seconds, base, sent)) for w in range(workers)]
    for p in procs:
        p.start()
    results = [sent.get() for _ in procs]
    for p in procs:
        p.join()
    total = sum(count for count, _ in results)
    # Every worker pushes increasing times: the newest message is the largest number pushed.
    last = max(last for count, last in results if count)
    return total, f"{stage}-{base + last:07d}"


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


def stage(driver, root, sock, name, seconds, rate, workers, settle, base):
    target = driver.element("return document.querySelector('.room-view .room-title')")
    start_pss, start_kinds = pss_mib(root)
    with Prober(driver, target) as during:
        sent, last = flood(sock, name, seconds, rate, workers, base)
        ended = time.time()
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


def main(bin_dir, flood_s, steady_s, idle_s, settle_s):
    tool("WebKitWebDriver")
    results = {}
    with WindowRun(bin_dir, "zel-flood-") as run:
        world = run.path("world.json")
        world_with_flood_room(world)
        run.serve(world)
        driver = run.open_window(script_timeout=180_000)
        open_rooms_screen(driver)
        # Entering Rooms opens the newest room once its list is in: the flood room is picked
        # (again) until it is the one shown with its newest message.
        driver.wait_for("""
const title = document.querySelector('.room-view .room-title')?.textContent.trim();
if (title !== 'Flood') {
  [...document.querySelectorAll('button.room-open')].find((e) => e.querySelector('.truncate')?.textContent.trim() === 'Flood')?.click();
  return false;
}
return !!document.querySelector('[data-message="seed-199"]');""", 60)
        root = driver.process.pid
        if idle_s:
            time.sleep(min(5, idle_s))  # what the opening set off settles first
            results["idle"] = idle_cpu(root, idle_s)
        if flood_s:
            results["flood"] = stage(driver, root, run.sock, "flood", flood_s, 0, 3, settle_s, 0)
        # Later times than any the flood pushed: each stage's messages go at the end of the room.
        if steady_s:
            results["steady"] = stage(driver, root, run.sock, "steady", steady_s, STEADY_RATE, 1, settle_s, 10_000_000)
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
            f"    last message drawn {drawn} after the last push (goal <= {GOALS['drawn after end s']} s)",
            f"    settled: script max {ss['max']:.3f} s, click max {sc['max']:.3f} s (goal <= "
            f"{GOALS['settled answer s']} s); Pss {r['pss_start_mib']:.0f} MiB before, {r['pss_settled_mib']:.0f} MiB "
            f"after ({r['pss_settled_mib'] - r['pss_start_mib']:+.0f}; goal <= +{GOALS['settled Pss growth MiB']}; "
            + ", ".join(f"{k} {v:+.0f}" for k, v in sorted(r["pss_growth_by_kind_mib"].items())) + ")",
        ]
    print("\n".join(lines), flush=True)
    print(json.dumps(results), flush=True)


if __name__ == "__main__":
    args = sys.argv[1:]
    numbers = [float(a) for a in args[1:5]] + [60, 300, 20, 30][len(args[1:5]):]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), *numbers))
