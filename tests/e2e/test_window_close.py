"""The desktop's window behaves as a desktop application's: closing, quitting, zoom.

    python3 tests/e2e/test_window_close.py BUILD_BIN_DIR

Keys are real key presses (XTest) and the close button is what a window
manager sends (WM_DELETE_WINDOW). Without a tray host (no session bus at all),
or with a stand-in tray host (tests/e2e/tray_host.py, on a private session
bus) that never lists the icon, closing the main window quits; with one that
lists it, closing hides, and Ctrl+Q quits. A start in the tray stays hidden
only while a tray host shows the icon. The icon's faces are written where links
planted at predictable names cannot redirect them, and nothing of them is left
once the desktop ends. The daemon the desktop started keeps running either way.
Starts Xvfb when there is no display. Every check prints one line; the exit
code is the number of failed checks.
"""

import glob
import shutil
import os
import socket
import stat
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from webdriver import Display, Driver, WebDriverError, _is_zombie, private_runtime_dir, temp_dir, tool  # noqa: E402
from window_run import PATIENCE_S, Checks, desktop_pid, wait_until  # noqa: E402
from xwindow import X  # noqa: E402

# The tray host stand-in needs Debian's GObject bindings, which belong to the system's Python.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
# An end on a loaded machine comes within this; one held up by a peer that never answers takes 10 s or more.
QUIT_WITHIN = 5.0


def took_text(seconds):
    return f" ({seconds:.2f} s)" if seconds is not None else ""


def ended_within(pid, seconds):
    """Seconds until the process ended (reaped or not), or None when it still runs after `seconds`."""
    started = time.time()
    while time.time() - started < seconds:
        if not os.path.exists(f"/proc/{pid}") or _is_zombie(pid):
            return time.time() - started
        time.sleep(0.02)
    return None


def daemon_answers(config):
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(5)
            s.connect(os.path.join(config, "zel.sock"))
            s.sendall(b"GET /v1/ping HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
            return s.recv(64).startswith(b"HTTP/1.1 200")
    except OSError:
        return False


def zoom_kept(config):
    try:
        with open(os.path.join(config, "desktop-zoom.json")) as f:
            return f.read().split(":")[1].strip(" \n}")
    except (OSError, IndexError):
        return None


class Lines:
    """The output lines of a process, read on a thread of their own."""

    def __init__(self, stream):
        self.lines = []
        threading.Thread(target=lambda: [self.lines.append(line.strip()) for line in stream], daemon=True).start()

    def items(self):
        return [line for line in self.lines if line.startswith("item ")]

    def wait_count(self, prefix, count, timeout=PATIENCE_S):
        """True once `count` lines start with `prefix`."""
        return bool(wait_until(lambda: len([line for line in self.lines if line.startswith(prefix)]) >= count,
                               timeout, step=0.05))

    def wait(self, prefix, timeout=PATIENCE_S):
        """The first line that starts with `prefix`, once there is one; else None."""
        return wait_until(lambda: next((line for line in self.lines if line.startswith(prefix)), None), timeout,
                          step=0.05)


def tray_start_allowed(home):
    """A --tray start goes on only with a background service, or when whether there is one cannot be read:
    a folder where the service's unit file would be is the latter."""
    os.makedirs(os.path.join(home, ".config", "systemd", "user", "com.quarnel.zel.service"), exist_ok=True)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def exit_code_within(process, seconds):
    """The process's exit code once it ends within `seconds`, else None."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def start_tray_host(env, *options):
    return subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "tray_host.py"), *options], stdout=subprocess.PIPE,
                            text=True, env=env)


def tray_faces(folder):
    """The tray faces folders in the temporary folder `folder`."""
    return sorted(glob.glob(os.path.join(folder, "zel-tray-*")))


def plant_face_links(folder, faces, target, count=400):
    """Links to `target` at `zel-tray-PID/FACE` for the next `count` process ids; the folders planted."""
    probe = subprocess.Popen(["true"])
    probe.wait()
    planted = []
    for pid in range(probe.pid + 1, probe.pid + 1 + count):
        planted.append(os.path.join(folder, f"zel-tray-{pid}"))
        os.makedirs(planted[-1], exist_ok=True)
        for face in faces:
            os.symlink(target, os.path.join(planted[-1], face))
    return planted


def private_bus(folder):
    """A session bus of the test's own, with no services to start; (process, address)."""
    conf = os.path.join(folder, "bus.conf")
    with open(conf, "w") as f:
        f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" '
                '"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd"><busconfig><type>session</type>'
                f'<listen>unix:dir={folder}</listen><policy context="default"><allow send_destination="*"/>'
                '<allow receive_sender="*"/><allow own="*"/></policy></busconfig>')
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + conf, "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return bus, bus.stdout.readline().strip()


