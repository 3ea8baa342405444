"""The frame's title strip beside an update notice, and an archived task that comes back, driven by WebKitWebDriver.

    python3 tests/e2e/test_frame_and_work.py BUILD_BIN_DIR

Over the stand-in daemon's world:
  - the update notice in the title strip keeps clear of the centred "Zel" at 900, 1100 and
    1400 pixels, in both themes (screenshots beside the other window tests');
  - a task archived on the Work tab of "Desktop launch" stays hidden until its agent
    reports a change to it, then shows on the board again, live;
  - Create on the new-agent form, pressed at the foot of the form, takes the user to the
    first field that needs them, in sight, with the keyboard on it.
Starts Xvfb when there is no display. Every check prints one line; the exit code is the
number of failed checks.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import Page, open_rooms_screen  # noqa: E402
from test_screens import post  # noqa: E402
from webdriver import tool  # noqa: E402
from waits import holds_for  # noqa: E402
from window_run import WORLD, Checks, WindowRun, screenshots_folder, wait_until  # noqa: E402

# The centred title and the update notice beside it, as boxes.
TITLE_AND_NOTICE = """
const box = (e) => e && e.getBoundingClientRect();
const title = box(document.querySelector('.title-strip .title'));
const notice = box(document.querySelector('.banner.update-notice'));
return title && notice && {titleRight: title.right, noticeLeft: notice.left, noticeTop: notice.top,
                           noticeBottom: notice.bottom, width: window.innerWidth};
"""
# The Work tab's cards by subject, among those on screen.
CARD_SUBJECTS = """
return [...document.querySelectorAll('.work-tab li.work-card')].filter((e) => e.getClientRects().length)
  .map((e) => e.querySelector('strong')?.textContent.trim());
"""
# Where the focus is and whether it is in sight.
FOCUSED = """
const e = document.activeElement, r = e && e.getBoundingClientRect();
return e && {tag: e.tagName, label: e.closest('label')?.firstChild?.textContent?.trim() ?? '',
             top: r.top, bottom: r.bottom, height: window.innerHeight};
"""
# Where Create stands in the new-agent form, and how tall the form is.
CREATE_PLACE = """
const f = document.querySelector('form.screen.agent-form'), b = f && f.querySelector('button[type=submit]');
return b ? `${b.getBoundingClientRect().top + f.scrollTop},${f.scrollHeight}` : null;
"""
# Create brought into sight, and the point of the screen at its middle.
CREATE_AT = """
const b = document.querySelector('form.screen.agent-form button[type=submit]');
if (!b) return null;
b.scrollIntoView({block: 'center'});
const r = b.getBoundingClientRect();
return [Math.round(window.screenX + r.left + r.width / 2), Math.round(window.screenY + r.top + r.height / 2)];
"""
# Records the clicks and moves of focus from here on, to say what became of a press that missed.
FOCUS_TRAIL = """
window.focusTrail = [];
const name = (e) => e && e.tagName ? `${e.tagName} ${(e.textContent || e.value || '').trim().slice(0, 24)}` : String(e);
for (const kind of ['click', 'focusin', 'focusout', 'submit'])
  document.addEventListener(kind, (e) => window.focusTrail.push(`${kind} ${name(e.target)}`), true);
"""
ITEM = {"id": "t-3", "subject": "Write release notes", "status": "pending", "origin_chat_id": "c-launch"}


def work_items(updated_at):
    """The world's agent reporting its list in "Desktop launch", its release-notes task last changed at `updated_at`."""
    return {"peer": "work/orvo-desktop", "kind": {"kind": "work_items", "room": "c-launch", "items": [
        {"id": "t-2", "subject": "Wire the update check", "status": "in_progress", "origin_chat_id": "c-launch"},
        dict(ITEM, updated_at=updated_at)]}}


