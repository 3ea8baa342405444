"""Files into the composer end to end: the real window over the stand-in's world.

    python3 tests/e2e/test_attachments.py BUILD_BIN_DIR

A 5 MB image pasted into Home's composer travels page → core → daemon client →
stand-in whole; a file dragged from another X client (tests/e2e/drag_source.py,
a stand-in for the file manager, driven with XTest) and dropped on the composer
is stored by path, because the shell saw the native drop; the same drop on the
composer of a room whose participants cannot all open local files is refused,
and the composer says which file and why until dismissed; a path a page script
makes up is still refused. A file the room's Files panel lists but the store
does not hold (no store folder yet, or the file gone) is told by its name and
in the user's words when opened or revealed. Saves screenshots under BUILD_BIN_DIR/../screenshots/.
Every check prints one line; the exit code is the number of failed checks.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402
from test_window import invoke  # noqa: E402
from test_screens import post, requests  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# The drag source needs Debian's GTK bindings (python3-gi), which belong to the system's Python.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

# A pasted PNG of the given size: the page sees a File in a paste event's clipboard data.
PASTE = """
const [size] = arguments;
const box = document.querySelector('textarea[aria-label="Describe the work…"]');
const bytes = new Uint8Array(size);
bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
for (let i = 8; i < size; i++) bytes[i] = (i * 31) & 0xff;
const data = new DataTransfer();
data.items.add(new File([bytes], "", { type: "image/png" }));
box.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
return true;
"""

NOT_NOW = "return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Not now') || null"

# A composer's centre in screen coordinates (the window's top-left corner is the screen's).
CENTRE = """
const r = document.querySelector(`textarea[aria-label="${arguments[0]}"]`).getBoundingClientRect();
return [Math.round(window.screenX + r.left + r.width / 2), Math.round(window.screenY + r.top + r.height / 2)];
"""
ALERT = "return document.querySelector('[role=alert]')?.innerText || ''"
OPEN_ROOM = """
const button = [...document.querySelectorAll('button.room-open')]
  .find((b) => b.querySelector('.truncate')?.textContent.trim() === arguments[0]);
