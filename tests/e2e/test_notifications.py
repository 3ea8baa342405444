"""The desktop's notifications name the application to the notification service,
and a click on one about a chat opens that chat.

    python3 tests/e2e/test_notifications.py BUILD_BIN_DIR

With a stand-in notification service on a private session bus
(tests/e2e/notification_server.py), a notification the page asks for reaches
the service with the application's icon and its launcher in the desktop-entry
hint, which a desktop uses for the name, the icon and the user's settings of
the application's notifications. Then, over the stand-in daemon's world, a task
an agent finishes in a room is notified, and clicking the notification opens
that room in the window. Against a notification service that takes the name
and never answers (notification_server.py --never-answer), with Debian's
status-notifier-watcher and gtk-sni-tray-standalone as the tray, page scripts
and the tray's menu keep answering while the shell's own notifications and the
page's are raised, and the window loop logs no stall meanwhile (and one when
the window is held up); dunst taking the name afterwards shows the page's next
one.
Starts Xvfb when there is no display. Every check prints one line; the exit
code is the number of failed checks.
"""

import json
import os
import re
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_window_close import SYSTEM_PYTHON, Checks, Lines, desktop_pid, private_bus, stop  # noqa: E402
from webdriver import Display, Driver, home_env, temp_dir, tool  # noqa: E402
from page import INVOKE  # noqa: E402
from window_run import PATIENCE_S, WORLD, WindowRun  # noqa: E402
from test_screens import post  # noqa: E402
from test_session_tray import Debian, gdbus, item_bus_name, question, wait_listed, wait_until  # noqa: E402

RAISING_S = 12.0
ANSWER_P95_S = 0.1
# Raises a notification from the page without waiting for its answer.
PAGE_NOTIFY = """window.__ZEL__.invoke('plugin:notification|notify', {options: {title: arguments[0],
  body: 'All checks passed'}}).catch(() => {}); return 1;"""


def work_items(status):
    """The world's agent reporting its list in the room "Desktop launch", with one task at `status`."""
    return {"peer": "work/orvo-desktop", "kind": {"kind": "work_items", "room": "c-launch", "items": [
        {"id": "t-3", "subject": "Write release notes", "status": status, "origin_chat_id": "c-launch"}]}}


def clicked_notification_opens_its_chat(bin_dir, checks):
    with WindowRun(bin_dir, "zel-notify-open-") as run:
        home = run.path("home")
        bus_dir = run.path("bus")
        os.makedirs(home)
        os.makedirs(bus_dir)
        bus, address = private_bus(bus_dir)
        env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        server = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "notification_server.py")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        try:
            lines = Lines(server.stdout)
            checks.check("the stand-in notification service is up for the daemon's notifications",
                         lines.wait("ready"), lines.lines)
            run.serve(WORLD)
            driver = run.open_window(env=env)
            # Home lists the agents' open tasks once the window has read the daemon (and listens to it).
            try:
                wired = driver.wait_for("return !!document.querySelector('[title=\"Open Wire the update check "
                                        "in Desktop launch\"]')")
            except TimeoutError:
                wired = False
            checks.check("the window opens on Home with the agents' open tasks", wired,
                         driver.execute("return document.body.innerText.slice(0, 300)"))
            # The first report of a room's list is only recorded; the next one that finishes a task is notified.
            pushed = [post(run.sock, "/v1/stub/event", work_items(s)) for s in ("pending", "completed")]
            line = lines.wait("{")
            shown = json.loads(line) if line else {}
            checks.check("an agent finishing a task in a room is notified, with a click that opens something",
                         pushed == [200, 200] and shown.get("body") == "✓ Done: Write release notes"
                         and ["default", "Open"] in shown.get("actions", []), [pushed, shown])
            server.stdin.write(f"invoke {shown.get('id', 0)} default\n")
            server.stdin.flush()
            try:
                opened = driver.wait_for("return document.querySelector('.room-title')?.textContent === "
                                         "'Desktop launch' && document.querySelector('nav .nav-item"
                                         "[aria-current=page]')?.textContent.includes('Rooms')")
            except TimeoutError:
                opened = False
            checks.check("clicking the notification opens its room in the window", opened,
                         driver.execute("return document.body.innerText.slice(0, 300)"))
        finally:
            server.terminate()
            server.wait(timeout=10)
            bus.terminate()
            bus.wait(timeout=10)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else float("inf")


def timed(call):
    """Seconds the call took, whether it answered or failed."""
    started = time.time()
    try:
        call()
    except Exception:  # a script the window did not answer in time counts with the time it took
        pass
    return time.time() - started


def stall_lines(run):
    """The lags (ms) of the window loop stalls the desktop logged."""
    try:
        with open(run.path("logs", "desktop.log"), errors="replace") as f:
            return re.findall(r"\[perf\] window loop stall lag_ms=(\d+)", f.read())
    except OSError:
        return []


