"""A stand-in for the file manager: drags files onto a point of the screen.

    python3 drag_source.py X Y FILE...

Shows a small GTK window (away from the point) that offers the files as a
native drag (text/uri-list, as file managers do), then moves the X pointer
with XTest: press on the window, move to (X, Y) in steps, release. The drop
reaches whatever X client owns that point through the X drag-and-drop
protocol, exactly as a person's drag does. Exits 0 when the target accepted
the drop, 1 when it refused it, 2 on a usage or setup error.
"""

import ctypes
import ctypes.util
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

SOURCE_AT = (1160, 800)  # the source window's corner: right of and below a 1100x720 window at 0,0


class XTest:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(ctypes.c_void_p(self.display), -1, int(x), int(y), 0)
        self.x11.XFlush(ctypes.c_void_p(self.display))

    def button(self, press):
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.display), 1, bool(press), 0)
        self.x11.XFlush(ctypes.c_void_p(self.display))


def main(target, files):
    uris = [GLib.filename_to_uri(f, None) for f in files]
    window = Gtk.Window(title="drag source")
    window.set_default_size(80, 60)
    window.move(*SOURCE_AT)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="files"))
    window.add(box)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
    box.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    outcome = {"code": 2}

    def ended(_w, _context):
        GLib.timeout_add(300, Gtk.main_quit)

    def failed(_w, _context, result):
        outcome["code"] = 1
        return False

    box.connect("drag-end", ended)
    box.connect("drag-failed", failed)
    window.show_all()
    xtest = XTest()
    start = (SOURCE_AT[0] + 40, SOURCE_AT[1] + 30)
    steps = []
    steps.append(lambda: xtest.move(*start))
    steps.append(lambda: xtest.button(True))
    for i in range(1, 31):
        steps.append(lambda i=i: xtest.move(start[0] + (target[0] - start[0]) * i / 30, start[1] + (target[1] - start[1]) * i / 30))
    steps += [lambda: xtest.move(target[0] + 1, target[1]), lambda: xtest.move(*target)]
    steps.append(lambda: xtest.button(False))

    def drive():
        if not steps:
            if outcome["code"] == 2:
                outcome["code"] = 0
            return False
        steps.pop(0)()
        return True

    GLib.timeout_add(500, lambda: GLib.timeout_add(60, drive) and False)
    GLib.timeout_add(20000, Gtk.main_quit)  # never hang a test run
    Gtk.main()
    return outcome["code"]


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main((int(sys.argv[1]), int(sys.argv[2])), sys.argv[3:]))
