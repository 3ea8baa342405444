"""The desktop's notifications name the application to the notification service,
and a click on one about a chat opens that chat.

    python3 tests/e2e/test_notifications.py BUILD_BIN_DIR

With a stand-in notification service on a private session bus
(tests/e2e/notification_server.py), a notification the page asks for reaches
the service with the application's icon and its launcher in the desktop-entry
hint, which a desktop uses for the name, the icon and the user's settings of
the application's notifications. Then, over the stand-in daemon's world, a task
an agent finishes in a room is notified, and clicking the notification opens
that room in the window. Starts Xvfb when there is no display. Every check
prints one line; the exit code is the number of failed checks.
"""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_window_close import SYSTEM_PYTHON, Checks, Lines, private_bus  # noqa: E402
from webdriver import Display, Driver, home_env, temp_dir, tool  # noqa: E402
from page import INVOKE  # noqa: E402
from window_run import WORLD, WindowRun  # noqa: E402
from test_screens import post  # noqa: E402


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
                         lines.wait("ready", 20), lines.lines)
            run.serve(WORLD)
            driver = run.open_window(env=env)
            # Home lists the agents' open tasks once the window has read the daemon (and listens to it).
            try:
                wired = driver.wait_for("return !!document.querySelector('[title=\"Open Wire the update check "
                                        "in Desktop launch\"]')", 30)
            except TimeoutError:
                wired = False
            checks.check("the window opens on Home with the agents' open tasks", wired,
                         driver.execute("return document.body.innerText.slice(0, 300)"))
            # The first report of a room's list is only recorded; the next one that finishes a task is notified.
            pushed = [post(run.sock, "/v1/stub/event", work_items(s)) for s in ("pending", "completed")]
            line = lines.wait("{", 20)
            shown = json.loads(line) if line else {}
            checks.check("an agent finishing a task in a room is notified, with a click that opens something",
                         pushed == [200, 200] and shown.get("body") == "✓ Done: Write release notes"
                         and ["default", "Open"] in shown.get("actions", []), [pushed, shown])
            server.stdin.write(f"invoke {shown.get('id', 0)} default\n")
            server.stdin.flush()
            try:
                opened = driver.wait_for("return document.querySelector('.room-title')?.textContent === "
                                         "'Desktop launch' && document.querySelector('nav .nav-item"
                                         "[aria-current=page]')?.textContent.includes('Rooms')", 20)
            except TimeoutError:
                opened = False
            checks.check("clicking the notification opens its room in the window", opened,
                         driver.execute("return document.body.innerText.slice(0, 300)"))
        finally:
            server.terminate()
            server.wait(timeout=10)
            bus.terminate()
            bus.wait(timeout=10)


def main(bin_dir):
    binary = os.path.join(bin_dir, "zel-desktop")
    tool("WebKitWebDriver")
    tool("dbus-daemon")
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
            checks.check("the stand-in notification service is up", lines.wait("ready", 20), lines.lines)
            driver = Driver(binary, ["--automation", "--config-dir", config], log_path, env)
            driver.set_script_timeout(10000)
            driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'", 60)
            granted = driver.execute_async(INVOKE, "plugin:notification|is_permission_granted", {})
            checks.check("with a notification service notifications are permitted", granted == ["resolved", True],
                         granted)
            sent = driver.execute_async(INVOKE, "plugin:notification|notify",
                                        {"options": {"title": "Build finished", "body": "All checks passed"}})
            line = lines.wait("{", 20)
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
    clicked_notification_opens_its_chat(bin_dir, checks)
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
