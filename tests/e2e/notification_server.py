"""A stand-in notification service (org.freedesktop.Notifications).

    /usr/bin/python3 notification_server.py

Owns the name on the session bus of DBUS_SESSION_BUS_ADDRESS (a private bus the
test started), prints "ready" once it does, then one JSON line for each
notification shown: {"app_name", "app_icon", "summary", "body", "hints"} (the
hints that are text). Runs until SIGTERM. Needs Debian's python3-gi (the
system's Python).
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


def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    global shown
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "zel tests", "1", "1.2")))
    elif method == "Notify":
        app_name, _replaces, app_icon, summary, body, _actions, hints, _timeout = parameters.unpack()
        shown += 1
        print(json.dumps({"app_name": app_name, "app_icon": app_icon, "summary": summary, "body": body,
                          "hints": {k: v for k, v in hints.items() if isinstance(v, str)}}), flush=True)
        invocation.return_value(GLib.Variant("(u)", (shown,)))
    else:
        invocation.return_value(None)


def main():
    return serve("org.freedesktop.Notifications", "/org/freedesktop/Notifications", INTERFACE, on_call)


if __name__ == "__main__":
    sys.exit(main())