def silent_service_holds_nothing_up(bin_dir, checks):
    with WindowRun(bin_dir, "zel-notify-silent-") as run:
        home = run.path("home")
        bus_dir = run.path("bus")
        os.makedirs(home)
        os.makedirs(bus_dir)
        bus, address = private_bus(bus_dir)
        env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        tray = Debian(env, run.config)
        silent = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "notification_server.py"), "--never-answer"],
                                  stdout=subprocess.PIPE, text=True, env=env)
        try:
            calls = Lines(silent.stdout)
            up = calls.wait("ready") and tray.start_tray()
            run.serve(WORLD)
            driver = run.open_window(env=env)
            _, entry = wait_listed(address, PATIENCE_S)
            checks.check("a service that never answers holds the notification name, and the real tray lists the icon",
                         up and entry, [up, entry])
            linked = wait_until(lambda: post(run.sock, "/v1/stub/event", question(0)) == 200)

            # The tray host's question, asked again and again meanwhile.
            layouts, polling = [], threading.Event()

            def poll_layout():
                while not polling.is_set():
                    asked = time.time()
                    answered = gdbus(address, "--dest", item_bus_name(entry), "--object-path", "/MenuBar", "--method",
                                     "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []", timeout=3)
                    layouts.append(time.time() - asked if answered is not None else float("inf"))
                    polling.wait(0.25)
            poller = threading.Thread(target=poll_layout, daemon=True)
            poller.start()
            # A notification each second, the shell's own (a question an agent asks) and the page's in turn.
            answers, raised, started = [], 0, time.time()
            while time.time() - started < RAISING_S:
                if time.time() - started >= raised:
                    raised += 1
                    if raised % 2:  # a new question each time
                        post(run.sock, "/v1/stub/event", question(raised))
                    else:
                        answers.append(timed(lambda: driver.execute(PAGE_NOTIFY, f"Build {raised}")))
                answers.append(timed(lambda: driver.execute("return 1")))
                time.sleep(0.02)
            polling.set()
            poller.join(10)
            p50, p95 = percentile(answers, 0.5), percentile(answers, 0.95)
            figures = (f"{len(answers)} samples, p50 {p50 * 1000:.0f} ms, p95 {p95 * 1000:.0f} ms, "
                       f"max {max(answers, default=0) * 1000:.0f} ms")
            checks.check(f"while notifications go to a service that never answers, a page script answers within "
                         f"{ANSWER_P95_S * 1000:.0f} ms at the 95th percentile ({figures})",
                         linked and answers and p95 <= ANSWER_P95_S, answers[:20])
            shell_own = [line for line in calls.lines if line.startswith("call Notify zel — human request")]
            page_own = [line for line in calls.lines if line.startswith("call Notify Build ")]
            checks.check("both the shell's own notifications and the page's were asked of it",
                         len(shell_own) >= 2 and len(page_own) >= 2, calls.lines[-10:])
            failed = [t for t in layouts if t > 1.0]
            checks.check(f"the tray's menu answers its host meanwhile ({len(layouts) - len(failed)} of {len(layouts)} "
                         f"GetLayout calls within 1 s, slowest {max(layouts, default=0) * 1000:.0f} ms)",
                         layouts and not failed, layouts)
            # The window loop's own stall warning: none meanwhile, and one once the loop is held up for a while
            # (the whole window process stopped).
            calm = stall_lines(run)
            pid = desktop_pid(os.path.join(bin_dir, "zel-desktop"), run.config)
            os.kill(pid, signal.SIGSTOP)
            time.sleep(1.5)
            os.kill(pid, signal.SIGCONT)
            warned = wait_until(lambda: stall_lines(run))
            checks.check("the window loop logs no stall meanwhile, and a stall once it is held up for 1.5 s",
                         not calm and warned, [calm, warned])

            # The service goes; dunst takes the name: the page's next notification is shown.
            stop(silent)
            shown_up = tray.start_notifications()
            sent = driver.execute_async(INVOKE, "plugin:notification|notify",
                                        {"options": {"title": "Build finished", "body": "All checks passed"}})
            shown = tray.notified()
            checks.check("dunst in the silent service's place shows the page's next notification",
                         shown_up and sent == ["resolved", None] and shown == ["Build finished", "All checks passed"],
                         [shown_up, sent, shown])
        finally:
            stop(silent)
            tray.stop_all()
            stop(bus)


def main(bin_dir):
    binary = os.path.join(bin_dir, "zel-desktop")
    tool("WebKitWebDriver")
    for program in ("dbus-daemon", "gdbus", "dbus-monitor", "dunst", "dunstctl", "status-notifier-watcher",
                    "gtk-sni-tray-standalone"):
        tool(program)
    checks = Checks()
    config = temp_dir("zel-notify-")
    home = os.path.join(config, "home")
    bus_dir = os.path.join(config, "bus")
    os.makedirs(home)
    os.makedirs(bus_dir)
    log_path = os.path.join(config, "driver.log")
    with Display():
        bus, address = private_bus(bus_dir)
        env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        server = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "notification_server.py")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        driver = None
        try:
            lines = Lines(server.stdout)
            checks.check("the stand-in notification service is up", lines.wait("ready"), lines.lines)
            driver = Driver(binary, ["--automation", "--config-dir", config], log_path, env)
            driver.set_script_timeout(10000)
            driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
            granted = driver.execute_async(INVOKE, "plugin:notification|is_permission_granted", {})
            checks.check("with a notification service notifications are permitted", granted == ["resolved", True],
                         granted)
            sent = driver.execute_async(INVOKE, "plugin:notification|notify",
                                        {"options": {"title": "Build finished", "body": "All checks passed"}})
            line = lines.wait("{")
            shown = json.loads(line) if line else {}
            checks.check("the notification reaches the service", sent == ["resolved", None]
                         and shown.get("summary") == "Build finished" and shown.get("body") == "All checks passed",
                         [sent, shown])
            checks.check("it carries the application's icon and names its launcher",
                         shown.get("app_icon") == "com.quarnel.zel"
                         and shown.get("hints", {}).get("desktop-entry") == "com.quarnel.zel", shown)
        finally:
            if driver:
                driver.close()
            server.terminate()
            server.wait(timeout=10)
            bus.terminate()
            bus.wait(timeout=10)
    for scenario in (clicked_notification_opens_its_chat, silent_service_holds_nothing_up):
        try:
            scenario(bin_dir, checks)
        except Exception as failure:  # one scenario's fault leaves the next to run
            checks.check(f"the {scenario.__name__} scenario runs", False, repr(failure))
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
