"""End to end: Analytics and Settings in the real window over the stand-in daemon's world.

    python3 tests/e2e/test_analytics_settings.py BUILD_BIN_DIR

The desktop starts the stand-in as its daemon with the committed world (a month
of usage, a dashboard, notification preferences, a newer release) and a managed
configuration that locks LAN discovery. Finds the newer-release notice, opens
Analytics and switches its ranges and tabs,
opens Settings, changes a notification preference and finds the locked
setting with its source, then opens the dashboard from a room's cost chip. Every check prints one line; the exit code is the
number of failed checks. A check whose command the core does not serve yet
prints SKIP with the command and checks the page's error state instead.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import home_env, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from accessibility import THEME, audit  # noqa: E402
from page import INVOKE  # noqa: E402
from test_frontend import text  # noqa: E402
from test_window import wait_for_log  # noqa: E402

CLICK = """
const [selector, label] = arguments;
const el = [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === label || e.getAttribute('aria-label') === label || e.title === label);
if (!el) return false;
el.click();
return true;
"""


def wait_text(driver, needle, timeout=PATIENCE_S):
    try:
        return driver.wait_for("return document.body.innerText.includes(arguments[0])", timeout, needle)
    except TimeoutError:
        return False


def registered(driver, command):
    answer = driver.execute_async(INVOKE, command, {})
    return not (answer[0] == "rejected" and f"Command {command} not found" in str(answer[1]))


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-settings-") as run:
        with open(run.path("managed-config.json"), "w") as f:
            # An entry the desktop does not know: ignored, and noted on the Account page.
            json.dump({"discovery.lan.enabled": False, "zel.e2e.unknown": True}, f)
        home = run.path("home")
        os.makedirs(home, exist_ok=True)
        # Built inside the run, under its display: it carries DISPLAY to the window.
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"), ZELD_STUB_WORLD=WORLD)
        driver = run.open_window(env=env)
        if not wait_text(driver, "Analytics"):
            checks.check("the main window shows the world's account", False, text(driver))
            return checks.failed

        # The daemon knows of a newer release: a desktop outside a bundle shows the notice.
        checks.check("the main window gives the daemon's newer zel release as a notice",
                     wait_text(driver, "A newer zel release is available."), text(driver)[:400])
        # In the window's status region, so that it is announced.
        announced = driver.execute("return [...document.querySelectorAll('[role=status]')]"
                                   ".some((r) => r.innerText.includes('New version available'))")
        checks.check("the release notice is said in a status region", announced)
        opened = driver.execute(CLICK, ".update-notice button", "Release notes") and driver.wait_for(
            "const d = document.querySelector('[role=dialog]'); return d && d.innerText.includes('View all releases') || null")
        checks.check("the notice opens the release notes", bool(opened), text(driver)[:400])
        audit(driver, checks, "the release notes")
        driver.execute(CLICK, "[role=dialog] .dialog-actions button", "Close")
        driver.wait_for("return !document.querySelector('[role=dialog]') || null")

        # Analytics: Activity with its charts, another range, then Usage & Cost.
        driver.execute(CLICK, ".nav-item", "Analytics")
        shown = wait_text(driver, "Messages per agent") and driver.wait_for(
            "return document.querySelectorAll('figure.chart canvas').length >= 3 || null")
        checks.check("Analytics opens on Activity with its charts", bool(shown), text(driver))
        audit(driver, checks, "Analytics, Activity")
        traced = wait_for_log(run.path("driver.log"),
                              r"\[perf\] load id=\d+ target=section:overview->dashboard commit=\d+ paint=\d+ cancelled=false", 10)
        checks.check("the section change is logged as a load trace with its commit and paint times", traced)
        checks.check("the activity metrics come from the world's dashboard", "You Received" in text(driver) and "118" in text(driver),
                     text(driver)[:600])
        driver.execute(CLICK, "[role=radio]", "30 days")
        checks.check("switching the range reads it again", wait_text(driver, "last 30 days"), text(driver)[:400])
        driver.execute(CLICK, "[role=tab]", "Usage & Cost")
        usage = wait_text(driver, "Cost per model") and wait_text(driver, "claude-opus-4")
        checks.check("Usage & Cost shows the month's cost per model", usage, text(driver)[:800])
        checks.check("a model without a price shows no pricing", "(no pricing)" in text(driver))
        audit(driver, checks, "Analytics, Usage & Cost")
        checks.check("the active usage window shows its projection", "Projected $16.05" in text(driver), text(driver)[:800])
        checks.check("the local agents break down the sessions", wait_text(driver, "Claude (desktop)") and
                     "Usage not linked to a Zel agent." in text(driver), text(driver)[-800:])
        driver.execute(CLICK, "[role=radio]", "7 days")
        checks.check("the usage window switches to 7 days",
                     wait_text(driver, "Local coding-agent usage on this machine — last 7 days"), text(driver)[:300])

        # Settings: a locked setting under policy, then a notification preference.
        driver.execute(CLICK, ".nav-item", "Settings")
        driver.wait_for("return document.querySelector('.settings-nav') || null")
        try:
            account = driver.wait_for("const p = document.querySelector('.settings-page');"
                                      "return p && p.innerText.includes('Profile work') && p.innerText || null")
        except TimeoutError:
            account = ""
        checks.check("the Account page notes the ignored managed entry",
                     "Configuration diagnostics" in account and
                     "Invalid or unknown managed entries are ignored. The effective fallback remains active." in account, account)
        cards = driver.execute("return [...document.querySelectorAll('.account-card')].map((c) => ["
                               "c.querySelector('.avatar').textContent, c.querySelector('.pill').textContent,"
                               "[...c.querySelectorAll('button')].map((b) => b.textContent)])")
        checks.check("each account shows its initials, its state and what it offers",
                     sorted(cards) == [["PE", "Signed out", ["Remove data"]], ["WO", "Signed in", ["End session", "Remove data"]]], cards)
        shots = screenshots_folder(bin_dir)
        for theme in ("light", "dark"):
            # Its colours' easing ended at once: the shot is of the theme, not of a moment halfway.
            driver.execute(THEME, theme == "dark", theme)
            driver.screenshot(os.path.join(shots, f"e2e-settings-account-{theme}.png"))
        driver.execute(THEME, False, "")
        audit(driver, checks, "Settings, Account")
        driver.execute(CLICK, ".settings-nav [role=tab]", "General")
        try:
            locked = driver.wait_for(
                "const s = document.querySelector('input[aria-label=\"Discoverable\"]');"
                "return s && s.disabled && !s.checked && s.closest('label').innerText.includes('Managed · User configuration file') || null")
        except TimeoutError:
            locked = False
        checks.check("LAN discovery fixed by the managed configuration shows locked with its source", bool(locked), text(driver)[-1500:])
        audit(driver, checks, "Settings, General")
        checks.check("General settings give the daemon's release with the command to update",
                     wait_text(driver, "A newer release is available (v0.9.0)") and "To update, run" in text(driver), text(driver)[-1500:])

        driver.execute(CLICK, ".settings-nav [role=tab]", "Notifications")
        if not registered(driver, "notification_preferences"):
            print("SKIP change a notification preference: the core does not serve notification_preferences yet", flush=True)
            checks.check("the Notifications page shows its error state without the command",
                         wait_text(driver, "Zel couldn't load notification settings."), text(driver)[-600:])
        else:
            driver.wait_for("const s = document.querySelector('select[aria-label=\"Task updates\"]'); return s && !s.disabled || null")
            driver.execute("const s = document.querySelector('select[aria-label=\"Task updates\"]');"
                           "const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;"
                           "set.call(s, 'started_and_completed'); s.dispatchEvent(new Event('change', {bubbles: true}));")
            try:
                saved = driver.wait_for(
                    "const s = document.querySelector('select[aria-label=\"Task updates\"]');"
                    "return s && !s.disabled && s.value === 'started_and_completed' || null")
            except TimeoutError:
                saved = False
            stored = driver.execute_async(INVOKE, "notification_preferences", {})
            checks.check("a changed notification preference is saved and read back",
                         bool(saved) and "started_and_completed" in json.dumps(stored), json.dumps(stored))
        audit(driver, checks, "Settings, Notifications")
        driver.execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));"
                       "window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))")
        try:
            closed = driver.wait_for("return !document.querySelector('.settings-dialog') || null")
        except TimeoutError:
            closed = False
        checks.check("Escape closes Settings", bool(closed))

        # A room's cost chip opens the dashboard as a dialog; Escape closes it.
        driver.execute(CLICK, ".nav-item", "Rooms")
        driver.wait_for("const b = [...document.querySelectorAll('button')].find((e) => e.textContent.includes('Desktop launch'));"
                        "if (b) b.click(); return b || null")
        try:
            chip = driver.wait_for("const c = document.querySelector('.room-head .cost-chip'); if (c) c.click(); return c || null")
            dialog = chip and driver.wait_for(
                "const d = document.querySelector('[role=dialog]');"
                "return d && d.innerText.includes('Close dashboard') && d.innerText.includes('Local coding-agent usage on this machine') || null")
        except TimeoutError:
            dialog = False
        checks.check("a room's cost chip opens the dashboard on Usage & Cost", bool(dialog), text(driver)[:600])
        audit(driver, checks, "a room's cost dashboard")
        driver.execute("(document.activeElement || document.body).dispatchEvent("
                       "new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}))")
        try:
            gone = driver.wait_for("return !document.querySelector('[role=dialog]') || null")
        except TimeoutError:
            gone = False
        checks.check("Escape closes the dashboard", bool(gone))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_analytics_settings.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
