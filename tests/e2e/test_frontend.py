"""End-to-end tests of the front-end in the real window, against the stand-in daemon.

    python3 tests/e2e/test_frontend.py BUILD_BIN_DIR

Every check prints one line; the exit code is the number of failed checks. Checks
that need a command the core does not serve yet print SKIP with its name.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import PATIENCE_S, Checks, WindowRun, screenshots_folder, stop_daemon, wait_until  # noqa: E402
from accessibility import THEME, audit  # noqa: E402
from page import INVOKE  # noqa: E402

# What the page needs from the core to get past its splash and fill the main window.
NEEDED = ["accounts", "list_peers", "account_room_snapshot", "refresh_account_rooms", "room_org"]


def text(driver):
    return driver.execute("return document.body.innerText")


def missing_commands(driver):
    out = []
    for cmd in NEEDED:
        answer = driver.execute_async(INVOKE, cmd, {"profile": "default", "reason": "startup"})
        if answer[0] == "rejected" and f"Command {cmd} not found" in str(answer[1]):
            out.append(cmd)
    return out


def stub_daemon(bin_dir, socket_path, routes):
    args = [os.path.join(bin_dir, "zeld-stub"), socket_path]
    for path, body in routes.items():
        args += ["--route", path, "200", body if isinstance(body, str) else json.dumps(body)]
    return subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


PEER = {"peer": {"scope": "repo", "profile": "default", "cwd": "/src/repo", "agent_id": "a1", "agent_name": "Builder",
                 "handle": "builder", "host": "claude", "started_at": 0, "host_sessions": []},
        "state": "connected", "running": True, "warning": ""}
ROOM = {"id": "room-1", "title": "Launch plan", "task_id": "", "updated_at": "2026-12-01T10:00:00Z",
        "last_message_at": None}
RECOVERY = {"state": "idle", "detail": "", "completed_rooms": 1, "total_rooms": 1}


def routes(accounts, events=""):
    out = {
        "/v1/accounts": {"accounts": accounts},
        "/v1/list": {"peers": [PEER]},
        "/v1/accountRoomSnapshot": {"snapshot": {"rooms": [ROOM], "recovery": RECOVERY}},
        "/v1/refreshAccountRooms": {"snapshot": {"rooms": [ROOM], "recovery": RECOVERY}},
        "/v1/roomOrg": {"org": {"folders": [], "assignments": {}, "pinned": [], "collapsed": [], "archived": {}}},
    }
    if events:
        out["/v1/events"] = events
    return out


def open_section(driver, label):
    """Clicks the sidebar's item for a section, once the main window shows it; True once clicked."""
    return driver.wait_for("const b = [...document.querySelectorAll('nav button.nav-item')]"
                           ".find((e) => e.textContent.trim().startsWith(arguments[0])); b && b.click(); return !!b",
                           PATIENCE_S, label)


def dialog_titles(driver):
    return driver.execute("return [...document.querySelectorAll('[role=dialog]')].map((d) => d.querySelector('h2')?.textContent)")


def screenshots(driver, bin_dir, name):
    """Saves the window in both themes as BUILD_BIN_DIR/../screenshots/<name>-<theme>.png."""
    shots = screenshots_folder(bin_dir)
    was = None
    for theme in ("light", "dark"):
        # Its colours' easing ended at once: the shot is of the theme, not of a moment halfway.
        before = driver.execute(THEME, theme == "dark", theme)
        was = was or before
        driver.screenshot(os.path.join(shots, f"{name}-{theme}.png"))
    driver.execute(THEME, *was)


