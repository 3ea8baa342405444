"""The main screens in the real window over a scripted core: screenshots and a large-room measurement.

    python3 tests/e2e/screens_bench.py BUILD_BIN_DIR [MESSAGES] [LIVE_EVENTS] [LIVE_SECONDS]

Builds the harness script (apps/desktop/frontend/bench/screens.tsx), shows Home,
Rooms, Inbox, Agents, Sessions, Analytics, Settings, Documentation, a room's plan
(text and diagram), Contacts and Sonar with sample data in light and dark themes and
saves each as BUILD_BIN_DIR/../screenshots/<screen>-<theme>.png, then opens a
room of MESSAGES messages, scrolls it and feeds it live messages, and prints the
timings, then measures the Analytics charts over a month of busy usage and
switching its tabs, and the time to lay out and draw a 200-node architecture
diagram. Exits non-zero only when the harness itself fails.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_script import build  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, WindowRun, screenshots_folder  # noqa: E402


def main(bin_dir, count, live_events, live_seconds):
    tool("WebKitWebDriver")
    script, css = build("screens", "screens.js")
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-screens-") as run:
        driver = run.open_window(script_timeout=(live_seconds + 240) * 1000)
        driver.execute("const s = document.createElement('style'); s.textContent = arguments[0];"
                       "document.head.appendChild(s);", css)
        driver.execute(script)
        names = driver.execute("return window.__zelScreens.show('home', false)")
        for name in names:
            for theme in ("light", "dark"):
                driver.execute("window.__zelScreens.show(arguments[0], arguments[1])", name, theme == "dark")
                try:
                    driver.wait_for("return window.__zelScreens.ready(arguments[0])", PATIENCE_S, name)
                except TimeoutError:
                    print(f"{name} ({theme}) did not finish drawing: the screenshot shows it as it is", flush=True)
                time.sleep(0.4)
                path = os.path.join(shots, f"{name}-{theme}.png")
                driver.screenshot(path)
                print(f"screenshot {path}", flush=True)
        result = driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__zelScreens.roomBench(arguments[0], arguments[1], arguments[2]).then(done, (e) => done(String(e)));",
            count, live_events, live_seconds)
        analytics = driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__zelScreens.analyticsBench(10, 30000).then(done, (e) => done(String(e)));")
        arch = driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__zelScreens.archBench(10, 19).then(done, (e) => done(String(e)));")
    print(json.dumps(result, indent=2))
    print(json.dumps(analytics, indent=2))
    print(json.dumps(arch, indent=2))
    if not isinstance(result, dict) or not isinstance(analytics, dict) or not isinstance(arch, dict):
        print(f"a measurement failed: room {result!r}, analytics {analytics!r}, architecture diagram {arch!r}", flush=True)
        return 1
    report(result, analytics, arch, live_seconds)
    return 0


def report(room, analytics, arch, live_seconds):
    """Prints the figures beside their goals. A "busy stretch" is the longest time the page's main
    thread was busy in one go (WebKitGTK has no long-task entries; see bench/taskMonitor.ts)."""
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    r, a = room, analytics
    rate = r["liveEvents"] / live_seconds * 60
    lines = [
        f"figures of this run, for the record (load average {load}; calibration loop {r['calibrationMs']:.0f} ms in the "
        f"room run, {a['calibrationMs']:.0f} ms in the analytics run: every figure scales with it)",
        f"  room of {r['messagesInRoom']} messages ({r['messagesInView']} in view): first message on screen after "
        f"{r['firstMessageMs']:.0f} ms (goal <= 150); opening task {r['openTaskMs']:.0f} ms mounting {r['rowsMountedOnOpen']} rows; "
        f"busiest stretch while opening and loading {r['worstOpenStretchMs']:.0f} ms",
        f"  scrolling {r['scrollFrames']} steps: busiest stretch {r['worstScrollStretchMs']:.0f} ms (goal <= 50; "
        f"{r['scrollStretchesOver50ms']} over 50), worst step task {r['worstScrollTaskMs']:.0f} ms, worst frame gap "
        f"{r['worstScrollFrameMs']:.0f} ms ({r['scrollFramesOver50ms']} over 50)",
        f"  {r['liveEvents']} live messages ({rate:.0f} a minute; goal 1000) in {r['liveBatches']} batches: worst batch task "
        f"{r['worstLiveTaskMs']:.0f} ms, busiest stretch {r['worstLiveStretchMs']:.0f} ms ({r['liveStretchesOver50ms']} over 50), "
        f"worst frame gap {r['worstLiveFrameMs']:.0f} ms; the list {'followed' if r['followedTheEnd'] else 'did NOT follow'} the end",
        f"  analytics over a month of busy usage: Activity charts {a['activityChartsMs']:.0f} ms and Usage & Cost charts "
        f"{a['usageChartsMs']:.0f} ms after their data (goal <= 300); {a['switches']} tab switches: worst {a['worstSwitchMs']:.0f} ms "
        f"to drawn, busiest stretch {a['worstSwitchStretchMs']:.0f} ms (goal <= 50; {a['switchStretchesOver50ms']} over 50)",
        f"  architecture diagram of {arch['nodes']} nodes and {arch['flows']} flows: laid out in {arch['layoutMs']:.0f} ms "
        f"(goal <= 1000), drawn after {arch['drawnMs']:.0f} ms, busiest stretch {arch['worstStretchMs']:.0f} ms",
    ]
    print("\n".join(lines), flush=True)


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 10000,
                  int(args[2]) if len(args) > 2 else 1000, int(args[3]) if len(args) > 3 else 10))
