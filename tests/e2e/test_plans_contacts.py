"""End to end in the real window against the stand-in daemon's world: a room's plan
with its Mermaid diagram, formula and architecture diagram, and a contact request.

    python3 tests/e2e/test_plans_contacts.py BUILD_BIN_DIR

The desktop starts its own stand-in daemon, which answers from
tests/support/zeld-stub/world.json. Every check prints one line; the exit code is
the number of failed checks. Screenshots of the plan rail and of Contacts go to
BUILD_BIN_DIR/../screenshots.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import home_env, tool  # noqa: E402
from window_run import PATIENCE_S, WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from accessibility import audit  # noqa: E402
from test_frontend import text  # noqa: E402

# Clicks the first element matching the selector whose text contains the given text.
CLICK = """
const [selector, text] = arguments;
const el = [...document.querySelectorAll(selector)].find((e) => e.textContent.includes(text));
if (!el) return false;
el.click();
return true;
"""

# Types into a React-controlled input: the native setter, then an input event.
TYPE = """
const [selector, value] = arguments;
const el = document.querySelector(selector);
if (!el) return false;
const proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, value);
el.dispatchEvent(new Event('input', { bubbles: true }));
return true;
"""


def waited(driver, script, timeout=PATIENCE_S):
    try:
        return driver.wait_for(script, timeout)
    except TimeoutError:
        return False


def click(driver, selector, label, timeout=PATIENCE_S):
    return waited(driver, f"return (function() {{ {CLICK} }}).apply(null, arguments) || null"
                  .replace("arguments", f"[{selector!r}, {label!r}]"), timeout)


def main(bin_dir):
    tool("WebKitWebDriver")
    shots = screenshots_folder(bin_dir)
    checks = Checks()
    with WindowRun(bin_dir, "zel-e2e-plans-") as run:
        home = run.path("home")
        os.makedirs(home)
        env = home_env(home, ZEL_INSTALL_STATE_DIR=os.path.join(home, "install-state"), ZELD_STUB_WORLD=WORLD)
        driver = run.open_window(env=env)
        driver.execute("localStorage.setItem('zel-theme', 'light')")
        opened = click(driver, "nav button", "Rooms") and click(driver, "button", "zeld performance") and waited(
            driver, "const h = document.querySelector('.room-head'); return h && h.innerText.includes('zeld performance') || null")
        checks.check("the world's room opens from the room list", opened, text(driver))

        shown = click(driver, ".room-head button", "Show the plan & diagram")
        rail = shown and waited(driver, "return document.querySelector('.plan-rail') && "
                                         "document.querySelector('.plan-rail').innerText.includes('Launch plan') || null")
        checks.check("the plan rail opens with the room's plan", rail, text(driver))
        click(driver, ".plan-rail [role=tab]", "Plan")
        mermaid = waited(driver, "return document.querySelector('.plan-rail .diagram.mermaid svg') || null")
        checks.check("the plan's Mermaid diagram is drawn as SVG", mermaid,
                     driver.execute("return document.querySelector('.plan-rail').innerText"))
        formula = waited(driver, "return document.querySelector('.plan-rail .formula .katex') || null")
        checks.check("the plan's formula is typeset", formula,
                     driver.execute("return document.querySelector('.plan-rail').innerText"))
        # Limits and subscripts sit outside their table cells: nothing between them and the formula may clip.
        hidden = driver.execute("""
return [...document.querySelectorAll('.plan-rail .formula .katex-html .mtight')].filter((e) => {
  for (let p = e.parentElement; p && !p.classList.contains('katex'); p = p.parentElement)
    if (getComputedStyle(p).overflow !== 'visible') return true;
  return false;
}).map((e) => e.textContent)""")
        checks.check("the formula's limits and subscripts show", formula and hidden == [], hidden)
        no_script = driver.execute("return document.querySelectorAll('.plan-rail svg script, .plan-rail foreignObject').length")
        checks.check("the drawn diagram holds no script or HTML labels", no_script == 0, no_script)
        driver.screenshot(os.path.join(shots, "e2e-plan-light.png"))
        audit(driver, checks, "the plan rail's plan")

        click(driver, ".plan-rail [role=tab]", "Diagram")
        graph = waited(driver, "return document.querySelector('.plan-rail .arch-graph canvas') || null")
        layers = waited(driver, "const t = document.querySelector('.plan-rail').innerText;"
                                "return t.includes('Update check') && t.includes('Active now') || null")
        checks.check("the architecture diagram is drawn with its node states", graph and layers,
                     driver.execute("return document.querySelector('.plan-rail').innerText"))
        picked = click(driver, ".plan-rail .node-btn", "Update check")
        filtered = picked and waited(driver, "return document.body.innerText.includes('node: updater') || null")
        checks.check("picking a node filters the Work tab to it", filtered, text(driver))
        audit(driver, checks, "the plan rail's diagram")
        driver.execute("localStorage.setItem('zel-theme', 'dark'); document.documentElement.classList.add('dark')")
        click(driver, ".plan-rail [role=tab]", "Plan")
        waited(driver, "return document.querySelector('.plan-rail .diagram.mermaid svg') || null")
        driver.screenshot(os.path.join(shots, "e2e-plan-dark.png"))
        driver.execute("document.documentElement.classList.remove('dark')")

        contacts = click(driver, "nav button", "Contacts") and waited(
            driver, "return document.body.textContent.includes('Connections (2)') || null")
        checks.check("Contacts shows the world's requests and connections", contacts, text(driver))
        audit(driver, checks, "Contacts")
        typed = waited(driver, "return (function() {" + TYPE + "}).apply(null, ['input[aria-label=Handle]', 'linus']) || null")
        sent = typed and click(driver, "button", "Send request") and waited(
            driver, "return document.body.innerText.includes('Request sent to Linus Torvalds.') || null")
        checks.check("a contact request is sent and acknowledged", sent, text(driver))
        driver.screenshot(os.path.join(shots, "e2e-contacts-light.png"))
        audit(driver, checks, "Contacts after a request")

        sonar = click(driver, "nav button", "Sonar") and waited(
            driver, "return document.body.innerText.includes('Grace Hopper') && "
                    "document.querySelector('button[aria-label=\"Open Grace Hopper\"]') || null")
        checks.check("Sonar lists the people found on the network", sonar, text(driver))
        audit(driver, checks, "Sonar")
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_plans_contacts.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
