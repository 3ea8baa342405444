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
from webdriver import Display, Driver, temp_dir, tool  # noqa: E402


def main(bin_dir, count, live_events, live_seconds):
    tool("WebKitWebDriver")
    script, css = build("screens", "screens.js")
    shots = os.path.join(os.path.dirname(bin_dir), "screenshots")
    os.makedirs(shots, exist_ok=True)
    config = temp_dir("zel-screens-")
    with Display():
        driver = Driver(os.path.join(bin_dir, "zel-desktop"), ["--automation", "--config-dir", config],
                        os.path.join(config, "driver.log"))
        try:
            driver.set_script_timeout((live_seconds + 240) * 1000)
            driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
            driver.execute("const s = document.createElement('style'); s.textContent = arguments[0];"
                           "document.head.appendChild(s);", css)
            driver.execute(script)
            names = driver.execute("return window.__zelScreens.show('home', false)")
            for name in names:
                for theme in ("light", "dark"):
                    driver.execute("window.__zelScreens.show(arguments[0], arguments[1])", name, theme == "dark")
                    try:
                        driver.wait_for("return window.__zelScreens.ready(arguments[0])", 30, name)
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
        finally:
            driver.close()
    print(json.dumps(result, indent=2))
    print(json.dumps(analytics, indent=2))
    if not isinstance(result, dict) or not isinstance(analytics, dict):
        return 1
    if not isinstance(arch, dict):
        print(f"architecture diagram: {arch}", flush=True)
        return 1
    print(f"architecture diagram of {arch['nodes']} nodes and {arch['flows']} flows: laid out in "
          f"{arch['layoutMs']:.0f} ms, drawn after {arch['drawnMs']:.0f} ms", flush=True)
    print(f"room of {result['messagesInRoom']} messages ({result['messagesInView']} in view, {result['rowsRendered']} rows "
          f"rendered): opened in one task of {result['openTaskMs']:.0f} ms mounting {result['rowsMountedOnOpen']} rows, "
          f"first message on screen after {result['firstMessageMs']:.0f} ms; scrolling {result['scrollFrames']} steps: "
          f"worst step task {result['worstScrollTaskMs']:.0f} ms ({result['scrollTasksOver50ms']} over 50 ms), worst frame "
          f"{result['worstScrollFrameMs']:.0f} ms ({result['scrollFramesOver50ms']} over 50 ms); {result['liveEvents']} live "
          f"messages in {result['liveBatches']} batches: worst batch task {result['worstLiveTaskMs']:.0f} ms "
          f"({result['liveTasksOver50ms']} over 50 ms), worst frame {result['worstLiveFrameMs']:.0f} ms "
          f"({result['liveFramesOver50ms']} over 50 ms); long-task entries "
          f"{result['longTasksOver50ms'] if result['longTaskApi'] else 'not available in this engine'}; "
          f"calibration loop {result['calibrationMs']:.0f} ms (every figure above scales with it)", flush=True)
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 10000,
                  int(args[2]) if len(args) > 2 else 1000, int(args[3]) if len(args) > 3 else 10))
