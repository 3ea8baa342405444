"""Rooms whose messages are rich against the same rooms in plain text, in the real window
over the stand-in daemon: the time from opening a room to its last message painted, and a
scroll from the bottom to the top, with the longest busy stretch while scrolling.

    python3 tests/e2e/rich_room_bench.py BUILD_BIN_DIR [MESSAGES] [RUNS]

The stand-in serves a copy of tests/support/zeld-stub/world.json with rooms of MESSAGES
messages each: a fifth of a rich room's messages hold a table, a code block, a formula or
a Mermaid diagram in turn, the rest are sentences; its plain twin has sentences of about
the same length in their place. Every room's text is its own (no room draws what another
already drew). One rich room is opened first: it pays for loading the renderers and is
reported alone; then RUNS plain and RUNS rich rooms, alternating, give the medians.

A room is painted when its last message is wholly on screen in its final form (the
table, the coloured code, the typeset formula, the drawn diagram); the time until every
message on screen is drawn is given beside it (diagrams are drawn once the list is still).
The scroll moves one screen a frame from the end to the top and ends when the first
message is painted. A busy stretch is the longest the page's main thread was busy in one
go while the list moved, seen by a chain of zero-delay timers (script, style, layout and
painting alike); WebKit's long-task entries are used as well where it has them.
"""

import copy
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import WORLD, WindowRun  # noqa: E402
from page import open_rooms_screen  # noqa: E402

GOAL_RATIO = 1.5
GOAL_TASK_MS = 100

WORDS = ("the build the installer signs the update check reads the manifest and waits for the daemon "
         "before it retries the socket with a shorter timeout so the window stays responsive while "
         "the agents finish their work on the release branch").split()

# What the page shows for each kind of rich message once it is drawn.
DRAWN = {"table": "table", "code": "code.hljs", "formula": ".katex", "diagram": ".diagram.mermaid svg"}


def sentence(n, words):
    return " ".join(WORDS[(n * 7 + k) % len(WORDS)] for k in range(words)).capitalize() + "."


def rich_text(kind, room, i):
    tag = f"{room}-{i}"
    if kind == "table":
        rows = "\n".join(f"| src/module_{tag}_{r}.ts | {40 + r * 13 + i} | {'+' * (r % 3 + 1)} |" for r in range(5))
        return f"Files touched in {tag}:\n\n| File | Lines | Change |\n|:-----|-----:|:------:|\n{rows}"
    if kind == "code":
        return ("The fix, as applied:\n\n```ts\n"
                f"export async function retry_{room}_{i}(attempts: number): Promise<boolean> {{\n"
                "  for (let n = 0; n < attempts; n++) {\n"
                f"    const reply = await fetch(`/v1/health?id={tag}&n=${{n}}`);\n"
                "    if (reply.ok) return true;\n"
                "    await new Promise((r) => setTimeout(r, 2 ** n * 100));\n"
                "  }\n"
                "  // Gave up: the caller shows the offline banner.\n"
                "  return false;\n"
                "}\n```")
    if kind == "formula":
        return (f"The cost for run {tag} is $O(n \\log n)$ with $n = {i}$:\n\n"
                f"$$\\sum_{{k=1}}^{{{i + 2}}} k^2 = \\frac{{n(n+1)(2n+1)}}{{6}}$$")
    return ("The flow of the update:\n\n```mermaid\nflowchart LR\n"
            f"  A{i}[Check {tag}] --> B{i}[Download]\n  B{i} --> C{i}{{Signed?}}\n"
            f"  C{i} -->|yes| D{i}[Install]\n  C{i} -->|no| E{i}[Report]\n```")


