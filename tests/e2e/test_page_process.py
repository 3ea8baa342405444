"""The window outlives its page process and a daemon's quiet restart, driven by WebKitWebDriver.

    python3 tests/e2e/test_page_process.py BUILD_BIN_DIR

The window's web process loads the desktop's page module from beside the executable.
With a room open over the stand-in daemon:
  - the stand-in restarts within a fraction of a second and sends nothing after: the open
    room is read again all the same;
  - the window's WebKit web process is killed: a new one runs, the window answers and
    says once that it was reloaded;
  - it is killed twice more within the minute: the window stops reloading, lets go of what
    the ended page listened for and shows a page of its own, whose Reload loads the page again.
Starts Xvfb when there is no display. Every check prints one line; the exit code is the
number of failed checks.
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle_memory_bench import maps_file, name_of, tree  # noqa: E402
from page import Page, open_rooms_screen  # noqa: E402
from webdriver import WebDriverError, home_env, tool  # noqa: E402
from test_screens import requests  # noqa: E402
from test_window import log_text  # noqa: E402
from test_window_close import stop  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, wait_until  # noqa: E402
from xwindow import X  # noqa: E402

ROOM, ROOM_TITLE = "c-launch", "Desktop launch"
# What the reloaded page writes to the desktop's log as it shows its notice.
TOLD = "told the user: the window was reloaded after its page process died"
# The daemon link tries again every 2 s, and a page process that died is replaced at once: on a loaded machine
# what follows (a read, a page's load) takes seconds more, but no minute-long wait.
READ_AGAIN_WITHIN_S = 20
# The module the page's process loads to give back what its allocator holds, beside the executable.
PAGE_MODULE = "page-extensions/zel-page-memory.so"
RELOADED_WITHIN_S = 30


def head_reads(record):
    """How many times the open room's messages were read from the stand-in."""
    return sum(1 for body in requests(record, "/v1/refreshRoomMessages") if (body or {}).get("chat_id") == ROOM)


def web_processes(root):
    return {pid for pid in tree(root) if name_of(pid).startswith("WebKitWebProces")}


def until(condition, timeout=PATIENCE_S):
    """wait_until, with a condition that meets a page or a file going away counted as not holding yet."""
    def asked():
        try:
            return condition()
        except (WebDriverError, OSError):
            return None
    return wait_until(asked, timeout) or None


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-page-") as run:
        stand_in = run.serve(WORLD, record=True)
        driver = run.open_window()
        page = Page(driver, checks, run.path())
        open_rooms_screen(driver)
        checks.check("the room opens", page.click_text("button.room-open .truncate", ROOM_TITLE)
                     and page.shows("Where are we on the installer?"), page.body()[:400])
        root = driver.process.pid
        desktop_log = run.path("logs", "desktop.log")

        def quiet_restart():
            until(lambda: head_reads(run.record) > 0)
            time.sleep(1.5)  # what opening the room set off has landed
            before = head_reads(run.record)
            stand_in.stop()
            time.sleep(0.3)
            stand_in.start()
            began = time.time()
            read = until(lambda: head_reads(run.record) > before, READ_AGAIN_WITHIN_S)
            checks.check("a 0.3 s restart with no event after it: the open room is read again within "
                         f"{READ_AGAIN_WITHIN_S} s",
                         read, f"reads {head_reads(run.record)} (before {before}) after {time.time() - began:.1f} s")

        def page_process_killed():
            # A driver's session ends with the page process it drove: the desktop runs on its own
            # for this, and what its page does shows in the desktop's log and the stand-in's record.
            driver.close()
            env = home_env(run.path("home"), ZEL_INSTALL_STATE_DIR=run.path("home", "install-state"),
                           DBUS_SESSION_BUS_ADDRESS="unix:path=" + run.path("no-session-bus"))
            with open(run.path("desktop.out"), "wb") as out:
                desktop = subprocess.Popen([os.path.join(bin_dir, "zel-desktop"), "--config-dir", run.config],
                                           env=env, stdout=out, stderr=out)
                try:
                    killed_and_looped(desktop.pid)
                finally:
                    stop(desktop)

        def requests_made():
            with open(run.record) as f:
                return sum(1 for _ in f)

        def killed_and_looped(pid):
            log = run.path("logs", "desktop.log")
            # Killed while it starts, a web process takes WebKit's side of the desktop with it: the
            # page is let load and settle first.
            started = until(lambda: web_processes(pid) and requests_made() > 0)
            time.sleep(5)
            checks.check("the desktop runs one web process for its window", started and len(web_processes(pid)) == 1,
                         [web_processes(pid), log_text(log)[-1000:]])
            module = os.path.realpath(os.path.join(bin_dir, PAGE_MODULE))
            checks.check("the web process loaded the page module from beside the executable",
                         web_processes(pid) and all(maps_file(web, module) for web in web_processes(pid)),
                         [module, log_text(log)[-1000:]])
            for n in (1, 2):
                before, calls = web_processes(pid), requests_made()
                for web in before:
                    os.kill(web, signal.SIGKILL)
                began = time.time()
                fresh = until(lambda: web_processes(pid) - before, RELOADED_WITHIN_S)
                # The reloaded page runs and calls the core, which asks the daemon.
                answers = until(lambda: requests_made() > calls and log_text(log).count(TOLD) == n, RELOADED_WITHIN_S)
                checks.check(f"kill {n}: within {RELOADED_WITHIN_S} s a new web process runs and the window answers",
                             fresh and answers and time.time() - began <= RELOADED_WITHIN_S,
                             [fresh, answers, time.time() - began])
                told = until(lambda: log_text(log).count(TOLD) == n)
                checks.check(f"kill {n}: the user is told once that the window was reloaded", told
                             and log_text(log).count(TOLD) == n, log_text(log)[-1500:])
                checks.check(f"kill {n}: the desktop's log names the window and the reason",
                             len(re.findall(r"the window's page process ended: loading the page again "
                                            r"window=main reason=crashed", log_text(log))) == n, log_text(log)[-1500:])
                time.sleep(2)
            before = web_processes(pid)
            for web in before:
                os.kill(web, signal.SIGKILL)
            looped = until(lambda: "keeps ending" in log_text(log))
            time.sleep(3)
            checks.check("the third death within a minute is a loop: logged, no page process started again, "
                         "the desktop still running",
                         looped and not web_processes(pid) and os.path.exists(f"/proc/{pid}"),
                         [web_processes(pid), log_text(log)[-1500:]])
            # Events go nowhere while the window shows its own page: the dead page's listeners
            # (and what was held for it) are let go rather than fed and held for a minute each.
            released = re.search(r"what the ended page listened for and what was held for it is let go "
                                 r"window=main listeners=([0-9]+)", log_text(log))
            checks.check("the loop lets go of what the ended page listened for",
                         released and int(released.group(1)) > 0, log_text(log)[-1500:])
            # The window's own page has Reload first, and Return presses it.
            x = X()
            try:
                window = x.wait_window(pid, None)
                calls = requests_made()
                if window:
                    x.keys(window, "Return")
                back = until(lambda: web_processes(pid) and requests_made() > calls)
                checks.check("Reload on the window's own page loads the page again, with no word of a crash",
                             back and "loaded again at the user's asking" in log_text(log)
                             and log_text(log).count(TOLD) == 2, [window, back, log_text(log)[-1000:]])
            finally:
                x.close_display()

        checks.run([quiet_restart, page_process_killed])
        if checks.failed:
            print(log_text(run.path("driver.log"))[-4000:])
    return checks.failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/ci/bin"))
