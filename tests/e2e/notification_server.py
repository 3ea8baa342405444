"""A stand-in notification service (org.freedesktop.Notifications).

    /usr/bin/python3 notification_server.py [--never-answer]

Owns the name on the session bus of DBUS_SESSION_BUS_ADDRESS (a private bus the
test started), prints "ready" once it does, then one JSON line for each
notification shown: {"id", "app_name", "app_icon", "summary", "body", "actions",
"hints"} (actions as [key, label] pairs, the hints that are text). A line
"invoke ID KEY" on its standard input clicks that action of notification ID (the
key "default" is a click on the notification itself), as a user would. With
--never-answer it answers no call at all (a service that hangs) and prints
"call METHOD" and, for Notify, the summary, for each one it leaves unanswered.
Runs until SIGTERM. Needs Debian's python3-gi (the system's Python).
"""

import json
import sys

from gi.repository import GLib

from session_bus import serve

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

shown = 0
bus = None
NEVER_ANSWER = "--never-answer" in sys.argv[1:]
unanswered = []  # kept, so that no reply goes out when a call is let go


def on_input(source, _condition):
    """One "invoke ID KEY" line: the service says the user clicked that action."""
    line = source.readline()
    if not line:
        return False
    parts = line.split()
    if len(parts) == 3 and parts[0] == "invoke" and bus is not None:
        bus.emit_signal(None, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked",
                        GLib.Variant("(us)", (int(parts[1]), parts[2])))
        bus.flush_sync(None)
    return True


def on_call(connection, _sender, _path, _interface, method, parameters, invocation):
    global shown, bus
    bus = connection
    if NEVER_ANSWER:
        unanswered.append(invocation)
        summary = parameters.unpack()[3] if method == "Notify" else ""
        print(f"call {method} {summary}".rstrip(), flush=True)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "zel tests", "1", "1.2")))
    elif method == "Notify":
        app_name, _replaces, app_icon, summary, body, actions, hints, _timeout = parameters.unpack()
        shown += 1
        print(json.dumps({"id": shown, "app_name": app_name, "app_icon": app_icon, "summary": summary, "body": body,
                          "actions": [list(pair) for pair in zip(actions[::2], actions[1::2])],
                          "hints": {k: v for k, v in hints.items() if isinstance(v, str)}}), flush=True)
        invocation.return_value(GLib.Variant("(u)", (shown,)))
    else:
        invocation.return_value(None)


def main():
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    return serve("org.freedesktop.Notifications", "/org/freedesktop/Notifications", INTERFACE, on_call)


if __name__ == "__main__":
    sys.exit(main())
