"""What a stand-in service on the session bus shares: owning its name and serving one object.
Needs Debian's python3-gi (the system's Python)."""

import signal

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def serve(name, path, interface, on_call, on_get=None):
    """Owns name on the session bus of DBUS_SESSION_BUS_ADDRESS with the interface's object at path,
    prints "ready" once it does, and runs until SIGTERM (or until the name is lost)."""
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(interface)

    def acquired_bus(connection, _name):
        connection.register_object(path, node.interfaces[0], on_call, on_get, None)

    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.NONE,
                     acquired_bus, lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    return 0