class Scenario(Page):
    def title_strip(self):
        """The update notice shows in the title strip at start-up; "Zel" stays clear of it at every width."""
        c = self.checks
        shown = self.wait("return !!document.querySelector('.banner.update-notice')")
        c.check("the update notice shows in the title strip", shown)
        def clear(boxes):
            return boxes and boxes["noticeLeft"] - boxes["titleRight"] >= 12
        def within(boxes):
            return boxes and boxes["noticeTop"] >= 0 and boxes["noticeBottom"] <= 32
        for width in (900, 1100, 1400):
            self.resize(width)
            # Once the strip has laid itself out for the width.
            boxes = wait_until(lambda: (b := self.driver.execute(TITLE_AND_NOTICE)) and clear(b) and within(b) and b) \
                or self.driver.execute(TITLE_AND_NOTICE)
            c.check(f"at {width} pixels the notice ends at least 12 pixels short of the centred Zel", clear(boxes), boxes)
            c.check(f"at {width} pixels the notice stays within the 32-pixel strip", within(boxes), boxes)
            self.themed_shot(f"title-strip-{width}")
        self.resize(1100)

    def archived_task_returns(self):
        c = self.checks
        open_rooms_screen(self.driver)
        self.click_text("button.room-open .truncate", "Desktop launch")
        self.click_text(".room-head [role=tab]", "Work")
        listed = self.wait("return !!document.querySelector('button[aria-label=\"Archive task t-3\"]')")
        c.check("the Work tab lists the release-notes task with its Archive button", listed,
                self.driver.execute(CARD_SUBJECTS))
        archive = self.driver.element("return document.querySelector('button[aria-label=\"Archive task t-3\"]')")
        if archive:
            self.driver.click(archive)
        hidden = self.wait("return !document.querySelector('button[aria-label=\"Archive task t-3\"]')")
        c.check("archived, the task leaves the board", hidden, self.driver.execute(CARD_SUBJECTS))
        # The agent reports its list again without touching the task: it stays archived.
        post(self.sock, "/v1/stub/event", work_items(1))
        time.sleep(1.5)
        c.check("a report that leaves the task unchanged keeps it archived",
                "Write release notes" not in self.driver.execute(CARD_SUBJECTS), self.driver.execute(CARD_SUBJECTS))
        # Now it changes after the stamp: fresh activity brings it back.
        post(self.sock, "/v1/stub/event", work_items(int(time.time() * 1000) + 60_000))
        back = self.wait("return !!document.querySelector('button[aria-label=\"Archive task t-3\"]')")
        c.check("a change to the task after it was archived brings it back to the board, live", back,
                self.driver.execute(CARD_SUBJECTS))
        self.themed_shot("work-archived-returns-1100")

    def agent_form(self):
        c = self.checks
        self.resize(1100, 600)
        self.click_text("nav button.nav-item .nav-label", "Agents")
        self.click_text("button", "New local agent")
        # The Agents page has a form of its own (Add agent): the new-agent form is the screen's.
        shown = self.wait("return !!document.querySelector('form.screen.agent-form')")
        c.check("the new-agent form opens", shown)
        # The form fills in as the machine answers (its runtimes, the sandbox, the home folder), and Create
        # moves down each time: a click aimed at it before it stops lands on the page.
        def still():
            place = self.driver.execute(CREATE_PLACE)
            return place and holds_for(lambda: self.driver.execute(CREATE_PLACE) == place, 1.0)
        wait_until(still, what="the new-agent form to stop moving", showing=lambda: self.driver.execute(CREATE_PLACE))
        self.driver.execute(FOCUS_TRAIL)
        # A real press of the pointer, as a person clicks.
        at = self.driver.execute(CREATE_AT)
        if at:
            self.x.click(*at)
        on_name = lambda f: f and f["tag"] == "INPUT" and f["label"] == "Agent name"  # noqa: E731
        wait_until(lambda: on_name(self.driver.execute(FOCUSED)))
        focus = self.driver.execute(FOCUSED)
        c.check("Create with nothing filled in puts the keyboard on Agent name", on_name(focus),
                {"focus": focus, "pressed at": at, "since the press": self.driver.execute("return window.focusTrail")})
        c.check("and Agent name is in sight",
                on_name(focus) and focus["top"] >= 0 and focus["bottom"] <= focus["height"], focus)
        self.themed_shot("agent-form-first-invalid-1100")
        self.resize(1100)


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-frame-") as run:
        run.serve(WORLD)
        driver = run.open_window()
        scenario = Scenario(driver, checks, shots)
        scenario.sock = run.sock
        scenario.x, _ = run.desktop_window()
        checks.run((scenario.title_strip, scenario.archived_task_returns, scenario.agent_form))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_frame_and_work.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
