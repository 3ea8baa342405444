"""The tray icon and the notifications follow the session bus for the whole run.

    python3 tests/e2e/test_session_tray.py BUILD_BIN_DIR

On a private session bus the desktop starts alone; 10 s later a tray and a
notification service start, as when a login starts the desktop before the
panel. Promptly (within PROMPTLY, where the desktop's own next look would be a
minute away) the icon is listed by the StatusNotifier watcher and a tray host
reads it: its id, its face, its ToolTip and its menu (over dbusmenu), and
a question an agent asks is notified. The notification service then restarts
alone, goes away (a notification fails with a warning) and comes back; the
tray host restarts alone; the daemon goes away and face, tooltip and menu
follow; the watcher restarts alone, and once it lists the icon again and a
tray host is registered with it closing the main window hides it and the
menu's "Show zel" brings it back. With the tray host stopped (the watcher still
listing the icon) or the whole tray stopped, closing the window quits. A start
in the tray (--tray) a moment before the panel waits for it and stays hidden.
With the main window hidden behind the icon, the panel's host or watcher going shows the window again
promptly: Debian's host killed (its watcher tells nobody, only answers differently) within 1 s, also with an
item lister still on the bus that read the icon once, the same with the watcher stopped first (it never
answers again), Debian's watcher killed, stand-in watchers that say so by StatusNotifierHostUnregistered or by
PropertiesChanged, a stand-in host that Debian's watcher counts by its unique name or by a name outside
org.kde killed, and Debian's watcher and host killed with the watcher started again alone; a watcher killed
and started again while its host stays (Debian's, which reads the icon again, or a stand-in that registers
again) leaves the window hidden, and the icon's "Show zel" shows it. With Debian's watcher restarted alone
while its host stays (registered with the old watcher only, it reads the icon again once the new one lists
it), closing the main window hides it and the desktop goes on.
The rest runs twice: with the test's own
stand-ins (tests/e2e/tray_host.py and notification_server.py) and with the
real Debian services (dunst as the notification server, status-notifier-watcher
and gtk-sni-tray-standalone as the tray). Starts Xvfb when there is no display.
Every check prints one line; the exit code is the number of failed checks.
"""

import json
import os
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from test_screens import post  # noqa: E402
from test_window_close import (SYSTEM_PYTHON, Lines, exit_code_within, private_bus, stop,  # noqa: E402
                               tray_start_allowed)
from webdriver import Display, home_env, temp_dir, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, StandIn, wait_until  # noqa: E402
from xwindow import X  # noqa: E402

SERVICES_AFTER = 10.0
# What the desktop does at once, on a cue from the bus (a watcher or host coming or going, a close), comes
# within this on a loaded machine; what it would do without the cue, at its next look at the watcher, is a
# minute away.
PROMPTLY = 20.0
# A --tray start waits this long for a panel to show its icon; the panel here starts a moment after the desktop.
TRAY_WAIT = 5.0
PANEL_AFTER = 1.0
WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
CONNECTED = "zel — Orvo bridge"
OFFLINE = "zel — daemon offline"
PROMPT = "Which branch should I release from? ({})"
# The status line's text up to the daemon's version.
ONLINE_MENU = [("Connected — daemon v", False), (None, True), ("Show zel", True), (None, True),
               ("Start daemon", False), ("Stop daemon", True), (None, True), ("Quit zel", True)]
OFFLINE_MENU = [("Daemon offline — start it to connect", False)] + ONLINE_MENU[1:4] + [
    ("Start daemon", True), ("Stop daemon", False)] + ONLINE_MENU[6:]


def question(number):
    return {"peer": "work/zeld", "kind": {
        "kind": "agent_questions_asked", "session": "default", "room": "c-daemon", "task_id": f"t-{number}",
        "questions": [{"id": f"q-tray-{number}", "prompt": PROMPT.format(number), "options": ["main", "release/4.2"],
                       "multi_select": False}], "asked_at": 1797584400}}


