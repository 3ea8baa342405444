"""What a window test does with the page: wait for it, read it, click by text as a person would,
call the core through it, and take screenshots at the widths and in the themes the window is
checked in."""

import os

from accessibility import THEME, audit
from waits import PATIENCE_S, holds_for, wait_until
from webdriver import ENTER, WebDriverError

# The first element whose trimmed text is exactly the given text, among the selector's matches.
BY_TEXT = """
const [selector, wanted] = arguments;
return [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === wanted) || null;
"""
BODY_HAS = "return document.body.innerText.includes(arguments[0])"
# Nothing on the page eases or moves but what runs for ever (a spinner).
STILL = ("return document.getAnimations().every((a) => a.playState !== 'running'"
         " || a.effect?.getComputedTiming().endTime === Infinity)")
# The button of that text within the selector's element is there and live: enabled, and, for a decision
# control, settled where it stands (it is held, aria-disabled, while it waits).
LIVE_BUTTON = """
const [selector, label] = arguments;
const b = [...document.querySelectorAll(selector + ' button')].find((e) => e.textContent.trim() === label);
return !!b && !b.disabled && b.getAttribute('aria-disabled') !== 'true';
"""
# A command called through the page's bridge to the core, answered as ['resolved', value] or ['rejected', error].
INVOKE = """
const [cmd, args] = arguments;
const done = arguments[arguments.length - 1];
window.__ZEL__.invoke(cmd, args).then((v) => done(['resolved', v]), (e) => done(['rejected', e]));
"""


def replaced(failure):
    """Whether the driver failed on an element the page has since drawn again."""
    return str(failure).startswith("stale element reference")


class Page:
    """The page of one window; screenshots go to the shots folder named shot_prefix + name + .png."""

    shot_prefix = ""

    def __init__(self, driver, checks, shots):
        self.driver, self.checks, self.shots = driver, checks, shots

    def wait(self, script, timeout=PATIENCE_S, *args):
        """The script's first truthy answer within the timeout; else False, once a line has said what the script
        waited for and what the page showed."""
        try:
            return self.driver.wait_for(script, timeout, *args)
        except TimeoutError as failure:
            print(f"  {failure}", flush=True)
            return False

    def holds(self, script, seconds, *args):
        """True when the script answers truthy at every ask for the whole while (what must not change)."""
        return holds_for(lambda: self.driver.execute(script, *args), seconds)

    def shows(self, text, timeout=PATIENCE_S):
        return bool(self.wait(BODY_HAS, timeout, text))

    def absent(self, text, seconds):
        """True when the text is nowhere on the page for the whole while."""
        return self.holds("return !document.body.innerText.includes(arguments[0])", seconds, text)

    def body(self):
        return self.driver.execute("return document.body.innerText")

    def live(self, selector, label):
        """Waits until the button of that text within the selector's element is there and live."""
        return bool(self.wait(LIVE_BUTTON, PATIENCE_S, selector, label))

    def by_text(self, selector, text):
        """The first element the selector matches whose trimmed text is exactly text, or None."""
        # Replaced as it was found (a list drawn again for a live event): found again.
        for _ in range(5):
            try:
                return self.driver.element(BY_TEXT, selector, text)
            except WebDriverError as failure:
                if not replaced(failure):
                    raise
        return None

    def click_text(self, selector, text, timeout=PATIENCE_S):
        """Clicks the element by_text finds, once it is there; False when it never is."""
        def clicked():
            element = self.by_text(selector, text)
            if not element:
                return False
            try:
                self.driver.click(element)
                return True
            except WebDriverError as failure:
                # Replaced between finding and clicking (a button whose name changed): found again.
                if not replaced(failure):
                    raise
                return False
        return bool(wait_until(clicked, timeout, what=f"{selector} {text!r}", showing=self.driver.page_text))

    def section(self, label):
        """Goes to a section by its label in the side bar, once a start-up notice (the detected coding agents)
        that may cover the window is put off."""
        if self.by_text("[role=dialog] button", "Not now") and self.click_text("[role=dialog] button", "Not now", 5):
            self.wait("return !document.querySelector('[role=dialog]')")
        return self.click_text("nav button.nav-item .nav-label", label)

    def send(self, text):
        """Sends the text from the open room's composer as a person would, naming the room's agent, Claude:
        a message names whom it is for."""
        box = self.driver.element("return document.querySelector('textarea[aria-label=Message]')")
        self.driver.type(box, "@Claude")
        self.wait("return !!document.querySelector('[aria-label=\"Mention a participant\"] [role=option]')")
        self.driver.type(box, ENTER)
        self.driver.type(box, text + ENTER)

    def resize(self, width, height=720):
        """Drags the window to the size; True once the page is that wide."""
        self.driver.set_window_size(width, height)
        return self.wait("return window.innerWidth === arguments[0]", PATIENCE_S, width)

    def audit(self, state, within=None, prepare=None):
        """axe-core over the page as it stands (or the part the selector `within` names), light and dark: one
        check each; `prepare` brings a passing state about before each."""
        audit(self.driver, self.checks, state, within, prepare)

    def shot(self, name):
        """A screenshot of the window at rest: once what eases or moves for a while (not a spinner) has ended."""
        self.wait(STILL)
        self.driver.screenshot(os.path.join(self.shots, f"{self.shot_prefix}{name}.png"))

    def themed_shot(self, name):
        """Screenshots name-light and name-dark, then hands the theme back to the page."""
        for theme in ("light", "dark"):
            # Its colours' easing ended at once: the shot is of the theme, not of a moment halfway.
            self.driver.execute(THEME, theme == "dark", theme)
            self.shot(f"{name}-{theme}")
        self.driver.execute(THEME, False, "")

    def shots_at_widths(self, name, height=720):
        """Screenshots name-900-* and name-1100-* in both themes, and leaves the window 1100 pixels wide."""
        for width in (900, 1100):
            self.resize(width, height)
            self.themed_shot(f"{name}-{width}")
        self.driver.set_window_size(1100, height)


def open_rooms_screen(driver):
    """Once the world's rooms are in, puts off a start-up notice that may cover the window and goes to Rooms."""
    driver.wait_for("return document.body.innerText.includes('Desktop launch')")
    driver.execute("[...document.querySelectorAll('[role=dialog] button')]"
                   ".find((b) => b.textContent.trim() === 'Not now')?.click()")
    driver.wait_for("const b = [...document.querySelectorAll('nav button.nav-item')]"
                    ".find((e) => e.textContent.trim().startsWith('Rooms')); b && b.click(); return !!b")
