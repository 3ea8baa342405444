"""What a screen reader receives from a process: its accessible tree and its live regions' changes, over AT-SPI.

    /usr/bin/python3 atspi_reader.py PID

Reads the accessibility bus that the session bus of DBUS_SESSION_BUS_ADDRESS names (the test starts both).
Prints "ready" once the application of process PID is on that bus and its events are listened to ("missing"
after 60 s without it). Then one line "event JSON" for each change a live region makes known:
{"type", "role", "text", "child", "name", "at"} (an added child's text, role and name, or the inserted text; "at": when
it came, on the system's monotonic clock, as Python's time.monotonic() reads it), and one line "focus JSON" each time an
object of the application takes the focus: {"role", "name"}, what a screen reader then says. A line "tree" on its standard input
prints "tree JSON": {"app": the application's name, "nodes": [{"role", "name", "description", "states", "text",
"depth"}, ...]}, every node under the application in document order, with its depth below the application. A line
"tree fresh" does the same past the names and descriptions AT-SPI kept from an earlier read (WebKit raises no event
when one changes). A line "press NAME" does the first action of the first push button
named NAME, as a screen reader's activation does, and prints "pressed JSON": {"found", "done"}. Runs until SIGTERM or the end of its input. Needs Debian's
python3-pyatspi (the system's Python).
"""

import json
import signal
import sys
import time

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
app = None


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1).replace("\ufffc", "").strip()
    except Exception:  # no text, or gone meanwhile
        return ""


def in_live_region(accessible):
    try:
        attributes = accessible.getAttributes()
    except Exception:
        return False
    return any(a.startswith("container-live:") and not a.endswith(":off") for a in attributes)


def on_event(event):
    try:
        if event.host_application is None or event.host_application.get_process_id() != pid:
            return
        if not in_live_region(event.source):
            return
        added = event.type.startswith("object:children-changed")
        text = text_of(event.any_data) if added else str(event.any_data or "")
        child = event.any_data.getRoleName() if added and event.any_data is not None else ""
        name = (event.any_data.name or "") if added and event.any_data is not None else ""
        print("event " + json.dumps({"type": event.type, "role": event.source.getRoleName(), "text": text,
                                     "child": child, "name": name, "at": time.monotonic()}), flush=True)
    except Exception:  # a source gone before it was read
        pass


def on_focus(event):
    try:
        if not event.detail1 or event.host_application is None or event.host_application.get_process_id() != pid:
            return
        print("focus " + json.dumps({"role": event.source.getRoleName(), "name": event.source.name or ""}),
              flush=True)
    except Exception:  # a source gone before it was read
        pass


def nodes(accessible, out, depth=0):
    try:
        states = [pyatspi.stateToString(s) for s in accessible.getState().getStates()]
        out.append({"role": accessible.getRoleName(), "name": accessible.name or "",
                    "description": accessible.description or "", "states": states, "text": text_of(accessible),
                    "depth": depth})
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is not None:
                nodes(child, out, depth + 1)
    except Exception:  # gone meanwhile
        pass
    return out


def push_button(accessible, name):
    """The first push button named name at or under accessible, or None."""
    try:
        if accessible.getRoleName() == "push button" and accessible.name == name:
            return accessible
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            found = child is not None and push_button(child, name)
            if found:
                return found
    except Exception:  # gone meanwhile
        pass
    return None


def press(name):
    button = push_button(app, name)
    try:
        done = bool(button) and bool(button.queryAction().doAction(0))
    except Exception:  # no action, or gone meanwhile
        done = False
    print("pressed " + json.dumps({"found": button is not None, "done": done}), flush=True)


def on_input(source, _condition):
    line = source.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    if line.strip() in ("tree", "tree fresh") and app is not None:
        if line.strip() == "tree fresh":
            app.clear_cache()  # names and descriptions as the page has them now, not as first read
        print("tree " + json.dumps({"app": app.name, "nodes": nodes(app, [])}), flush=True)
    if line.startswith("press ") and app is not None:
        press(line[len("press "):].strip())
    return True


def look_for_app(deadline):
    global app
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                app = candidate
        except Exception:
            continue
    if app is not None:
        print("ready", flush=True)
        return False
    if GLib.get_monotonic_time() > deadline:
        print("missing", flush=True)
        pyatspi.Registry.stop()
        return False
    return True


for kind in ("object:children-changed:add", "object:text-changed:insert"):
    pyatspi.Registry.registerEventListener(on_event, kind)
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: pyatspi.Registry.stop() or False)
GLib.timeout_add(200, look_for_app, GLib.get_monotonic_time() + 60_000_000)
pyatspi.Registry.start()