def gdbus(address, *args, timeout=30):
    """gdbus's text of a call on the bus at address, or None when it fails."""
    try:
        done = subprocess.run(["gdbus", "call", "--address", address, *args], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout if done.returncode == 0 else None


def watcher_property(address, name):
    return gdbus(address, "--dest", WATCHER, "--object-path", "/StatusNotifierWatcher", "--method",
                 "org.freedesktop.DBus.Properties.Get", WATCHER, name)


def listed_items(address):
    """The watcher's RegisteredStatusNotifierItems (empty without a watcher)."""
    text = watcher_property(address, "RegisteredStatusNotifierItems") or ""
    return re.findall(r"'([^']*)'", text)


def wait_listed(address, timeout):
    """(seconds until the watcher lists an icon, the entry), or (None, None)."""
    started = time.time()
    found = wait_until(lambda: listed_items(address), timeout)
    return (time.time() - started, found[0]) if found else (None, None)


def item_tooltip(address, entry):
    """[title, text] of the ToolTip of the item the watcher lists as entry ("NAME/PATH" or "NAME")."""
    if not entry:
        return None
    name, _, path = entry.partition("/")
    text = gdbus(address, "--dest", name, "--object-path", "/" + path if path else "/StatusNotifierItem",
                 "--method", "org.freedesktop.DBus.Properties.Get", ITEM, "ToolTip")
    texts = re.findall(r"'([^']*)'", text or "")
    return texts[1:3] if len(texts) >= 3 else text


def item_bus_name(entry):
    return entry.partition("/")[0]


def menu_entries(address, entry):
    """The icon's menu as a host reads it over dbusmenu: [(id, label, enabled)], a separator's label None."""
    if not entry:
        return []
    text = gdbus(address, "--dest", item_bus_name(entry), "--object-path", "/MenuBar", "--method",
                 "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []") or ""
    entries = []
    for number, props in re.findall(r"<\((\d+), \{([^}]*)\}", text):
        label = re.search(r"'label': <'([^']*)'>", props)
        entries.append((int(number), None if "'type': <'separator'>" in props else label and label.group(1),
                        "'enabled': <false>" not in props))
    return entries


def menu_layout(address, entry):
    return [(label, enabled) for _, label, enabled in menu_entries(address, entry)]


def menu_is(layout, expected):
    """The layout is the expected one, its status line beginning with the expected text."""
    return (len(layout) == len(expected) and layout[1:] == expected[1:] and layout[0][1] == expected[0][1]
            and (layout[0][0] or "").startswith(expected[0][0]))


def click_menu(address, entry, label):
    """Clicks the entry labelled `label`, as a host does when the user picks it."""
    for number, text, _ in menu_entries(address, entry):
        if text == label:
            return gdbus(address, "--dest", item_bus_name(entry), "--object-path", "/MenuBar", "--method",
                         "com.canonical.dbusmenu.Event", "--", str(number), "clicked", "<int32 0>", "0") is not None
    return False


def item_property(address, entry, name):
    """The text of one property of the icon (a string's value without its quotes)."""
    if not entry:
        return None
    text = gdbus(address, "--dest", item_bus_name(entry), "--object-path", "/StatusNotifierItem", "--method",
                 "org.freedesktop.DBus.Properties.Get", ITEM, name) or ""
    found = re.findall(r"<'([^']*)'>", text)
    return found[0] if found else text.strip()


def face_of(address, entry):
    """The icon's face file as the icon names it, when it is a PNG image there."""
    path = item_property(address, entry, "IconName")
    if not path:
        return None
    try:
        with open(path, "rb") as f:
            return path if f.read(8) == b"\x89PNG\r\n\x1a\n" else None
    except OSError:
        return None


def name_owner(address, name):
    text = gdbus(address, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
                 "org.freedesktop.DBus.GetNameOwner", name) or ""
    found = re.findall(r"'([^']*)'", text)
    return found[0] if found else None


def host_names(address):
    text = gdbus(address, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
                 "org.freedesktop.DBus.ListNames") or ""
    return [n for n in re.findall(r"'([^']*)'", text) if n.startswith("org.kde.StatusNotifierHost")]


class StandIns:
    """The test's own tray (watcher and host in one) and notification service."""
    name = "the stand-ins"

    def __init__(self, env, folder):
        self.env, self.tray, self.notify, self.tray_lines, self.notify_lines = env, None, None, None, None

    def start_tray(self):
        self.tray = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "tray_host.py")], stdout=subprocess.PIPE,
                                     text=True, env=self.env)
        self.tray_lines = Lines(self.tray.stdout)
        return self.tray_lines.wait("ready")

    def start_notifications(self):
        self.notify = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "notification_server.py")],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=self.env)
        self.notify_lines = Lines(self.notify.stdout)
        return self.notify_lines.wait("ready")

    def restart_watcher(self):
        stop(self.tray)
        return self.start_tray()

    def restart_host(self):
        return None  # the stand-in's host is its watcher

    def restart_notifications(self):
        stop(self.notify)
        return self.start_notifications()

    def stop_tray(self):
        stop(self.tray)

    def stop_host(self):
        """The stand-in's host is its watcher: the whole tray stops."""
        self.stop_tray()
        return False

    def stop_notifications(self):
        stop(self.notify)

    def host_read_tooltip(self, _address, _entry):
        line = self.tray_lines.wait("tooltip ", PROMPTLY)
        return json.loads(line.split(" ", 2)[2]) if line else None

    def host_reads_icon(self, _address):
        return self.tray_lines.wait("item ", PROMPTLY)

    def notified(self, timeout=PATIENCE_S):
        line = self.notify_lines.wait("{", timeout)
        shown = json.loads(line) if line else {}
        return [shown.get("summary"), shown.get("body")]

    def stop_all(self):
        for process in (self.tray, self.notify):
            if process:
                stop(process)


