"""How a window test starts the stand-in daemon and the desktop, and stops them whatever happens.

    with WindowRun(bin_dir, "zel-e2e-rooms-") as run:
        run.serve(world_file, record=True)   # zeld-stub on run.sock, each request in run.record
        driver = run.open_window()           # the desktop under WebDriver, its page loaded
        ...

Leaving the block, pass or fail, closes the window, stops the stand-in and every
other process working in the temporary folder (a `zeld` the desktop started
detached included), removes the folder and stops the virtual display.
"""

import contextlib
import os
import socket
import subprocess

from waits import PATIENCE_S, wait_until  # noqa: F401 (the tests take their one way to wait from here too)
from webdriver import Display, Driver, private_runtime_dir, remove_temp_dir, temp_dir
from xwindow import X

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORLD = os.path.join(ROOT, "tests", "support", "zeld-stub", "world.json")
PAGE_LOADED = "return window.__ZEL__ && document.readyState === 'complete'"


class Checks:
    """Prints one line a check; failed counts the failures (a test's exit code)."""

    def __init__(self):
        self.failed = 0

    def check(self, name, condition, detail=""):
        print(("PASS " if condition else "FAIL ") + name + ("" if condition else f": {detail}"), flush=True)
        if not condition:
            self.failed += 1

    def run(self, steps):
        """Runs the steps in turn; one that raises fails its own check and leaves the others to run."""
        for step in steps:
            try:
                step()
            except Exception as failure:
                self.check(f"the {step.__name__} scenario runs", False, repr(failure))


def restore_env(name, value):
    """Puts an environment variable back as it was (unset when it was)."""
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value


def desktop_pid(binary, config, timeout=PATIENCE_S):
    """The desktop process started (by WebKitWebDriver) for this configuration folder."""
    binary = os.path.realpath(binary)

    def found():
        for entry in os.listdir("/proc"):
            try:
                if entry.isdigit() and os.path.realpath(f"/proc/{entry}/exe") == binary:
                    with open(f"/proc/{entry}/cmdline", "rb") as f:
                        if config.encode() in f.read().split(b"\0"):
                            return int(entry)
            except OSError:
                continue
        return None
    pid = wait_until(found, timeout, step=0.05)
    if not pid:
        raise RuntimeError("the desktop process did not start")
    return pid


def screenshots_folder(bin_dir):
    """BUILD_BIN_DIR/../screenshots, where window tests leave their screenshots."""
    folder = os.path.join(os.path.dirname(bin_dir), "screenshots")
    os.makedirs(folder, exist_ok=True)
    return folder


def stop_daemon(socket_path):
    """Asks the daemon on socket_path to shut down; nothing there is fine."""
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(5)
            s.connect(socket_path)
            s.sendall(b"POST /v1/shutdown HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n"
                      b"Connection: close\r\n\r\n")
            s.recv(4096)
    except OSError:
        pass


class StandIn:
    """The stand-in daemon (zeld-stub) serving a world file on a socket, recording each request when given a record."""

    def __init__(self, bin_dir, sock, record=None):
        self.program, self.sock, self.record = os.path.join(bin_dir, "zeld-stub"), sock, record
        self.world, self.process = None, None

    def start(self, world=None):
        """Starts it on the given world (else the one it served last); returns once it listens."""
        self.world = world or self.world
        command = [self.program, self.sock, "--world", self.world] + (["--record", self.record] if self.record else [])
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(self.sock) or self.process.poll() is not None, step=0.05,
                   what=f"the stand-in to listen on {self.sock}", showing=lambda: f"exit code {self.process.poll()}")

    def stop(self):
        """Asks it to shut down, as a daemon going away would, and waits until it has."""
        stop_daemon(self.sock)
        self.process.wait(timeout=10)

    def close(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                # One that holds millions of messages takes longer to let them go than a run waits.
                self.process.kill()
                self.process.wait()
        stop_daemon(self.sock)  # one the desktop may have started in the stand-in's place


class WindowRun:
    """A temporary folder (the desktop's configuration folder, holding its socket), a display (a virtual
    one when there is none), and, when asked for, the stand-in on the socket and the desktop's window."""

    def __init__(self, bin_dir, prefix, screen="1280x900x24"):
        self.bin_dir, self.prefix, self.screen = bin_dir, prefix, screen

    def __enter__(self):
        with contextlib.ExitStack() as stack:
            stack.enter_context(Display(self.screen))
            self.config = temp_dir(self.prefix)
            stack.callback(remove_temp_dir, self.config)
            # A session of the run's own: the desktop is one instance per session, and runs go side by side.
            saved = os.environ.get("XDG_RUNTIME_DIR")
            os.environ["XDG_RUNTIME_DIR"] = private_runtime_dir(self.config)
            stack.callback(restore_env, "XDG_RUNTIME_DIR", saved)
            self._cleanup = stack.pop_all()
        self.sock = self.path("zel.sock")
        self.record = self.path("requests.jsonl")
        return self

    def __exit__(self, *exc):
        self._cleanup.close()

    def path(self, *names):
        return os.path.join(self.config, *names)

    def serve(self, world=WORLD, record=False):
        """Starts the stand-in on the socket before the window, so that the window uses it."""
        stand_in = StandIn(self.bin_dir, self.sock, self.record if record else None)
        self._cleanup.callback(stand_in.close)
        stand_in.start(world)
        return stand_in

    def open_window(self, env=None, script_timeout=int(PATIENCE_S * 1000), ready=PAGE_LOADED, ready_timeout=PATIENCE_S,
                    window_size=None):
        """The desktop under WebDriver, once its page answers ready. The environment, when given,
        is built inside the run, so that it carries the display."""
        driver = Driver(os.path.join(self.bin_dir, "zel-desktop"), ["--automation", "--config-dir", self.config],
                        self.path("driver.log"), env=env)
        self._cleanup.callback(driver.close)
        if script_timeout:
            driver.set_script_timeout(script_timeout)
        if window_size:
            driver.set_window_size(*window_size)
        driver.wait_for(ready, ready_timeout)
        return driver

    def desktop_pid(self):
        """The process of the desktop the window runs in."""
        return desktop_pid(os.path.join(self.bin_dir, "zel-desktop"), self.config)

    def desktop_window(self):
        """The X server, for real key presses and clicks, and the desktop's main window on it, as (x, window);
        the connection to the X server is closed when the run ends."""
        x = X()
        self._cleanup.callback(x.close_display)
        return x, x.wait_window(self.desktop_pid(), "Zel")
