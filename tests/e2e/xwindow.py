"""What a person and a window manager do to a window, through Xlib and XTest.

Finds a process's top-level windows by their _NET_WM_PID, asks a window to close
as a window manager's close button does (WM_DELETE_WINDOW), and types keys into
a window with XTest, as real key presses that go through the toolkit's own
key handling, and moves, clicks and turns the wheel of the pointer on a point
of the screen the same way.
Plain ctypes: any Python will do.
"""

import ctypes
import ctypes.util
import time

from waits import PATIENCE_S, wait_until

XA_CARDINAL = 6
IS_VIEWABLE = 2
CLIENT_MESSAGE = 33
REVERT_TO_PARENT = 2


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


# Xlib's default error handler ends the process: a window that goes between
# listing the windows and reading one of them (a notification's popup) would end
# the test without its clean-up. Such a window simply reads as gone.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_x_error = _ERROR_HANDLER(lambda _display, _event: 0)


class X:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        self.x11.XSetErrorHandler.restype = ctypes.c_void_p
        self.x11.XSetErrorHandler(_ignore_x_error)
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x = self.x11
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                         ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")

    def close_display(self):
        self.x11.XCloseDisplay(self.display)

    def _atom(self, name):
        return self.x11.XInternAtom(self.display, name.encode(), 0)

    def _pid_of(self, window):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self._atom("_NET_WM_PID"), 0, 1, 0, XA_CARDINAL,
                                       ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                       ctypes.byref(after), ctypes.byref(data)) != 0 or not data.value:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value else None
        self.x11.XFree(data)
        return pid

    def _name_of(self, window):
        name = ctypes.c_char_p()
        if not self.x11.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return None
        text = name.value.decode("utf-8", "replace")
        self.x11.XFree(ctypes.cast(name, ctypes.c_void_p))
        return text

    def windows(self, pid, name=None):
        """Top-level windows of the process `pid` (titled `name` when given)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x11.XSync(self.display, 0)
        if not self.x11.XQueryTree(self.display, self.x11.XDefaultRootWindow(self.display), ctypes.byref(root),
                                   ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return [w for w in found if self._pid_of(w) == pid and (name is None or self._name_of(w) == name)]

    def wait_window(self, pid, name=None, timeout=PATIENCE_S, other_than=()):
        """The first viewable window of `pid` (titled `name`, not one of `other_than`), or None."""
        return wait_until(lambda: next((w for w in self.windows(pid, name)
                                        if w not in other_than and self.viewable(w)), None), timeout)

    def viewable(self, window):
        attributes = XWindowAttributes()
        self.x11.XSync(self.display, 0)
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def close(self, window):
        """What a window manager's close button sends."""
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self._atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.data[0] = self._atom("WM_DELETE_WINDOW")
        event.xclient.data[1] = 0  # CurrentTime
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)

    def keys(self, window, *names):
        """Focuses the window, presses the keys (X keysym names) in order and lets them go in reverse."""
        self.type_keys(window, [names], gap=0)

    def type_keys(self, window, chords, gap=0.05):
        """Focuses the window once and presses each chord (a tuple of X keysym names, held in order) in turn.
        Focusing again between keys would make a text field that took the focus anew select its text, and
        the next key replace it."""
        self.x11.XRaiseWindow(self.display, window)
        self.x11.XSetInputFocus(self.display, window, REVERT_TO_PARENT, 0)
        self.x11.XSync(self.display, 0)
        wait_until(lambda: self.focused() == window, step=0.02, what=f"the input focus on window {window}",
                   showing=self.focused)
        for chord in chords:
            codes = [self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(n.encode())) for n in chord]
            for code in codes:
                self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
            for code in reversed(codes):
                self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
            self.x11.XFlush(self.display)
            time.sleep(gap)

    def focused(self):
        """The window that has the input focus."""
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x11.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def move(self, x, y):
        """Moves the pointer to the screen point (x, y), pressing nothing."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)

    def wheel(self, x, y, clicks, down=True, gap=0.03):
        """Turns the wheel `clicks` notches (down, else up) with the pointer at the screen point (x, y)."""
        self.move(x, y)
        button = 5 if down else 4
        for _ in range(clicks):
            self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
            self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
            self.x11.XFlush(self.display)
            time.sleep(gap)

    def click(self, x, y, count=1, gap=0.08):
        """Moves the pointer to the screen point (x, y) and presses the first button `count` times,
        `gap` seconds apart: two within the toolkit's double-click time are a double click."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        for i in range(count):
            if i:
                time.sleep(gap)
            self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.02)
            self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
            self.x11.XFlush(self.display)