def expired_session(driver, checks, bin_dir, config, account):
    """A fresh start with an expired session: one dialog at a time, then the Account page offers a new sign-in."""
    # A second account stored for another server: the daemon names it among the affected profiles.
    old = dict(account, profile="old", base_url="https://old.orvo.example", auth_state="active")
    scripted = routes([account, old])
    scripted["/v1/deploymentStatus"] = {"status": {
        "hostname": None, "source": "compiled_cloud", "locked": False, "pinned": False, "compatibility": "compatible",
        "error": None, "affected_profiles": ["old"], "fingerprint": "e2e"}}
    daemon = stub_daemon(bin_dir, os.path.join(config, "zel.sock"), scripted)
    try:
        driver.execute("location.reload()")
        try:
            driver.wait_for("return document.querySelector('[role=dialog]') || null")
            time.sleep(1)  # the first-run picker would come with the integration snapshot
        except TimeoutError:
            pass
        titles = dialog_titles(driver)
        checks.check("a fresh start with an expired session shows one dialog", titles == ["Sign in to Orvo again"], titles)
        screenshots(driver, bin_dir, "e2e-expired-session")
        audit(driver, checks, "the expired-session dialog")
        driver.execute("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Not now').click()")
        time.sleep(1)
        picker = driver.execute("const d = [...document.querySelectorAll('[role=dialog]')].find((x) => x.innerText.includes('Detected coding agents'));"
                                "return d ? d.querySelectorAll('input[role=switch]').length : -1")
        checks.check("the coding-agent picker shows only with an agent to pick", picker != 0, text(driver)[:400])
        if picker > 0:
            driver.execute("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Not now').click()")
        driver.execute("const b = [...document.querySelectorAll('.nav-item')].find((e) => e.textContent.includes('Settings')); b && b.click()")
        try:
            page = driver.wait_for("const t = document.querySelector('.settings-page'); return t && t.innerText.includes('Reconnect Orvo ID') && t.innerText || null")
        except TimeoutError:
            page = ""
        checks.check("the Account page offers an expired Orvo ID a reconnection or a new sign-in",
                     bool(page) and "Needs sign-in" in page and "Sign in again" in page and "End session" in page, page or text(driver)[:600])
        other = driver.execute("const c = [...document.querySelectorAll('.account-card')].find((x) => x.innerText.includes('Profile old'));"
                               "return c ? c.innerText : ''")
        checks.check("an account of another server shows Different server and only its removal",
                     "Different server" in other and "This account belongs to old.orvo.example." in other
                     and "End session" not in other and "Remove data" in other, other or page)
        driver.execute("[...document.querySelectorAll('.settings-page button')].find((b) => b.textContent === 'Remove data').click()")
        try:
            confirm = driver.wait_for("const d = [...document.querySelectorAll('[role=dialog]')].find((x) => x.innerText.includes('This removes'));"
                                      "return d && d.innerText || null")
        except TimeoutError:
            confirm = ""
        checks.check("Delete local data asks first", "It does not delete your Orvo account." in (confirm or ""), confirm or text(driver)[-600:])
        screenshots(driver, bin_dir, "e2e-account-delete")
        audit(driver, checks, "the delete-local-data confirmation")
        driver.execute("[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Cancel').click()")
        screenshots(driver, bin_dir, "e2e-account")
        audit(driver, checks, "Settings, Account with an expired session")
        calls = driver.execute_async(INVOKE, "accounts", {})
        checks.check("cancelling the confirmation keeps the account", calls[0] == "resolved" and len(calls[1]) == 2, calls)
    finally:
        daemon.terminate()
        daemon.wait(timeout=10)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-page-") as run:
        driver = run.open_window()
        daemon = None
        try:
            entry = driver.execute("return document.querySelector('script[type=module]').getAttribute('src')")
            checks.check("the window loads the front-end's entry chunk", entry.startswith("/assets/index-"), entry)
            painted = driver.wait_for("return document.getElementById('root').children.length > 0")
            checks.check("the application mounts into #root", painted)
            checks.check("the splash waits for the accounts", "Loading" in text(driver), text(driver))

            driver.execute("localStorage.setItem('zel-theme', 'dark'); location.reload()")
            dark = driver.wait_for("return document.documentElement.classList.contains('dark')")
            checks.check("the stored theme preference applies at start", dark)
            driver.execute("localStorage.setItem('zel-theme', 'light'); location.reload()")
            driver.wait_for("return document.readyState === 'complete' && window.__ZEL__")
            light = driver.wait_for("return !document.documentElement.classList.contains('dark') || null")
            checks.check("a light preference leaves the dark class off", light)

            missing = missing_commands(driver)
            if missing:
                for name in ("the sign-in screen shows when no account is signed in",
                             "the main window shows the stand-in's peers and rooms",
                             "a daemon event updates the main window live"):
                    print(f"SKIP {name}: the core does not serve {', '.join(missing)} yet", flush=True)
                return checks.failed

            # The desktop started its own daemon at launch: stop it, so that the
            # stand-in with the scripted routes is the one on the socket.
            stop_daemon(run.sock)
            wait_until(lambda: (status := driver.execute_async(INVOKE, "connection_status", {}))[0] == "resolved"
                       and status[1].get("state") == "Offline")
            daemon = stub_daemon(bin_dir, run.sock, routes([]))
            driver.execute("location.reload()")
            try:
                signin = driver.wait_for("return document.body.innerText.includes('Connect to Orvo')")
            except TimeoutError:
                signin = False
            checks.check("the sign-in screen shows when no account is signed in", signin, text(driver))
            audit(driver, checks, "the sign-in screen")
            daemon.terminate()
            daemon.wait(timeout=10)

            account = {"profile": "default", "base_url": "https://orvo.example", "signed_in": True,
                       "auth_kind": "oauth", "auth_state": "active"}
            second = dict(PEER, peer=dict(PEER["peer"], scope="docs", agent_name="Writer"))
            line = json.dumps({"peer": "default/docs", "kind": {"kind": "peer_added", "status": second}}) + "\n"
            daemon = stub_daemon(bin_dir, run.sock, routes([account], line))
            driver.execute("location.reload()")
            # Home lists tasks, not agents: the agents are on Agents, the account's rooms on Rooms.
            try:
                shown = (open_section(driver, "Rooms")
                         and driver.wait_for("return document.body.innerText.includes('Launch plan')")
                         and open_section(driver, "Agents")
                         and driver.wait_for("return document.body.innerText.includes('Builder')"))
            except TimeoutError:
                shown = False
            checks.check("the main window shows the stand-in's peers and rooms", shown, text(driver))
            status = driver.execute_async(INVOKE, "connection_status", {})
            if status[0] == "rejected":
                print(f"SKIP a daemon event updates the main window live: connection_status answers {status[1]}",
                      flush=True)
            else:
                try:
                    live = driver.wait_for("return document.body.innerText.includes('Writer')")
                except TimeoutError:
                    live = False
                checks.check("a daemon event updates the main window live", live, text(driver))
            audit(driver, checks, "Agents")

            # No snapshot ever comes from this stand-in: online, the inbox does not wait for one.
            driver.execute("const b = [...document.querySelectorAll('.nav-item')].find((e) => e.textContent.includes('Inbox')); b && b.click()")
            try:
                caught_up = driver.wait_for("return document.body.innerText.includes(\"You're caught up.\") && !document.querySelector('.skeleton') || null")
            except TimeoutError:
                caught_up = False
            checks.check("online without an inbox snapshot, the inbox says it is caught up", bool(caught_up), text(driver)[:600])
            screenshots(driver, bin_dir, "e2e-inbox-empty")
            audit(driver, checks, "the Inbox empty")
            daemon.terminate()
            daemon.wait(timeout=10)
            daemon = None

            expired_session(driver, checks, bin_dir, run.config, dict(account, auth_state="auth_required"))
        finally:
            if daemon:
                daemon.terminate()
                daemon.wait(timeout=10)
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_frontend.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
