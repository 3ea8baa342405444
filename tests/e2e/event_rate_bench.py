"""How the page keeps up with daemon events, measured in the real window.

    python3 tests/e2e/event_rate_bench.py BUILD_BIN_DIR [EVENTS_PER_SECOND] [SECONDS] [--hidden]

With --hidden only events that change no row on screen are sent (activity and
markers), which separates the cache's own cost from rendering and painting.

Builds the measurement script (apps/desktop/frontend/bench), runs it in the
desktop's main window through WebDriver, and prints the frame timings while the
daemon cache applies the events and the home screen renders them.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_script import build  # noqa: E402
from webdriver import tool  # noqa: E402
from window_run import WindowRun  # noqa: E402


def main(bin_dir, rate, seconds, visible):
    tool("WebKitWebDriver")
    script, css = build("eventRate", "event-rate.js")
    with WindowRun(bin_dir, "zel-bench-events-") as run:
        driver = run.open_window(script_timeout=(seconds + 30) * 1000)
        driver.execute("const s = document.createElement('style'); s.textContent = arguments[0];"
                       "document.head.appendChild(s);", css)
        driver.execute(script)
        result = driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__zelEventRate(arguments[0], arguments[1], arguments[2]).then(done, (e) => done(String(e)));",
            rate, seconds, visible)
    print(json.dumps(result, indent=2))
    if isinstance(result, dict):
        print(f"{result['events']} events in {result['seconds']:.1f} s: {result['frames']} frames, median "
              f"{result['medianFrameMs']:.1f} ms, worst {result['worstFrameMs']:.1f} ms, "
              f"{result['framesOver33ms']} frames over 33 ms; batches median {result['medianBatchMs']:.2f} ms, "
              f"worst {result['worstBatchMs']:.2f} ms")


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--hidden"]
    main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 1000,
         int(args[2]) if len(args) > 2 else 5, "--hidden" not in sys.argv)