def room_messages(room, count, rich):
    """The messages of one room and, for a rich room, what each rich message shows when drawn."""
    kinds = list(DRAWN)
    out, drawn = [], {}
    for i in range(count):
        mid = f"m-{room}-{i:04d}"
        agent = i % 3 != 0
        if i % 5 == 0:
            kind = kinds[(i // 5) % len(kinds)]
            text = rich_text(kind, room, i)
            if rich:
                drawn[mid] = DRAWN[kind]
            else:
                # The same length in sentences, in paragraphs as the rich text has.
                text = "\n\n".join(sentence(i + p, max(4, len(part.split())))
                                   for p, part in enumerate(text.split("\n\n")))
        else:
            text = sentence(i, 8 + i % 17)
        minute = i % 60
        out.append({"id": mid, "chat_id": room, "content": text, "message_type": "text",
                    "sender_id": "ag-orvo-desktop" if agent else "u-ada",
                    "sender_name": "Claude (desktop)" if agent else "Ada Lovelace",
                    "sender_type": "agent" if agent else "user",
                    "inserted_at": f"2026-12-17T{9 + i // 60 % 10:02d}:{minute:02d}:00Z",
                    "updated_at": f"2026-12-17T{9 + i // 60 % 10:02d}:{minute:02d}:00Z"})
    return out, drawn


def world_with(rooms, count):
    """The fixture world with the bench's rooms added; returns it and, per room, what its rich messages show."""
    with open(WORLD) as f:
        world = json.load(f)
    template = world["rooms"][0]
    drawn = {}
    for room, rich in rooms:
        messages, drawn[room] = room_messages(room, count, rich)
        entry = copy.deepcopy(template)
        entry["chat"].update(id=room, title=room, last_message_at="2026-12-01T00:00:00Z",
                             updated_at="2026-12-01T00:00:00Z")
        entry["participants"] = entry["participants"][:2]
        entry["messages"] = messages
        world["rooms"].append(entry)
    return world, drawn


# Installed once in the page: the busy-stretch monitor, what "painted" means, and the two measurements.
HELPERS = r"""
const frame = () => new Promise((r) => requestAnimationFrame(r));
function monitor() {
  let worst = 0, last = performance.now(), running = true;
  const tick = () => { const now = performance.now(); worst = Math.max(worst, now - last); last = now; if (running) setTimeout(tick, 0); };
  setTimeout(tick, 0);
  const long = [];
  let observer = null;
  if (typeof PerformanceObserver === 'function' && (PerformanceObserver.supportedEntryTypes || []).includes('longtask')) {
    observer = new PerformanceObserver((l) => l.getEntries().forEach((e) => long.push(e.duration)));
    observer.observe({ type: 'longtask' });
  }
  return { stop() { running = false; observer?.disconnect(); return { worst: Math.max(worst, performance.now() - last), longTasks: observer ? Math.max(0, ...long) : null }; } };
}
// The row with `id` is wholly on screen in its final form; with `all`, every row on screen is too.
function painted(id, drawn, all) {
  const list = document.querySelector('.vlist');
  if (!list) return false;
  const box = list.getBoundingClientRect();
  const target = list.querySelector(`[data-message="${id}"]`);
  if (!target) return false;
  const t = target.getBoundingClientRect();
  if (t.top < box.top - 1 || t.bottom > box.bottom + 1) return false;
  const done = (row) => !(drawn[row.dataset.message] && !row.querySelector(drawn[row.dataset.message]))
    && !row.querySelector('.diagram.loading, .formula > code');
  if (!all) return done(target);
  for (const row of list.querySelectorAll('[data-message]')) {
    const r = row.getBoundingClientRect();
    if (r.bottom > box.top && r.top < box.bottom && !done(row)) return false;
  }
  return true;
}
async function until(id, drawn, all, t0, limitMs) {
  for (;;) {
    const now = await frame();
    if (painted(id, drawn, all)) return now - t0;
    if (performance.now() - t0 > limitMs) return -1;
  }
}
window.__richBench = {
  async open(title, lastId, drawn) {
    const button = [...document.querySelectorAll('button.room-open')].find((b) => b.querySelector('.truncate')?.textContent.trim() === title);
    if (!button) return 'no room button ' + title;
    await frame();
    const watch = monitor();
    const t0 = performance.now();
    button.click();
    const openMs = await until(lastId, drawn, false, t0, 60000);
    const allDrawnMs = await until(lastId, drawn, true, t0, 60000);
    return { openMs, allDrawnMs, worstOpenTaskMs: watch.stop().worst };
  },
  async scroll(firstId, drawn) {
    const list = document.querySelector('.vlist');
    // What the opening set off settles first.
    await new Promise((r) => setTimeout(r, 500));
    list.scrollTop = list.scrollHeight;
    list.dispatchEvent(new Event('scroll'));
    await frame(); await frame();
    const watch = monitor();
    const gaps = [];
    const t0 = performance.now();
    let last = t0, steps = 0;
    while (list.scrollTop > 0 && steps < 5000) {
      // The scroll event goes out at once, as it does for a person's scroll, before the list's next draw.
      list.scrollTop = Math.max(0, list.scrollTop - list.clientHeight);
      list.dispatchEvent(new Event('scroll'));
      const now = await frame();
      gaps.push(now - last); last = now; steps++;
    }
    const seen = watch.stop();
    const settling = monitor();
    const scrollMs = await until(firstId, drawn, false, t0, 60000);
    const scrollDrawnMs = await until(firstId, drawn, true, t0, 60000);
    return { scrollMs, scrollDrawnMs, steps, worstScrollTaskMs: seen.worst, longTaskMs: seen.longTasks,
             worstFrameMs: Math.max(0, ...gaps), worstSettleTaskMs: settling.stop().worst, height: list.scrollHeight };
  },
};
return true;
"""


def run_async(driver, script, *args):
    return driver.execute_async("const done = arguments[arguments.length - 1];"
                                f"({script}).then(done, (e) => done(String(e)));", *args)


def measure(driver, room, count, drawn):
    first, last = f"m-{room}-0000", f"m-{room}-{count - 1:04d}"
    opened = run_async(driver, "window.__richBench.open(arguments[0], arguments[1], arguments[2])", room, last, drawn)
    if not isinstance(opened, dict) or opened["allDrawnMs"] < 0:
        raise RuntimeError(f"room {room} was not painted: {opened!r}")
    scrolled = run_async(driver, "window.__richBench.scroll(arguments[0], arguments[1])", first, drawn)
    if not isinstance(scrolled, dict) or scrolled["scrollDrawnMs"] < 0:
        raise RuntimeError(f"room {room} did not reach its top: {scrolled!r}")
    return {**opened, **scrolled}


def main(bin_dir, count, runs):
    tool("WebKitWebDriver")
    rooms = [("rich-cold", True)]
    for k in range(runs):
        rooms += [(f"plain-{k}", False), (f"rich-{k}", True)]
    world, drawn = world_with(rooms, count)
    results = {}
    with WindowRun(bin_dir, "zel-rich-room-") as run:
        path = run.path("world.json")
        with open(path, "w") as f:
            json.dump(world, f)
        run.serve(path)
        driver = run.open_window(script_timeout=150_000)
        open_rooms_screen(driver)
        driver.wait_for("return document.querySelectorAll('button.room-open').length > 3")
        driver.execute(HELPERS)
        for room, _ in rooms:
            results[room] = measure(driver, room, count, drawn[room])
    report(results, count, runs)
    return 0


def report(results, count, runs):
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    med = lambda kind, key: statistics.median(results[f"{kind}-{k}"][key] for k in range(runs))  # noqa: E731
    worst = lambda kind, key: max(results[f"{kind}-{k}"][key] for k in range(runs))  # noqa: E731
    cold = results["rich-cold"]
    open_ratio = med("rich", "openMs") / med("plain", "openMs")
    scroll_ratio = med("rich", "scrollMs") / med("plain", "scrollMs")
    long_tasks = [results[f"rich-{k}"]["longTaskMs"] for k in range(runs)]
    lines = [
        f"rooms of {count} messages, a fifth of the rich ones rich; medians of {runs} rooms each (load average {load})",
        f"  first rich room (renderers loading): last message painted after {cold['openMs']:.0f} ms, everything on "
        f"screen drawn after {cold['allDrawnMs']:.0f} ms; scroll {cold['scrollMs']:.0f} ms, busiest stretch while "
        f"scrolling {cold['worstScrollTaskMs']:.0f} ms",
        f"  to the last message painted: plain {med('plain', 'openMs'):.0f} ms, rich {med('rich', 'openMs'):.0f} ms: "
        f"ratio {open_ratio:.2f} (goal <= {GOAL_RATIO}); everything on screen drawn: plain "
        f"{med('plain', 'allDrawnMs'):.0f} ms, rich {med('rich', 'allDrawnMs'):.0f} ms",
        f"  scroll from the end to the top ({results['rich-0']['steps']} screens rich, {results['plain-0']['steps']} plain), "
        f"to the first message painted: plain {med('plain', 'scrollMs'):.0f} ms, rich {med('rich', 'scrollMs'):.0f} ms: "
        f"ratio {scroll_ratio:.2f} (goal <= {GOAL_RATIO}); the top screen drawn: rich {med('rich', 'scrollDrawnMs'):.0f} ms",
        f"  longest busy stretch while scrolling a rich room: {worst('rich', 'worstScrollTaskMs'):.0f} ms "
        f"(goal <= {GOAL_TASK_MS}; plain {worst('plain', 'worstScrollTaskMs'):.0f} ms); worst frame gap "
        f"{worst('rich', 'worstFrameMs'):.0f} ms (plain {worst('plain', 'worstFrameMs'):.0f}); drawing the top screen "
        f"after the scroll {worst('rich', 'worstSettleTaskMs'):.0f} ms; long-task entries: "
        + ("not supported by this WebKit" if None in long_tasks else f"longest {max(long_tasks):.0f} ms"),
    ]
    print("\n".join(lines), flush=True)
    print(json.dumps(results), flush=True)


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(os.path.abspath(args[0] if args else "build/ci/bin"), int(args[1]) if len(args) > 1 else 500,
                  int(args[2]) if len(args) > 2 else 5))