class Debian:
    """The real services: status-notifier-watcher, gtk-sni-tray-standalone and dunst, as a session runs them."""
    name = "the real watcher, tray host and dunst"

    def __init__(self, env, folder):
        self.env, self.folder = env, folder
        self.watcher = self.host = self.dunst = self.monitor = None
        self.log = open(os.path.join(folder, "services.log"), "wb")

    def _start(self, argv):
        return subprocess.Popen(argv, env=self.env, stdout=self.log, stderr=self.log)

    def start_tray(self):
        address = self.env["DBUS_SESSION_BUS_ADDRESS"]
        # Every property read of the icon, to see the tray host read it.
        self.monitor = subprocess.Popen(["dbus-monitor", "--address", address,
                                         "type='method_call',interface='org.freedesktop.DBus.Properties',"
                                         "path='/StatusNotifierItem'"], stdout=subprocess.PIPE, text=True,
                                        env=self.env)
        self.monitor_lines = Lines(self.monitor.stdout)
        self.watcher = self._start(["status-notifier-watcher"])
        if not wait_until(lambda: name_owner(address, WATCHER)):
            return False
        self.host = self._start(["gtk-sni-tray-standalone"])
        return wait_until(lambda: host_names(address))

    def start_notifications(self):
        self.dunst = self._start(["dunst"])
        return wait_until(lambda: name_owner(self.env["DBUS_SESSION_BUS_ADDRESS"], "org.freedesktop.Notifications"))

    def restart_watcher(self):
        stop(self.watcher)
        self.watcher = self._start(["status-notifier-watcher"])
        return wait_until(lambda: name_owner(self.env["DBUS_SESSION_BUS_ADDRESS"], WATCHER))

    def restart_host(self):
        stop(self.host)
        self.monitor_lines.lines.clear()
        self.host = self._start(["gtk-sni-tray-standalone"])
        return wait_until(lambda: host_names(self.env["DBUS_SESSION_BUS_ADDRESS"]))

    def restart_notifications(self):
        stop(self.dunst)
        return self.start_notifications()

    def stop_tray(self):
        stop(self.host)
        stop(self.watcher)

    def stop_host(self):
        """The tray host alone: the watcher goes on listing the icon."""
        stop(self.host)
        return True

    def stop_notifications(self):
        stop(self.dunst)

    def host_read_tooltip(self, address, entry):
        return item_tooltip(address, entry)

    def host_reads_icon(self, address):
        """True once the tray host's connection has read the icon's properties."""
        hosts = [name_owner(address, name) for name in host_names(address)]

        def read():
            return any(f"sender={owner} " in line for line in self.monitor_lines.lines for owner in hosts if owner)
        return wait_until(read, PROMPTLY)

    def notified(self, timeout=PATIENCE_S):
        """[summary, body] of the notification dunst shows (read back from its history)."""
        def dunstctl(*args):
            try:
                return subprocess.run(["dunstctl", *args], env=self.env, capture_output=True, text=True,
                                      timeout=10).stdout
            except subprocess.TimeoutExpired:
                return ""
        if not wait_until(lambda: dunstctl("count", "displayed").strip() not in ("", "0"), timeout):
            return None
        dunstctl("close-all")
        history = wait_until(lambda: json.loads(dunstctl("history") or "{}").get("data", [[]])[0])
        if not history:
            return None
        return [history[0]["summary"]["data"], history[0]["body"]["data"]]

    def stop_all(self):
        for process in (self.host, self.watcher, self.dunst, self.monitor):
            if process:
                stop(process)
        self.log.close()


