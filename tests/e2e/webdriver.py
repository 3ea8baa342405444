"""A small W3C WebDriver client for WebKitWebDriver, and the virtual display it may need."""

import atexit
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from waits import PATIENCE_S, wait_until


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
# Keys for Driver.type, as the WebDriver protocol codes them.
ENTER = "\ue007"


class WebDriverError(Exception):
    pass


class Display:
    """Uses $DISPLAY when set, else starts Xvfb on a free display number, its screen of the given size."""

    def __init__(self, screen="1280x900x24"):
        self.process = None
        self.screen = screen
        self.name = os.environ.get("DISPLAY")

    def __enter__(self):
        if self.name:
            return self
        read_end, write_end = os.pipe()
        # -noreset: an X server resets when its last client goes, refusing connections meanwhile,
        # and a desktop that replaces itself (an update's relaunch) is that last client.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        os.environ["DISPLAY"] = self.name
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=10)
            del os.environ["DISPLAY"]


class Driver:
    """One WebKitWebDriver process and one session driving the given executable, or,
    with target ("host:port"), the program already running with WEBKIT_INSPECTOR_SERVER
    there (one started otherwise than by the driver, such as from an AppImage)."""

    def __init__(self, binary, args, log_path, env=None, target=None):
        if env is None:
            # The application installs the managed `zel` under HOME: a temporary one beside the log.
            home = os.path.join(os.path.dirname(log_path), "home")
            os.makedirs(home, exist_ok=True)
            env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"))
        # Under WebDriver the page is composited. Its tiles are painted on the CPU, as the
        # desktop paints for users: painted through GL, on machines without a GPU (CI), Mesa's
        # software rasterizer now and then crashes the web process in WebKit's painting threads
        # (a segfault in swrast_dri.so), and the session is lost with the page.
        env = dict(env)
        env.setdefault("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1")
        self.port = free_port()
        self.log = open(log_path, "wb")
        command = ["WebKitWebDriver", f"--port={self.port}"] + ([f"--target={target}"] if target else [])
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.base = f"http://127.0.0.1:{self.port}"
        options = {} if target else {"webkitgtk:browserOptions": {"binary": binary, "args": args}}
        caps = {"capabilities": {"alwaysMatch": options}}
        try:
            self._wait_ready()
            self.session = self._call("POST", "/session", caps)["sessionId"]
        except Exception:
            self._stop()
            raise

    def _wait_ready(self):
        def answers():
            try:
                self._call("GET", "/status")
                return True
            except (urllib.error.URLError, ConnectionError):
                return False
        if not wait_until(answers, step=0.05):
            raise RuntimeError("WebKitWebDriver did not start")

    def _call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            payload = json.loads(failure.read() or b"{}").get("value", {})
            raise WebDriverError(f"{payload.get('error')}: {payload.get('message')}") from None

    def execute(self, script, *args):
        return self._call("POST", f"/session/{self.session}/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args, timeout_s=None):
        """The async script's answer; with timeout_s, the script may take that long (the session's script
        timeout is put back afterwards)."""
        before = self.script_timeout_ms
        if timeout_s is not None:
            self.set_script_timeout(int(timeout_s * 1000))
        try:
            # The answer may take as long as the script timeout allows.
            return self._call("POST", f"/session/{self.session}/execute/async",
                              {"script": script, "args": list(args)}, max(60, self.script_timeout_ms / 1000 + 30))
        finally:
            if timeout_s is not None:
                self.set_script_timeout(before)

    # Elements: a script may return one (a reference), and these act on it as a person would.
    def element(self, script, *args):
        """The element a script returns, or None."""
        found = self.execute(script, *args)
        return found if isinstance(found, dict) and ELEMENT in found else None

    def click(self, element):
        self._call("POST", f"/session/{self.session}/element/{element[ELEMENT]}/click", {})

    def type(self, element, text, clear=False):
        if clear:
            self._call("POST", f"/session/{self.session}/element/{element[ELEMENT]}/clear", {})
        self._call("POST", f"/session/{self.session}/element/{element[ELEMENT]}/value", {"text": text})

    # The session's own until set_script_timeout: WebKitWebDriver's default.
    script_timeout_ms = 30000

    def set_script_timeout(self, ms):
        self.script_timeout_ms = ms
        self._call("POST", f"/session/{self.session}/timeouts", {"script": ms})

    def url(self):
        return self._call("GET", f"/session/{self.session}/url")

    def navigate(self, url):
        return self._call("POST", f"/session/{self.session}/url", {"url": url})

    def set_window_size(self, width, height):
        """Resizes the window as a person would drag its edge."""
        return self._call("POST", f"/session/{self.session}/window/rect", {"width": width, "height": height})

    def screenshot(self, path):
        """Saves the window's current view as a PNG file."""
        data = self._call("GET", f"/session/{self.session}/screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def wait_for(self, script, timeout=PATIENCE_S, *args):
        """The script's first truthy answer; TimeoutError, saying what the script waited for and what the page
        showed, when none comes within the timeout."""
        def answer():
            try:
                return self.execute(script, *args)
            except WebDriverError as failure:
                # A script that meets a page being unloaded (a reload just asked for) is tried again.
                if "unload" not in str(failure) and "no such frame" not in str(failure):
                    raise
                return None
        value = wait_until(answer, timeout, step=0.05)
        if not value:
            raise TimeoutError(f"waited {timeout:g} s for: {' '.join(script.split())[:300]} {list(args)!r}"[:600]
                               + f"; the page showed: {self.page_text()}")
        return value

    def page_text(self, chars=600):
        """The end of the page's text, for a report; what went wrong reading it instead."""
        try:
            return repr(self.execute("return document.body ? document.body.innerText : ''")[-chars:])
        except Exception as failure:
            return f"(unreadable: {failure!r})"

    def close(self):
        try:
            self._call("DELETE", f"/session/{self.session}")
        except Exception:
            pass
        self._stop()

    def _stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


def tool(name):
    path = shutil.which(name)
    if not path:
        raise RuntimeError(f"{name} is not installed (run scripts/setup)")
    return path


# Folders made by temp_dir: each is removed when the script ends, pass or fail,
# after every process still working in it has been stopped.
_temp_dirs = []


def home_env(home, **extra):
    """The environment with HOME (and the XDG folders under it) moved to home,
    so nothing the desktop installs for a user lands in the real one, and a
    session runtime folder of its own (the desktop is one instance per
    session), so runs side by side do not meet. An X display stays reachable:
    its cookie is looked for in the real home."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=private_runtime_dir(home),
               **extra)
    real = os.path.join(os.path.expanduser("~"), ".Xauthority")
    if "XAUTHORITY" not in os.environ and os.path.isfile(real):
        env["XAUTHORITY"] = real
    return env


def private_runtime_dir(parent):
    """An owner-only session runtime folder under parent (made when missing)."""
    path = os.path.join(parent, "runtime")
    os.makedirs(path, exist_ok=True)
    os.chmod(path, 0o700)
    return path


def temp_dir(prefix):
    path = tempfile.mkdtemp(prefix=prefix)
    os.chmod(path, 0o700)
    if not _temp_dirs:
        atexit.register(_remove_temp_dirs)
        # A script stopped with SIGTERM (or Ctrl-C) cleans up too.
        signal.signal(signal.SIGTERM, _exit_on_signal)
    _temp_dirs.append(path)
    return path


def _exit_on_signal(number, _frame):
    raise SystemExit(128 + number)


def processes_in(folder):
    """Ids of this user's processes that run with the folder in their command
    line or environment, such as a `zeld` the desktop started detached with
    ZEL_CONFIG_DIR pointing there."""
    names = {os.path.abspath(folder), os.path.realpath(folder)}
    exact = [n.encode() for n in names]
    inside = [os.path.join(n, "").encode() for n in names]
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            if os.stat(f"/proc/{entry}").st_uid != os.getuid():
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                words = f.read().split(b"\0")
            with open(f"/proc/{entry}/environ", "rb") as f:
                words += [w.partition(b"=")[2] for w in f.read().split(b"\0")]
        except OSError:  # gone meanwhile, or not ours to read
            continue
        if any(w in exact or w.startswith(tuple(inside)) for w in words):
            found.append(int(entry))
    return found


def stop_processes_in(folder, grace=5.0, rounds=5):
    """Stops them, then looks again: a process being stopped may have started
    another meanwhile (a desktop that was starting its `zeld` detached)."""
    for _ in range(rounds):
        pids = processes_in(folder)
        if not pids:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.time() + grace
            while time.time() < deadline:
                pids = [p for p in pids if os.path.exists(f"/proc/{p}") and not _is_zombie(p)]
                if not pids:
                    break
                time.sleep(0.05)
            if not pids:
                break


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def remove_temp_dir(path):
    """Removes a folder made by temp_dir now, after stopping every process still working in it."""
    stop_processes_in(path)
    shutil.rmtree(path, ignore_errors=True)
    if path in _temp_dirs:
        _temp_dirs.remove(path)


def _remove_temp_dirs():
    while _temp_dirs:
        remove_temp_dir(_temp_dirs[-1])
