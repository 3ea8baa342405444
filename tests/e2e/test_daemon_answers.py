"""The window over daemon answers it cannot read, and over a machine without coding agents or a browser.

    python3 tests/e2e/test_daemon_answers.py BUILD_BIN_DIR

One desktop start, against the stand-in daemon serving a copy of
tests/support/zeld-stub/world.json in which one agent is in a state this
version does not know:
1. while the accounts read is answered with an account this version cannot
   read, the start-up screen says the daemon answered unreadably and offers an
   update and the logs, not a daemon start; the desktop log names the read once;
2. once the accounts read, Home and Agents say the agents could not be read
   rather than that there are none;
3. with no coding agent found (the stand-in `zel` reports none), Settings ›
   Integrations says so, with the install guide and Re-check; the guide, with
   an opener that finds no browser, offers its link for copying;
4. with every answer readable, an agent's page lists the room its card counts
   and tells its attached session from a missing runtime setup.
Saves screenshots under BUILD_BIN_DIR/../screenshots/answers-*.png at 900 and
1100 pixels in both themes. Every check prints one line; the exit code is the
number of failed checks.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import home_env, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from page import Page  # noqa: E402
from test_screens import message, post  # noqa: E402

# A newer daemon's answers: an account and an agent in states this version does not know.
UNREADABLE_ACCOUNTS = {"accounts": [{"profile": "work", "base_url": "https://orvo.example", "signed_in": True,
                                     "auth_state": "hibernating"}]}
UNKNOWN_STATE = "hibernating"


class AnswersPage(Page):
    shot_prefix = "answers-"


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    c = checks.check
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-answers-") as run:
        with open(WORLD) as f:
            data = json.load(f)
        data["peers"][-1]["state"] = UNKNOWN_STATE
        world = run.path("world.json")
        with open(world, "w") as f:
            json.dump(data, f)
        data["replies"]["/v1/accounts"] = UNREADABLE_ACCOUNTS
        unreadable_world = run.path("unreadable-world.json")
        with open(unreadable_world, "w") as f:
            json.dump(data, f)
        # An opener that, like xdg-open on a machine without a browser, finds no program for the link.
        opener_bin = run.path("bin")
        os.makedirs(opener_bin)
        with open(os.path.join(opener_bin, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 3\n")
        os.chmod(os.path.join(opener_bin, "xdg-open"), 0o755)
        home = run.path("home")
        os.makedirs(home)
        desktop_log = run.path("logs", "desktop.log")

        stand_in = run.serve(unreadable_world)
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"),
                       PATH=opener_bin + os.pathsep + os.environ.get("PATH", ""))
        env.pop("ZEL_STUB_WORLD", None)  # the stand-in `zel` then finds no coding agent
        driver = run.open_window(env=env)
        w = AnswersPage(driver, checks, shots)

        # 1. The start-up screen, past its wait, says what happened.
        said = w.shows("Zel can't read the daemon's answer.")
        c("the start-up screen says the daemon's answer could not be read", said, w.body()[:600])
        c("it offers no daemon start, but an update and the logs",
          said and not w.by_text("button", "Start daemon") and bool(w.by_text("button", "Check for updates"))
          and bool(w.by_text("button", "View logs")), w.body()[:600])
        c("it does not call the running daemon offline", "Daemon offline" not in w.body(), w.body()[:600])
        w.shots_at_widths("startup")
        w.audit("the start-up screen with the daemon's unreadable answer")
        c("View logs opens the logs in Settings",
          w.click_text("button", "View logs") and w.shows("The most recent lines of the selected log file."),
          w.body()[:600])
        w.shots_at_widths("startup-logs")
        w.audit("the start-up screen's logs")
        w.click_text("button[aria-label='Close settings']", "×")
        time.sleep(1)  # a few more reads of the accounts fail meanwhile
        with open(desktop_log) as f:
            lines = [line for line in f if "daemon answer could not be read command=accounts" in line]
        c("the desktop log names the unreadable accounts read once",
          len(lines) == 1 and "unknown variant `hibernating`" in lines[0], lines)

        # 2. The accounts read; the agents do not.
        stand_in.stop()
        stand_in.start(world)
        c("the window opens once the accounts read", w.shows("Needs attention"), w.body()[:600])
        c("Home says the agents could not be read",
          w.shows("Zel couldn’t read your agents.") and "No agents yet" not in w.body()
          and not w.by_text("button", "Create an agent"), w.body()[:1200])
        w.shots_at_widths("home")
        w.audit("Home")
        w.click_text("nav button.nav-item .nav-label", "Agents")
        agents_said = w.shows("Zel couldn’t read your agents. The daemon answered, but this version")
        c("Agents says the daemon answered unreadably", agents_said, w.body()[:1200])
        # The stand-in was just restarted: until the desktop's own connection is back, "Daemon offline."
        # rightly offers a start beside the note; what the note offers is judged once it is.
        offers = ("const said = [...document.querySelectorAll('button')].map((b) => b.innerText.trim());"
                  "return said.includes('Check for updates') && !said.includes('Start daemon') && said;")
        c("Agents offers an update, not a daemon start", agents_said and bool(w.wait(offers)),
          w.driver.execute("return [...document.querySelectorAll('button')].map((b) => b.innerText.trim())"))
        w.shots_at_widths("agents")
        w.audit("Agents")

        # 3. No coding agent on this machine, and no browser.
        driver.execute("document.querySelector('nav .nav-foot button').click()")
        w.click_text("[role=tab]", "Integrations")
        none = w.shows("No coding agent found")
        c("Integrations says no coding agent was found and which ones Zel works with",
          none and w.shows("Zel works with Claude Code, Codex and GitHub Copilot."), w.body()[-800:])
        c("it offers the install guide and Re-check",
          bool(w.by_text("button", "How to install coding agents")) and bool(w.by_text("button", "Re-check")),
          w.body()[-800:])
        w.shots_at_widths("integrations")
        w.audit("the integrations dialog")
        c("Re-check looks again and keeps saying so",
          w.click_text("button", "Re-check")
          and w.wait("return !!document.evaluate(\"//button[text()='Re-check']\", document, null, 9, null).singleNodeValue")
          and w.shows("No coding agent found"), w.body()[-800:])
        w.click_text("button", "How to install coding agents")
        c("a link with no browser to open it says so and offers to copy it",
          w.shows("No browser or other program to open links was found") and bool(w.by_text("button", "Copy link"))
          and "Zel could not complete that action" not in w.body(), w.body()[-800:])
        w.shots_at_widths("integrations-no-browser")
        w.audit("the integrations dialog without a browser")
        w.click_text("button[aria-label='Close settings']", "×")

        # 4. Every answer readable: an agent attached to a room the daemon's chat list for it lacks.
        stand_in.stop()
        stand_in.start(WORLD)
        card = "[...document.querySelectorAll('.agent-card')].find((e) => e.innerText.includes('Claude (desktop)'))"
        # The new stream's first event tells the window of the gap, as a running daemon's would.
        loaded, deadline = False, time.time() + PATIENCE_S
        while not loaded and time.time() < deadline:
            try:
                nudge = message(f"m-nudge-{time.time_ns()}", "c-review", "ag-zeld", "Codex (daemon)", "still here")
                post(run.sock, "/v1/stub/event",
                     {"peer": "work/zeld", "kind": {"kind": "room_message", "chat_id": "c-review", "message": nudge}})
            except OSError:
                pass  # not listening yet
            loaded = w.wait(f"return !!{card}", 1)
        c("the agents load once every answer reads", loaded, w.body()[:800])
        counted = driver.execute(f"return {card}?.innerText || ''")
        driver.execute(f"{card}.click()")
        w.click_text("[role=tab]", "Rooms")
        c("the Rooms tab lists the room the card counts",
          "Rooms 1" in counted and w.wait("return !!document.querySelector("
                                          "'button[aria-label=\"Open room Desktop launch\"]')")
          and "No rooms." not in w.body(), [counted, w.body()[-600:]])
        w.shots_at_widths("agent-rooms")
        w.audit("Agent rooms")
        w.click_text("[role=tab]", "Runtime")
        c("the Runtime tab tells the attached session from a missing setup",
          w.shows("Attached · available now") and "Provider not set" not in w.body(), w.body()[-800:])
        w.shots_at_widths("agent-runtime")
        w.audit("an agent's runtime")
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_daemon_answers.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