button?.click();
return !!button && !!document.querySelector('textarea[aria-label=Message]');
"""


def drop_on(driver, composer, path):
    """Drags the file from another X client onto the composer of that label and drops it there."""
    x, y = driver.execute(CENTRE, composer)
    return subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "drag_source.py"), str(x), str(y), path],
                          capture_output=True, text=True, timeout=60)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-attach-") as run:
        record = run.record
        dropped = run.path("release notes.md")
        with open(dropped, "w") as f:
            f.write("# Release notes\n")
        run.serve(record=True)
        driver = run.open_window()
        driver.wait_for("return !!document.querySelector('textarea[aria-label=\"Describe the work…\"]')")

        size = 5 * 1024 * 1024
        driver.execute(PASTE, size)
        shown = driver.wait_for("return document.body.innerText.includes('Uploading pasted-image.png (5.0 MB)')") \
            if not requests(record, "/v1/artifactStore") else True
        driver.screenshot(os.path.join(shots, "e2e-home-uploading.png"))
        stored = wait_until(lambda: requests(record, "/v1/artifactStore"), 90)
        upload = stored[-1] if stored else {}
        value = upload.get("source", {}).get("value", "")
        checks.check("a 5 MB pasted image reaches the stand-in whole, unbound to a room",
                     upload.get("name") == "pasted-image.png" and upload.get("chat_id") == ""
                     and upload.get("source", {}).get("kind") == "bytes" and len(value) == (size + 2) // 3 * 4,
                     {k: (v if k != "source" else {"kind": v.get("kind"), "length": len(v.get("value", ""))}) for k, v in upload.items()})
        checks.check("the upload shows its progress while it runs", bool(shown), driver.execute("return document.body.innerText")[:300])
        settled = driver.wait_for("return !document.body.innerText.includes('Uploading pasted-image.png')")
        checks.check("the composer settles without an error", settled and not driver.execute("return document.querySelector('[role=alert]')?.innerText || ''"),
                     driver.execute("return document.body.innerText")[:400])

        # The detected-agents notice may come up late: put it off, it would take the drop.
        for _ in range(20):
            later = driver.element(NOT_NOW)
            if later:
                driver.click(later)
            time.sleep(0.25)
        before = len(requests(record, "/v1/artifactStore"))
        drag = drop_on(driver, "Describe the work…", dropped)
        after = wait_until(lambda: requests(record, "/v1/artifactStore")[before:])
        driver.screenshot(os.path.join(shots, "e2e-home-dropped.png"))
        body = after[-1] if after else {}
        alert = driver.execute(ALERT)
        checks.check("a file dropped from another application is stored by its path",
                     drag.returncode == 0 and body.get("source") == {"kind": "path", "value": os.path.realpath(dropped)}
                     and body.get("name") == "release notes.md" and not alert,
                     [drag.returncode, drag.stderr[-300:], body, alert])

        # The stand-in answers that some of the room's participants are elsewhere.
        driver.execute("[...document.querySelectorAll('nav button.nav-item')]"
                       ".find((e) => e.textContent.trim().startsWith('Rooms'))?.click()")
        opened = wait_until(lambda: driver.execute(OPEN_ROOM, "Desktop launch"))
        wait_until(lambda: driver.execute("return !!document.querySelector('button[title^=\"Attachments are stored\"]')"))
        before = len(requests(record, "/v1/artifactStore"))
        drag = drop_on(driver, "Message", dropped)
        said = "release notes.md was not attached: Attachments are stored on this computer"
        refused = wait_until(lambda: said in driver.execute(ALERT))
        driver.screenshot(os.path.join(shots, "e2e-room-drop-refused.png"))
        checks.check("a file dropped on a room's composer while the gate is shut is refused, named, with why",
                     opened and drag.returncode == 0 and refused and len(requests(record, "/v1/artifactStore")) == before,
                     [opened, drag.returncode, drag.stderr[-300:], driver.execute(ALERT), driver.execute("return document.body.innerText")[-300:]])
        dismiss = driver.element("return document.querySelector('[role=alert] button[aria-label=Dismiss]')")
        if dismiss:
            driver.click(dismiss)
        checks.check("the refusal goes once dismissed", bool(dismiss) and wait_until(lambda: not driver.execute(ALERT)),
                     driver.execute(ALERT))

        made_up = run.path("driver.log")
        refused = invoke(driver, "artifact_store", {"upload": {
            "profile": "", "chat_id": "", "name": "x", "mime": "", "source": {"kind": "path", "value": made_up},
            "thumb_b64": None, "created_by": ""}})
        checks.check("a path a page script makes up is still refused",
                     refused[0] == "rejected"
                     and "driver.log can't be attached: it wasn't chosen in the file dialog." in json.dumps(refused[1]),
                     refused)

        # The room's Files panel lists files the store does not hold: opening or revealing one says why by its
        # name, in words a user can act on. No file has reached the store yet, so it has no folder.
        side = wait_until(lambda: driver.element(
            "return document.querySelector('.room-head button[title=\"Show participants\"]')"))
        if side and not driver.execute(FILES_SHOWN):
            driver.click(side)
        # The panel has read the room's files (none) before the daemon announces them: a read answered later
        # would put the empty list back over them.
        wait_until(lambda: "No files yet" in driver.execute(FILES_SHOWN))
        store = run.path("cfg", "artifacts")
        listed = [stored_file("a-shot", "screenshot.png", "image/png", store),
                  stored_file("a-notes", "notes.md", "text/markdown", store)]
        pushed = post(run.sock, "/v1/stub/event", {"peer": "work/orvo-desktop", "kind": {
            "kind": "room_artifacts", "chat_id": "c-launch", "artifacts": listed}}) == 200
        share_again = " Drop the file in the composer to share it again."
        said = files_panel_says(driver, OPEN_FILE, "screenshot.png")
        checks.check("opening a listed file before the store has a folder says so and what to do",
                     pushed and said == "Could not open screenshot.png: the folder that keeps shared files is missing "
                     "from this computer." + share_again, [pushed, said])
        os.makedirs(os.path.join(store, "0a1b"))
        said = files_panel_says(driver, OPEN_FILE, "notes.md")
        checks.check("opening a listed file the store no longer holds says so and what to do",
                     said == "Could not open notes.md: it is no longer stored on this computer." + share_again, said)
        said = files_panel_says(driver, REVEAL_FILE, "notes.md")
        checks.check("revealing it in the file manager says the same",
                     said == "Could not show notes.md in the file manager: it is no longer stored on this computer."
                     + share_again, said)
    return checks.failed


def stored_file(id, name, mime, store):
    """An artifact record of the room as the daemon lists it, its file at its place in the store."""
    return {"id": id, "profile": "", "chat_id": "c-launch", "name": name, "mime": mime, "bytes": 3,
            "sha256": "0a1b", "path": os.path.join(store, "0a1b", name), "has_thumb": False, "created_by": "",
            "created_at": 1797584400}


FILES_SHOWN = "return document.querySelector('section[aria-label=Files]')?.innerText || ''"
FILES_ALERT = "return document.querySelector('section[aria-label=Files] [role=alert]')?.innerText || ''"
OPEN_FILE = "return document.querySelector(`section[aria-label=Files] button[aria-label=\"Open ${arguments[0]}\"]`)"
REVEAL_FILE = """
const menu = document.querySelector(`section[aria-label=Files] button[aria-label="Actions for ${arguments[0]}"]`);
if (menu && menu.getAttribute('aria-expanded') !== 'true') menu.click();
return [...document.querySelectorAll('section[aria-label=Files] [role=menuitem]')]
  .find((b) => b.textContent.trim() === `Reveal ${arguments[0]} in file manager`) || null;
"""


def files_panel_says(driver, control, name):
    """Clicks the Files panel's control for the named file; the alert the panel then shows in place of the last."""
    before = driver.execute(FILES_ALERT)
    target = wait_until(lambda: driver.element(control, name))
    if not target:
        return None
    driver.click(target)
    return wait_until(lambda: (lambda said: said != before and said)(driver.execute(FILES_ALERT)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_attachments.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