def session(prefix, prepare_home=None):
    """A configuration folder holding a home (prepared, when asked, before the bus starts) and a session bus of its
    own; (config, bus, address, the desktop's environment on that session)."""
    config = temp_dir(prefix)
    home = os.path.join(config, "home")
    bus_dir = os.path.join(config, "bus")
    os.makedirs(home)
    os.makedirs(bus_dir)
    if prepare_home:
        prepare_home(home)
    bus, address = private_bus(bus_dir)
    env = home_env(home, DBUS_SESSION_BUS_ADDRESS=address, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
    env["LSAN_OPTIONS"] = "detect_leaks=0"
    return config, bus, address, env


def scenario(bin_dir, checks, services_class):
    binary = os.path.join(bin_dir, "zel-desktop")
    config, bus, address, env = session("zel-session-tray-")
    services = services_class(env, config)
    x = X()
    desktop = None
    # The stand-in daemon serving its world, which the desktop keeps and whose event stream it follows.
    daemon = StandIn(bin_dir, os.path.join(config, "zel.sock"))
    daemon.start(WORLD)
    out = open(os.path.join(config, "desktop.out"), "wb")
    label = services.name
    try:
        started = time.time()
        desktop = subprocess.Popen([binary, "--config-dir", config], env=env, stdout=out, stderr=out)
        main_window = x.wait_window(desktop.pid, "Zel")
        checks.check(f"[{label}] the desktop starts on a session with no tray and no notification service",
                     main_window and desktop.poll() is None, [main_window, desktop.poll()])
        time.sleep(max(0.0, started + SERVICES_AFTER - time.time()))

        # The session's tray and notification service start after the desktop.
        up = services.start_notifications() and services.start_tray()
        tray_up = time.time()
        took, entry = wait_listed(address, PROMPTLY)
        checks.check(f"[{label}] a tray started {SERVICES_AFTER:.0f} s after the desktop lists its icon within "
                     f"{PROMPTLY:.0f} s" + (f" ({took:.2f} s)" if took is not None else ""),
                     up and took is not None, [up, listed_items(address)])
        read = entry and services.host_reads_icon(address)
        took = time.time() - tray_up
        checks.check(f"[{label}] the tray host reads the icon within {PROMPTLY:.0f} s of the tray's start "
                     f"({took:.2f} s)", read and took <= PROMPTLY, entry)
        tooltip = services.host_read_tooltip(address, entry) if entry else None
        checks.check(f"[{label}] reading the icon's ToolTip gives the tooltip",
                     tooltip == [CONNECTED, ""], tooltip)
        awake = entry and face_of(address, entry)
        checks.check(f"[{label}] the icon is \"zel-tray\", with its face a PNG file it names",
                     entry and item_property(address, entry, "Id") == "zel-tray" and awake,
                     entry and [item_property(address, entry, "Id"), item_property(address, entry, "IconName")])
        checks.check(f"[{label}] the icon's menu is the eight entries, start off and stop on while connected",
                     menu_is(menu_layout(address, entry), ONLINE_MENU), menu_layout(address, entry))
        # The daemon link is up by now: a new question is notified.
        pushed = wait_until(lambda: post(os.path.join(config, "zel.sock"), "/v1/stub/event", question(1)) == 200)
        shown = services.notified()
        checks.check(f"[{label}] a notification service started after the desktop shows a new question",
                     pushed and shown == ["zel — human request", PROMPT.format(1)], [pushed, shown])

        # The notification service restarts alone: the next question is shown too.
        restarted = services.restart_notifications()
        pushed = post(os.path.join(config, "zel.sock"), "/v1/stub/event", question(2)) == 200
        shown = services.notified()
        checks.check(f"[{label}] a notification service that restarted shows the next question",
                     restarted and pushed and shown == ["zel — human request", PROMPT.format(2)],
                     [restarted, pushed, shown])
        # And with none, a question's notification fails with a warning, and the desktop goes on.
        services.stop_notifications()
        pushed = post(os.path.join(config, "zel.sock"), "/v1/stub/event", question(3)) == 200
        warned = wait_until(lambda: b"notification show failed" in open(out.name, "rb").read())
        checks.check(f"[{label}] with no notification service a question's notification fails with a warning",
                     pushed and warned and desktop.poll() is None, [pushed, warned, desktop.poll()])

        # A service that comes back shows the next question, not the one that failed.
        back = services.start_notifications()
        pushed = post(os.path.join(config, "zel.sock"), "/v1/stub/event", question(4)) == 200
        shown = services.notified()
        checks.check(f"[{label}] a notification service back again shows the next question and not the failed one",
                     back and pushed and shown == ["zel — human request", PROMPT.format(4)], [back, pushed, shown])

        # The tray host restarts alone: the new one reads the icon.
        if services.restart_host() is not None:
            checks.check(f"[{label}] a tray host restarted alone reads the icon",
                         services.host_reads_icon(address), listed_items(address))

        # The tooltip follows the connection: the daemon goes away.
        daemon.stop()
        offline = wait_until(lambda: item_tooltip(address, entry) == [OFFLINE, ""])
        checks.check(f"[{label}] the tooltip follows the connection to \"{OFFLINE}\"", offline,
                     item_tooltip(address, entry))
        asleep = wait_until(lambda: face_of(address, entry) not in (None, awake) and face_of(address, entry))
        checks.check(f"[{label}] and so does the face", asleep, [awake, asleep])
        checks.check(f"[{label}] and so do the status line and start and stop in the menu",
                     wait_until(lambda: menu_is(menu_layout(address, entry), OFFLINE_MENU)), menu_layout(address, entry))

        # The watcher restarts alone: the icon is listed again. A tray host that registered with the old one
        # need not register again (Debian's does not): once the panel restarts too, closing hides the window.
        again = services.restart_watcher()
        took, entry = wait_listed(address, PROMPTLY)
        checks.check(f"[{label}] a watcher restarted alone lists the icon again within {PROMPTLY:.0f} s"
                     + (f" ({took:.2f} s)" if took is not None else ""), again and took is not None,
                     [again, listed_items(address)])
        services.restart_host()
        # The new host owns its name a moment before the watcher counts it registered; a close before that
        # rightly quits.
        wait_until(lambda: "<true>" in (watcher_property(address, "IsStatusNotifierHostRegistered") or ""))
        x.close(main_window)
        hidden = wait_until(lambda: not x.viewable(main_window))
        time.sleep(1.0)  # and the desktop has not ended a second later
        checks.check(f"[{label}] with the restarted watcher and a tray host registered with it, closing the main window "
                     "hides it",
                     hidden and desktop.poll() is None, [hidden, desktop.poll()])

        # The menu shows the window again; with the tray gone, closing quits.
        if desktop.poll() is not None:
            checks.check(f"[{label}] the desktop still runs to be shown again", False, desktop.poll())
            return
        _, entry = wait_listed(address, PATIENCE_S)
        # A click on the icon itself does nothing of its own (the host opens the menu).
        activated = entry and gdbus(address, "--dest", item_bus_name(entry), "--object-path", "/StatusNotifierItem",
                                    "--method", ITEM + ".Activate", "--", "0", "0") is not None
        time.sleep(1.0)
        checks.check(f"[{label}] a click on the icon itself leaves the window hidden",
                     activated and not x.viewable(main_window), [entry, activated])
        clicked = entry and click_menu(address, entry, "Show zel")
        shown_again = x.wait_window(desktop.pid, "Zel") == main_window
        checks.check(f"[{label}] the menu's \"Show zel\" shows the hidden window again", clicked and shown_again,
                     [entry, clicked, shown_again])
        # With no panel to show the icon, closing quits: the watcher lists it with no host, or there is no tray.
        if services.stop_host():
            what = "the tray host stopped and the watcher still listing the icon"
            gone = wait_until(lambda: "<false>" in (watcher_property(address, "IsStatusNotifierHostRegistered") or "")) and listed_items(address)
        else:
            what = "the tray stopped"
            gone = wait_until(lambda: not listed_items(address))
        closed_at = time.time()
        x.close(main_window)
        code = exit_code_within(desktop, PROMPTLY)
        checks.check(f"[{label}] with {what}, closing the main window quits the desktop "
                     f"({time.time() - closed_at:.2f} s)",
                     shown_again and gone and code == 0, [shown_again, gone, code])
    finally:
        if desktop:
            stop(desktop)
        services.stop_all()
        daemon.close()
        stop(bus)
        out.close()
        x.close_display()
    if checks.failed:
        for name in ("desktop.out", "services.log"):
            path = os.path.join(config, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    print(f"--- {label}: {name}\n" + f.read().decode("utf-8", "replace")[-3000:])


def tray_start_before_the_panel(bin_dir, checks, services_class):
    """A --tray start (as the login item starts it) a moment before the panel: the window stays hidden, and the
    menu brings it up."""
    config, bus, address, env = session("zel-tray-start-", tray_start_allowed)
    services = services_class(env, config)
    x = X()
    daemon = StandIn(bin_dir, os.path.join(config, "zel.sock"))
    daemon.start(WORLD)
    out = open(os.path.join(config, "desktop.out"), "wb")
    label = services.name
    desktop = None
    try:
        desktop = subprocess.Popen([os.path.join(bin_dir, "zel-desktop"), "--tray", "--config-dir", config], env=env,
                                   stdout=out, stderr=out)
        time.sleep(PANEL_AFTER)
        up = services.start_tray()
        _, entry = wait_listed(address, PATIENCE_S)
        shown = x.wait_window(desktop.pid, "Zel", TRAY_WAIT + 3.0)
        checks.check(f"[{label}] a --tray start {PANEL_AFTER:.0f} s before the panel keeps the window hidden once "
                     "the panel lists the icon", up and entry and not shown and desktop.poll() is None,
                     [up, entry, shown, desktop.poll()])
        clicked = entry and click_menu(address, entry, "Show zel")
        checks.check(f"[{label}] and the menu's \"Show zel\" shows it",
                     clicked and x.wait_window(desktop.pid, "Zel"), [entry, clicked])
    finally:
        if desktop:
            stop(desktop)
        services.stop_all()
        daemon.close()
        stop(bus)
        out.close()
        x.close_display()
    if checks.failed:
        with open(out.name, "rb") as f:
            print(f"--- {label}: --tray desktop.out\n" + f.read().decode("utf-8", "replace")[-3000:])


# How a panel's tray changes while the main window is hidden: (what, the panel, how it changes, within how many
# seconds that shows the window again, or None when it stays hidden). Debian's watcher tells nobody of a host's going (only its answer changes); the stand-ins
# say so by a signal; a watcher stopped before the host goes never answers again; a watcher killed takes the host's
# icons with it, unless it is back with a host within a few seconds. Debian's host registers with the first watcher
# only and reads the icon again once a new one lists it; the stand-in host registers with each. A host may go by
# any bus name: Debian's watcher counts the stand-in host by its unique name or by a name of another family.
# A window that is to stay hidden is watched this long after the change.
HIDDEN_FOR = 8.0
# The only host leaving shows the hidden window within this, whatever else reads the icon.
HOST_GONE_WITHIN = 1.0
STAND_IN = [SYSTEM_PYTHON, os.path.join(HERE, "tray_host.py")]


class Panel:
    """A panel's tray on the test's session: a watcher and a host, Debian's or the test's stand-ins, and a monitor
    of every property read of the icon."""

    def __init__(self, env, log, watcher, host, lister=False):
        self.env, self.log, self.address = env, log, env["DBUS_SESSION_BUS_ADDRESS"]
        self.watcher_argv, self.host_argv, self.lister = watcher, host, lister
        # Debian's host reads each icon it draws; the stand-in host only when asked to.
        self.draws = host[0] != SYSTEM_PYTHON or "--reads" in host
        self.processes, self.watcher, self.host, self.host_owner = [], None, None, None
        self.reads = Lines(self._start(["dbus-monitor", "--address", self.address,
                                        "type='method_call',interface='org.freedesktop.DBus.Properties',"
                                        "path='/StatusNotifierItem'"], pipe=True).stdout)

    def _start(self, argv, pipe=False):
        process = subprocess.Popen(argv, env=self.env, stdout=subprocess.PIPE if pipe else self.log, stderr=self.log,
                                   text=True)
        self.processes.append(process)
        return process

    def start_watcher(self):
        if self.watcher_argv[0] == SYSTEM_PYTHON:
            self.watcher = self._start(self.watcher_argv, pipe=True)
            return bool(Lines(self.watcher.stdout).wait("ready"))
        self.watcher = self._start(self.watcher_argv)
        return bool(wait_until(lambda: name_owner(self.address, WATCHER)))

    def start_host(self):
        if self.host_argv[0] == SYSTEM_PYTHON:
            self.host = self._start(self.host_argv, pipe=True)
            ready = Lines(self.host.stdout).wait("ready ")
            name = ready and ready.split(" ", 1)[1]
        else:
            self.host = self._start(self.host_argv)
            name = (wait_until(lambda: host_names(self.address)) or [None])[0]
        self.host_owner = name and name_owner(self.address, name)
        return bool(self.host_owner)

    def list_once(self):
        """An item lister that reads the listed icons once and stays on the bus: whether it read one."""
        lines = Lines(self._start(STAND_IN + ["--lists-once"], pipe=True).stdout)
        return bool(lines.wait("ready")) and any(line.startswith("read ") for line in lines.lines)

    def host_read_icon(self, since, timeout):
        """True once the host's connection has read the icon after the first `since` reads."""
        return wait_until(lambda: any(f"sender={self.host_owner} " in line for line in self.reads.lines[since:]),
                          timeout)

    def stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGCONT)
            stop(process)


def debian_panel(env, log):
    return Panel(env, log, ["status-notifier-watcher"], ["gtk-sni-tray-standalone"])


def debian_panel_and_lister(env, log):
    """Debian's watcher and host, and an item lister (an inspector) that read the icon once and stays."""
    return Panel(env, log, ["status-notifier-watcher"], ["gtk-sni-tray-standalone"], lister=True)


def stand_in_panel(tells):
    return lambda env, log: Panel(env, log, STAND_IN + ["--host-apart=" + tells], STAND_IN + ["--host"])


def stand_in_host_with_debian_watcher(*name):
    """Debian's watcher, and a stand-in host that draws the icon under its unique name or the name given."""
    return lambda env, log: Panel(env, log, ["status-notifier-watcher"],
                                  STAND_IN + ["--host", "--reads"] + [f"--name={n}" for n in name])


def host_killed(panel):
    panel.host.kill()


def watcher_hangs_and_host_killed(panel):
    panel.watcher.send_signal(signal.SIGSTOP)
    panel.host.kill()


def watcher_killed(panel):
    panel.watcher.kill()


def watcher_restarted(panel):
    panel.watcher.kill()
    panel.watcher.wait()
    return panel.start_watcher()


def watcher_back_without_host(panel):
    panel.host.kill()
    panel.host.wait()
    return watcher_restarted(panel)


PANEL_CHANGES = [
    ("Debian's watcher and host, the host killed", debian_panel, host_killed, HOST_GONE_WITHIN),
    ("Debian's watcher and host with an item lister that read the icon once still on the bus, the host killed",
     debian_panel_and_lister, host_killed, HOST_GONE_WITHIN),
    ("Debian's watcher and host, the watcher stopped (never answering) and the host killed", debian_panel,
     watcher_hangs_and_host_killed, PROMPTLY),
    ("Debian's watcher and host, the watcher killed", debian_panel, watcher_killed, PROMPTLY),
    ("a stand-in watcher that signals StatusNotifierHostUnregistered, its host killed",
     stand_in_panel("unregistered"), host_killed, PROMPTLY),
    ("a stand-in watcher that signals PropertiesChanged, its host killed", stand_in_panel("properties"), host_killed,
     PROMPTLY),
    ("Debian's watcher and a stand-in host registered by its unique name, the host killed",
     stand_in_host_with_debian_watcher(), host_killed, PROMPTLY),
    ("Debian's watcher and a stand-in host registered as org.freedesktop.StatusNotifierHost-4242, the host killed",
     stand_in_host_with_debian_watcher("org.freedesktop.StatusNotifierHost-4242"), host_killed, PROMPTLY),
    ("Debian's watcher and host, both killed and the watcher started again alone", debian_panel,
     watcher_back_without_host, PROMPTLY),
    ("Debian's watcher and host, the watcher killed and started again (the host registered with the old one only)",
     debian_panel, watcher_restarted, None),
    ("a stand-in watcher killed and started again, its host registering with the new one",
     stand_in_panel("properties"), watcher_restarted, None),
]


def panel_changes_while_hidden(bin_dir, checks, what, panel_of, change, shows):
    """The main window hidden behind the tray icon; the panel changes: the window is shown again when the icon may
    be shown nowhere, and stays hidden while a host draws it (its menu then shows the window)."""
    config, bus, address, env = session("zel-tray-panel-changes-")
    x = X()
    daemon = StandIn(bin_dir, os.path.join(config, "zel.sock"))
    daemon.start(WORLD)
    out = open(os.path.join(config, "desktop.out"), "wb")
    log = open(os.path.join(config, "services.log"), "wb")
    panel, desktop = None, None
    try:
        panel = panel_of(env, log)
        up = panel.start_watcher() and panel.start_host()
        desktop = subprocess.Popen([os.path.join(bin_dir, "zel-desktop"), "--config-dir", config], env=env,
                                   stdout=out, stderr=out)
        window = x.wait_window(desktop.pid, "Zel")
        _, entry = wait_listed(address, PATIENCE_S)
        shown = wait_until(lambda: "<true>" in (watcher_property(address, "IsStatusNotifierHostRegistered") or ""))
        drawn = not panel.draws or panel.host_read_icon(0, PATIENCE_S)
        listed_once = not panel.lister or panel.list_once()
        x.close(window)
        hidden = wait_until(lambda: not x.viewable(window))
        time.sleep(1.0)  # and the desktop has not ended, nor shown the window again, a second later
        hidden = hidden and not x.viewable(window) and desktop.poll() is None
        ready = [up, entry, bool(shown), bool(drawn), listed_once, hidden]
        reads_before, changed_at = len(panel.reads.lines), time.time()
        if all(ready):
            change(panel)
        changed_in = time.time() - changed_at
        if shows is not None:
            back = wait_until(lambda: x.viewable(window), PROMPTLY, step=0.02)
            took = time.time() - changed_at
            checks.check(f"[{what}] with the main window hidden behind the icon, that shows the window again "
                         f"within {shows:g} s" + (f" ({took:.2f} s)" if back else ""),
                         all(ready) and back and took <= shows and desktop.poll() is None,
                         ready + [back, f"{took:.2f} s", desktop.poll()])
            return
        seen = wait_until(lambda: x.viewable(window), HIDDEN_FOR)
        checks.check(f"[{what}] with the main window hidden behind the icon, the window stays hidden "
                     f"({HIDDEN_FOR:.0f} s; changed in {changed_in:.2f} s)", all(ready) and not seen and desktop.poll() is None,
                     ready + [seen, desktop.poll()])
        _, entry = wait_listed(address, PATIENCE_S)
        again = panel.host_read_icon(reads_before, PROMPTLY) if panel.draws else \
            "<true>" in (watcher_property(address, "IsStatusNotifierHostRegistered") or "")
        clicked = entry and click_menu(address, entry, "Show zel")
        checks.check(f"[{what}] the new watcher lists the icon, the host shows it, and its \"Show zel\" shows the "
                     "window", entry and again and clicked and x.wait_window(desktop.pid, "Zel") == window,
                     [entry, again, clicked])
    finally:
        if desktop:
            stop(desktop)
        if panel:
            panel.stop_all()
        daemon.close()
        stop(bus)
        out.close()
        log.close()
        x.close_display()
        if checks.failed:
            with open(out.name, "rb") as f:
                print(f"--- {what}: desktop.out\n" + f.read().decode("utf-8", "replace")[-3000:])


# A close is decided once the watcher answers, or its 1 s to answer has passed.
CLOSE_DECIDED = 3.0


def closing_after_the_watcher_restarted_alone(bin_dir, checks):
    """Debian's watcher restarts alone while its host stays: the new watcher counts no host (the host registered
    with the old one only), yet the host draws the icon again once it is listed. Closing the main window then hides
    it and the desktop goes on; the icon's "Show zel" shows it."""
    what = "Debian's watcher restarted alone, its host drawing the icon again"
    config, bus, address, env = session("zel-tray-watcher-back-")
    x = X()
    daemon = StandIn(bin_dir, os.path.join(config, "zel.sock"))
    daemon.start(WORLD)
    out = open(os.path.join(config, "desktop.out"), "wb")
    log = open(os.path.join(config, "services.log"), "wb")
    panel, desktop = None, None
    try:
        panel = debian_panel(env, log)
        up = panel.start_watcher() and panel.start_host()
        desktop = subprocess.Popen([os.path.join(bin_dir, "zel-desktop"), "--config-dir", config], env=env,
                                   stdout=out, stderr=out)
        window = x.wait_window(desktop.pid, "Zel")
        listed = wait_listed(address, PATIENCE_S)[1]
        drawn = listed and panel.host_read_icon(0, PATIENCE_S)
        reads_before = len(panel.reads.lines)
        restarted = bool(drawn) and watcher_restarted(panel)
        entry = wait_listed(address, PROMPTLY)[1]
        again = entry and panel.host_read_icon(reads_before, PROMPTLY)
        uncounted = "<false>" in (watcher_property(address, "IsStatusNotifierHostRegistered") or "")
        ready = [up, window, listed, bool(drawn), restarted, entry, bool(again), uncounted]
        if all(ready):
            x.close(window)
        hidden = all(ready) and wait_until(lambda: not x.viewable(window))
        seen = wait_until(lambda: desktop.poll() is not None or x.viewable(window), CLOSE_DECIDED)
        checks.check(f"[{what}] closing the main window hides it and the desktop goes on "
                     f"({CLOSE_DECIDED:.0f} s)", hidden and not seen and desktop.poll() is None,
                     ready + [hidden, seen, desktop.poll()])
        clicked = hidden and click_menu(address, entry, "Show zel")
        checks.check(f"[{what}] and the icon's \"Show zel\" shows the window",
                     clicked and x.wait_window(desktop.pid, "Zel") == window, [entry, clicked])
    finally:
        if desktop:
            stop(desktop)
        if panel:
            panel.stop_all()
        daemon.close()
        stop(bus)
        out.close()
        log.close()
        x.close_display()
        if checks.failed:
            with open(out.name, "rb") as f:
                print(f"--- {what}: desktop.out\n" + f.read().decode("utf-8", "replace")[-3000:])


def main(bin_dir):
    for program in ("WebKitWebDriver", "dbus-daemon", "dbus-monitor", "gdbus", "dunst", "dunstctl",
                    "status-notifier-watcher", "gtk-sni-tray-standalone"):
        tool(program)
    checks = Checks()
    with Display():
        for services in (StandIns, Debian):
            for run in (scenario, tray_start_before_the_panel):
                try:
                    run(bin_dir, checks, services)
                except Exception as failure:  # one scenario's fault leaves the others to run
                    checks.check(f"the {run.__name__} scenario with {services.name} runs", False, repr(failure))
        for what, panel_of, change, shows in PANEL_CHANGES:
            try:
                panel_changes_while_hidden(bin_dir, checks, what, panel_of, change, shows)
            except Exception as failure:
                checks.check(f"the panel_changes_while_hidden scenario with {what} runs", False, repr(failure))
        try:
            closing_after_the_watcher_restarted_alone(bin_dir, checks)
        except Exception as failure:
            checks.check("the closing_after_the_watcher_restarted_alone scenario runs", False, repr(failure))
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