def inner_width(driver):
    return driver.execute("return window.innerWidth")


def main(bin_dir):
    binary = os.path.join(bin_dir, "zel-desktop")
    tool("WebKitWebDriver")
    tool("dbus-daemon")
    checks = Checks()
    config = temp_dir("zel-close-")
    home = os.path.join(config, "home")
    os.makedirs(home)
    log_path = os.path.join(config, "driver.log")
    with Display():
        env = dict(os.environ, HOME=home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=private_runtime_dir(config),
                   # No session bus, so no tray host: whatever this machine has.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(config, "no-session-bus"))
        # What is timed is the desktop's own way out: the sanitizer's leak scan at exit (about a
        # second in this build, checked by the other window tests) is left out.
        env["LSAN_OPTIONS"] = "detect_leaks=0"
        x = X()
        try:
            # 1. Zoom keys, Ctrl+W on a room window, then WebDriver's close window.
            driver = Driver(binary, ["--automation", "--config-dir", config], log_path, env)
            try:
                driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
                pid = desktop_pid(binary, config)
                main_window = x.wait_window(pid, "Zel")
                width = inner_width(driver)
                x.keys(main_window, "Control_L", "equal")
                x.keys(main_window, "Control_L", "equal")
                zoomed = driver.wait_for("return Math.abs(innerWidth - arguments[0]) <= 1 && innerWidth", PATIENCE_S,
                                         round(width / 1.25))
                checks.check("Ctrl+= twice zooms the page to 125% and keeps the level",
                             zoomed and zoom_kept(config) == "1.25", [width, inner_width(driver), zoom_kept(config)])
                x.keys(main_window, "Control_L", "minus")
                x.keys(main_window, "Control_L", "0")
                reset = driver.wait_for("return innerWidth === arguments[0]", PATIENCE_S, width)
                x.keys(main_window, "Control_L", "equal")
                driver.wait_for("return Math.abs(innerWidth - arguments[0]) <= 1", PATIENCE_S, round(width / 1.1))
                checks.check("Ctrl+- and Ctrl+0 zoom out and back to 100%", reset and zoom_kept(config) == "1.1",
                             [inner_width(driver), zoom_kept(config)])

                opened = driver.execute_async("""
                  const done = arguments[arguments.length - 1];
                  window.__ZEL__.invoke('plugin:webview|create_webview_window', {options: {label: 'room-r1',
                    url: 'index.html#room=r1', title: 'Room', width: 760, height: 820}}).then(() => done('ok'), done);""")
                room = x.wait_window(pid, None, PATIENCE_S, other_than=(main_window,)) if opened == "ok" else None
                if room:
                    x.keys(room, "Control_L", "w")
                    wait_until(lambda: not x.viewable(room), step=0.05)
                checks.check("Ctrl+W closes a room window and leaves the main one",
                             room and not x.viewable(room) and x.viewable(main_window) and ended_within(pid, 0.5) is None,
                             [opened, room])

                closing = threading.Thread(target=lambda: driver._call("DELETE", f"/session/{driver.session}/window"),
                                           daemon=True)
                closing.start()
                took = ended_within(pid, 10)
                checks.check(f"WebDriver's close window ends the desktop within {QUIT_WITHIN} s" + took_text(took),
                             took is not None and took <= QUIT_WITHIN, took)
                checks.check("the daemon keeps running after the desktop quits", daemon_answers(config))
            finally:
                driver.close()

            # 2. The zoom is kept across a restart; Ctrl+Q quits.
            driver = Driver(binary, ["--automation", "--config-dir", config], log_path + ".2", env)
            try:
                driver.wait_for("return window.__ZEL__ && document.readyState === 'complete'")
                kept = inner_width(driver)
                checks.check("the zoom is kept across a restart", abs(kept - round(width / 1.1)) <= 1, [width, kept])
                pid = desktop_pid(binary, config)
                x.keys(x.wait_window(pid, "Zel"), "Control_L", "q")
                took = ended_within(pid, 10)
                checks.check(f"Ctrl+Q without a tray ends the desktop within {QUIT_WITHIN} s" + took_text(took),
                             took is not None and took <= QUIT_WITHIN, took)
            except WebDriverError as failure:
                checks.check("the second start answers", False, failure)
            finally:
                driver.close()

            # A private session bus for the tray host stand-ins. Without XDG_RUNTIME_DIR the tray icon's
            # faces go to the temporary folder: one of the test's own, to see what the desktop leaves there.
            bus_dir = os.path.join(config, "bus")
            faces_tmp = os.path.join(config, "tmp")
            os.makedirs(bus_dir)
            os.makedirs(faces_tmp)
            bus, address = private_bus(bus_dir)
            tray_env = dict(env, DBUS_SESSION_BUS_ADDRESS=address, TMPDIR=faces_tmp)
            tray_env.pop("XDG_RUNTIME_DIR", None)
            try:
                # 3. The close button while the tray host never lists the icon quits, as with no tray at all;
                # the desktop keeps asking the host to show the icon meanwhile.
                host = start_tray_host(tray_env, "--never-list")
                try:
                    host_lines = Lines(host.stdout)
                    ready = host_lines.wait("ready")
                    with open(os.path.join(config, "desktop.out"), "wb") as out:
                        desktop = subprocess.Popen([binary, "--config-dir", config], env=tray_env, stdout=out,
                                                   stderr=out)
                        try:
                            main_window = x.wait_window(desktop.pid, "Zel")
                            asked_again = host_lines.wait_count("item ", 2, 15)
                            checks.check("the desktop asks a tray host that does not list its icon again",
                                         ready and asked_again, host_lines.lines)
                            started = time.time()
                            if main_window:
                                x.close(main_window)
                            code = exit_code_within(desktop, QUIT_WITHIN)
                            took = time.time() - started
                            checks.check("closing the main window while the tray host does not list the icon ends "
                                         f"the desktop within {QUIT_WITHIN} s" + took_text(took), code == 0,
                                         [main_window, code])
                        finally:
                            stop(desktop)

                    # A start in the tray told to end while it still waits for the host to list its icon
                    # ends without its destructors: the faces folder goes all the same.
                    tray_start_allowed(home)
                    icons = len(host_lines.items())
                    with open(os.path.join(config, "desktop-tray-wait.out"), "wb") as out:
                        desktop = subprocess.Popen([binary, "--tray", "--config-dir", config], env=tray_env,
                                                   stdout=out, stderr=out)
                        try:
                            asked = host_lines.wait_count("item ", icons + 1)
                            faces_made = tray_faces(faces_tmp)
                            desktop.terminate()
                            code = exit_code_within(desktop, QUIT_WITHIN)
                        finally:
                            stop(desktop)
                    shutil.rmtree(os.path.join(home, ".config", "systemd"), ignore_errors=True)
                    checks.check("a start in the tray ended while it waits for the tray host leaves no faces folder",
                                 asked and faces_made and code is not None and not tray_faces(faces_tmp),
                                 [asked, faces_made, code, tray_faces(faces_tmp)])
                finally:
                    stop(host)
                checks.check("the daemon keeps running after the close", daemon_answers(config))
                checks.check("no tray faces folder is left after the close", not tray_faces(faces_tmp),
                             tray_faces(faces_tmp))

                # 4. With a tray host that lists the icon, closing hides and Ctrl+Q quits.
                host = start_tray_host(tray_env)
                try:
                    host_lines = Lines(host.stdout)
                    ready = host_lines.wait("ready")
                    earlier = tray_faces(faces_tmp)
                    with open(os.path.join(config, "desktop-tray.out"), "wb") as out:
                        desktop = subprocess.Popen([binary, "--config-dir", config], env=tray_env, stdout=out,
                                                   stderr=out)
                        try:
                            item = host_lines.wait("item ")
                            main_window = x.wait_window(desktop.pid, "Zel")
                            checks.check("the tray icon registers with the tray host", ready and item,
                                         host_lines.lines)
                            folders = [folder for folder in tray_faces(faces_tmp) if folder not in earlier]
                            faces = sorted(os.listdir(folders[0])) if len(folders) == 1 else []
                            checks.check("the tray faces are in one folder only the user can enter",
                                         faces and stat.S_IMODE(os.lstat(folders[0]).st_mode) == 0o700,
                                         [folders, faces])
                            x.close(main_window)
                            hidden = bool(wait_until(lambda: not x.viewable(main_window), step=0.05))
                            time.sleep(1.0)  # and the desktop has not ended a second later
                            checks.check("with a tray, closing the main window hides it and the desktop keeps running",
                                         hidden and desktop.poll() is None, [hidden, desktop.poll()])
                            again = subprocess.run([binary, "--config-dir", config], env=tray_env, timeout=60,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                            shown = x.wait_window(desktop.pid, "Zel") == main_window
                            checks.check("a second launch shows the hidden window again",
                                         again.returncode == 0 and shown, [again.returncode, shown])
                            started = time.time()
                            x.keys(main_window, "Control_L", "q")
                            code = exit_code_within(desktop, QUIT_WITHIN)
                            took = time.time() - started
                            checks.check(f"with a tray, Ctrl+Q ends the desktop within {QUIT_WITHIN} s"
                                         + took_text(took), code == 0, code)
                        finally:
                            stop(desktop)
                    checks.check("no tray faces folder is left after Ctrl+Q", not tray_faces(faces_tmp),
                                 tray_faces(faces_tmp))

                    # 5. A start in the tray (as the login item starts it) stays hidden while a tray host shows
                    # the icon. Links planted where a predictable faces folder of the next processes would be,
                    # at the names the faces had above, are not written through.
                    tray_start_allowed(home)
                    precious = os.path.join(home, "precious.txt")
                    with open(precious, "w") as f:
                        f.write("the user's own")
                    planted = plant_face_links(faces_tmp, faces, precious)
                    icons = len(host_lines.items())
                    with open(os.path.join(config, "desktop-tray-start.out"), "wb") as out:
                        desktop = subprocess.Popen([binary, "--tray", "--config-dir", config], env=tray_env,
                                                   stdout=out, stderr=out)
                        try:
                            registered = host_lines.wait_count("item ", icons + 1)
                            shown = x.wait_window(desktop.pid, "Zel", 2)
                            checks.check("a --tray start with a tray host shows the icon and keeps the window hidden",
                                         registered and not shown and desktop.poll() is None,
                                         [registered, shown, desktop.poll()])
                            own = [folder for folder in tray_faces(faces_tmp)
                                   if folder not in planted and folder not in earlier]
                            with open(precious, "rb") as f:
                                kept = f.read()
                            checks.check("links planted at predictable tray face names are not written through",
                                         kept == b"the user's own" and len(own) == 1 and os.listdir(own[0]),
                                         [kept[:40], own])
                        finally:
                            # SIGTERM: the desktop's orderly end.
                            stop(desktop)
                    left = [folder for folder in tray_faces(faces_tmp) if folder not in planted]
                    checks.check("no tray faces folder is left after SIGTERM", not left, left)
                finally:
                    stop(host)
            finally:
                stop(bus)

            # 6. A start in the tray with no tray host: the window shows, or nothing could ever bring it up.
            tray_start_allowed(home)
            with open(os.path.join(config, "desktop-no-tray-start.out"), "wb") as out:
                desktop = subprocess.Popen([binary, "--tray", "--config-dir", config], env=env, stdout=out, stderr=out)
                try:
                    main_window = x.wait_window(desktop.pid, "Zel")
                    checks.check("a --tray start with no tray host shows the main window",
                                 main_window and desktop.poll() is None, [main_window, desktop.poll()])
                    if main_window:
                        x.close(main_window)
                        code = exit_code_within(desktop, QUIT_WITHIN)
                        checks.check("and closing it then ends the desktop", code == 0, code)
                finally:
                    stop(desktop)
        finally:
            x.close_display()
    if checks.failed:
        for name in (log_path, log_path + ".2", os.path.join(config, "desktop.out"),
                     os.path.join(config, "desktop-tray.out"), os.path.join(config, "desktop-tray-start.out"),
                     os.path.join(config, "desktop-no-tray-start.out")):
            if os.path.exists(name):
                with open(name, "rb") as f:
                    print(f"--- {os.path.basename(name)}\n" + f.read().decode("utf-8", "replace")[-3000:])
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
