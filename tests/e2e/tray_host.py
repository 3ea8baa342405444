"""A stand-in panel with a tray: a StatusNotifier watcher with a host registered.

    /usr/bin/python3 tray_host.py [--never-list | --host-apart=unregistered|properties | --host [--name=NAME] [--reads]
                                   | --lists-once]

Owns org.kde.StatusNotifierWatcher on the session bus of DBUS_SESSION_BUS_ADDRESS
(a private bus the test started), says a host is registered, and prints one
line "item SENDER PATH" for each icon that registers, then "ready" once the
name is owned. As a panel does, it then reads the icon's ToolTip and prints
"tooltip SENDER JSON" with the tooltip's [title, text]. With --never-list it
takes every registration and never lists the icon (a panel that lost it).
With --host-apart a host is registered only while one that registered runs;
when the last goes the watcher says so by StatusNotifierHostUnregistered or by
PropertiesChanged, and by nothing else. --host is such a host: it registers by
its connection's unique name (no org.kde.StatusNotifierHost-* name that others
could watch), or by NAME, which it owns first, with any watcher that owns the
watcher's name (again when a new one takes it), prints "ready NAME" once the
first took it, and runs until killed. With --reads it reads each icon the watcher lists
or announces, as a host that draws them does, and prints "drew ENTRY" each time.
--lists-once is an item lister (an inspector) that stays on the bus: it reads the properties of each icon
the watcher lists once, prints "read ENTRY" for each, and then only waits until it is killed.
Runs until SIGTERM. Needs Debian's python3-gi
(the system's Python).
"""

import json
import sys

from gi.repository import Gio, GLib

from session_bus import serve

INTERFACE = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""

WATCHER = "org.kde.StatusNotifierWatcher"
items = []
NEVER_LIST = "--never-list" in sys.argv[1:]
HOST_APART = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--host-apart=")), None)
hosts = {}  # a registered host's name -> its name watch


def host_gone(connection, name):
    Gio.bus_unwatch_name(hosts.pop(name))
    if hosts:
        return
    if HOST_APART == "unregistered":
        connection.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                               "StatusNotifierHostUnregistered", None)
    else:
        connection.emit_signal(None, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                               GLib.Variant("(sa{sv}as)", ("org.kde.StatusNotifierWatcher",
                                                           {"IsStatusNotifierHostRegistered": GLib.Variant("b", False)},
                                                           [])))


def on_call(connection, sender, _path, _interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierHost" and HOST_APART:
        name = parameters.unpack()[0]
        if name not in hosts:
            hosts[name] = Gio.bus_watch_name_on_connection(connection, name, Gio.BusNameWatcherFlags.NONE, None,
                                                           lambda c, n: host_gone(c, n))
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        # An item names its object path, or its bus name (then the path is the default one).
        path = service if service.startswith("/") else "/StatusNotifierItem"
        name = sender if service.startswith("/") else service
        print(f"item {name} {path}", flush=True)
        if not NEVER_LIST:
            items.append(name + path)
            connection.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                   "StatusNotifierItemRegistered", GLib.Variant("(s)", (name + path,)))
        connection.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "ToolTip")), GLib.VariantType("(v)"),
                        Gio.DBusCallFlags.NO_AUTO_START, 5000, None, print_tooltip, name)
    invocation.return_value(None)


def print_tooltip(connection, result, name):
    try:
        _icon, _pixmaps, title, text = connection.call_finish(result).unpack()[0]
        print(f"tooltip {name} {json.dumps([title, text])}", flush=True)
    except GLib.Error as failure:
        print(f"tooltip {name} {json.dumps({'error': failure.message})}", flush=True)


def on_get(_connection, _sender, _path, _interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", bool(hosts) if HOST_APART else True)
    return GLib.Variant("i", 0)


def host():
    """A panel's host: registered by its unique name or by --name with each watcher, until it is killed."""
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    name = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--name=")), connection.get_unique_name())
    if name != connection.get_unique_name():
        connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                             GLib.Variant("(su)", (name, 0)), None, Gio.DBusCallFlags.NONE, 5000, None)
    reads = "--reads" in sys.argv[1:]

    def draw(entry):
        bus_name, _, path = entry.partition("/")
        connection.call(bus_name, "/" + path if path else "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                        "GetAll", GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), None,
                        Gio.DBusCallFlags.NO_AUTO_START, 5000, None,
                        lambda c, result: (c.call_finish(result), print(f"drew {entry}", flush=True)))

    def registered(watcher, result):
        watcher.call_finish(result)
        print(f"ready {name}", flush=True)
        if reads:
            listed = watcher.call_sync(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                                       GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")), None,
                                       Gio.DBusCallFlags.NO_AUTO_START, 5000, None).unpack()[0]
            for entry in listed:
                draw(entry)

    def appeared(watcher, _name, _owner):
        watcher.call(WATCHER, "/StatusNotifierWatcher", WATCHER, "RegisterStatusNotifierHost",
                     GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NO_AUTO_START, 5000, None, registered)

    if reads:
        connection.signal_subscribe(None, WATCHER, "StatusNotifierItemRegistered", "/StatusNotifierWatcher", None,
                                    Gio.DBusSignalFlags.NONE, lambda *signal: draw(signal[5].unpack()[0]))
    Gio.bus_watch_name_on_connection(connection, WATCHER, Gio.BusNameWatcherFlags.NONE, appeared, None)
    GLib.MainLoop().run()
    return 0


def lists_once():
    """Reads every listed icon's properties once, then stays connected, reading nothing more."""
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    listed = connection.call_sync(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                                  GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")), None,
                                  Gio.DBusCallFlags.NO_AUTO_START, 5000, None).unpack()[0]
    for entry in listed:
        bus_name, _, path = entry.partition("/")
        connection.call_sync(bus_name, "/" + path if path else "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                             "GetAll", GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), None,
                             Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
        print(f"read {entry}", flush=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    return 0


def main():
    if "--host" in sys.argv[1:]:
        return host()
    if "--lists-once" in sys.argv[1:]:
        return lists_once()
    return serve("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", INTERFACE, on_call, on_get)


if __name__ == "__main__":
    sys.exit(main())
