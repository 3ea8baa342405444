"""A session bus that takes the connection and never answers holds nothing up.

    python3 tests/e2e/test_silent_bus.py BUILD_BIN_DIR

DBUS_SESSION_BUS_ADDRESS points at a socket of the test's own that accepts
every connection and never answers: once saying not a word (not even to the
authentication), once taking the authentication and never answering the
Hello. The desktop's window still shows its first screen within
the usual time, with what the stand-in daemon serves (setup went on past the
tray), and answers page scripts; a notification the page sends then is
answered (it cannot be shown) and holds nothing up: page scripts keep
answering.
Starts Xvfb when there is no display. Every check prints one line; the exit
code is the number of failed checks.
"""

import os
import socket
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from page import INVOKE  # noqa: E402
from test_notifications import PAGE_NOTIFY, percentile, timed  # noqa: E402
from webdriver import home_env, tool  # noqa: E402
from window_run import WORLD, Checks, WindowRun  # noqa: E402

# What the window tests allow a window to show its first screen in.
FIRST_SCREEN_S = 30
ANSWER_P95_S = 0.1
SAMPLES_S = 5.0
# Home, listing the agents' open tasks once the window has read the daemon.
GUID = b"5a656c2073696c656e7420627573210a"
HOME_SHOWN = "return !!document.querySelector('[title=\"Open Wire the update check in Desktop launch\"]')"


class SilentBus:
    """A unix socket that accepts connections and never answers a call. With signs_in it first takes the client's
    sign-in (the D-Bus authentication, EXTERNAL), so that what the client waits for is the Hello's reply;
    without, it never writes a byte."""

    def __init__(self, path, signs_in):
        self.path, self.signs_in = path, signs_in
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(16)
        self.connections = []
        self.begun = 0  # connections signed in, now waiting for their Hello's reply
        self.closing = threading.Event()
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    @property
    def address(self):
        return "unix:path=" + self.path

    def _accept(self):
        while not self.closing.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _serve(self, connection):
        try:
            if self.signs_in:
                self._sign_in(connection)
            while connection.recv(4096):
                pass
        except OSError:
            pass

    def _sign_in(self, connection):
        """The server's side of the authentication, up to BEGIN: EXTERNAL is the one mechanism offered."""
        pending = b""
        while True:
            while b"\r\n" not in pending:
                chunk = connection.recv(4096)
                if not chunk:
                    return
                pending += chunk
            line, pending = pending.split(b"\r\n", 1)
            words = line.lstrip(b"\0").split()
            command = words[0] if words else b""
            if command == b"BEGIN":
                self.begun += 1
                return
            if command == b"AUTH" and words[1:2] == [b"EXTERNAL"]:
                reply = b"OK " + GUID if len(words) > 2 else b"DATA"
            elif command == b"DATA":
                reply = b"OK " + GUID
            elif command == b"NEGOTIATE_UNIX_FD":
                reply = b"AGREE_UNIX_FD"
            else:
                reply = b"REJECTED EXTERNAL"
            connection.sendall(reply + b"\r\n")

    def close(self):
        self.closing.set()
        self.listener.close()
        for connection in self.connections:
            connection.close()
        self.thread.join(5)


def starts_beside(bin_dir, checks, signs_in):
    kind = "takes the sign-in and never answers the Hello" if signs_in else "never says a word"
    with WindowRun(bin_dir, "zel-silent-bus-") as run:
        home = run.path("home")
        os.makedirs(home)
        bus = SilentBus(run.path("bus.sock"), signs_in)
        try:
            env = home_env(home, DBUS_SESSION_BUS_ADDRESS=bus.address,
                           ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
            run.serve(WORLD)
            started = time.time()
            try:
                driver = run.open_window(env=env, ready_timeout=FIRST_SCREEN_S)
                shown = driver.wait_for(HOME_SHOWN, max(1, FIRST_SCREEN_S - (time.time() - started)))
            except Exception as failure:  # a window that never shows fails here (or WebDriver gives up on it)
                checks.check(f"with a session bus that {kind} the window shows its first screen within "
                             f"{FIRST_SCREEN_S} s", False, repr(failure))
                return
            took = time.time() - started
            checks.check(f"with a session bus that {kind} the window shows its first screen within "
                         f"{FIRST_SCREEN_S} s (in {took:.1f} s), having connected to the bus"
                         + (" and signed in" if signs_in else ""),
                         shown and bus.connections and (bus.begun or not signs_in),
                         [shown, len(bus.connections), bus.begun])

            asked = time.time()
            sent = driver.execute_async(INVOKE, "plugin:notification|notify",
                                        {"options": {"title": "Build finished", "body": "All checks passed"}})
            answered = time.time() - asked
            checks.check(f"{kind}: a notification the page sends is answered, as one that cannot be shown, in "
                         f"{answered * 1000:.0f} ms", sent and sent[0] == "rejected" and answered <= 1.0, sent)

            answers = []
            started = time.time()
            notified = timed(lambda: driver.execute(PAGE_NOTIFY, "Build finished"))
            while time.time() - started < SAMPLES_S:
                answers.append(timed(lambda: driver.execute("return 1")))
                time.sleep(0.02)
            p95 = percentile(answers, 0.95)
            checks.check(f"{kind}: notifications the page sends hold nothing up: page scripts answer within "
                         f"{ANSWER_P95_S * 1000:.0f} ms at the 95th percentile ({len(answers)} samples, "
                         f"p95 {p95 * 1000:.0f} ms, the notify script {notified * 1000:.0f} ms)",
                         notified <= 1.0 and answers and p95 <= ANSWER_P95_S, answers[:20])
        finally:
            bus.close()


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    for signs_in in (False, True):
        try:
            starts_beside(bin_dir, checks, signs_in)
        except Exception as failure:  # one kind's fault leaves the next to run
            checks.check(f"the silent bus scenario (signs in: {signs_in}) runs", False, repr(failure))
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
