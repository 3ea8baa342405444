"""The desktop's notifications name the application to the notification service.

    python3 tests/e2e/test_notifications.py BUILD_BIN_DIR

With a stand-in notification service on a private session bus
(tests/e2e/notification_server.py), a notification the page asks for reaches
the service with the application's icon and its launcher in the desktop-entry
hint, which a desktop uses for the name, the icon and the user's settings of
the application's notifications. Starts Xvfb when there is no display. Every
check prints one line; the exit code is the number of failed checks.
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
                                  stdout=subprocess.PIPE, text=True, env=env)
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
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
