"""axe-core over the page as it stands, in the light and the dark theme.

    audit(driver, checks, "home")   # one check per theme: no serious or critical finding

The page's content security policy refuses a script element, so the library's own source
goes in as the body of a WebDriver script, which defines window.axe for the page. With a
modal dialog open only the dialog is audited: what lies behind it cannot be reached. Every
finding, of any impact, prints one line "axe STATE THEME RULE IMPACT NODES" so that runs
can be counted per rule.
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
AXE = os.path.join(ROOT, "apps", "desktop", "frontend", "node_modules", "axe-core", "axe.min.js")
BLOCKING = ("serious", "critical")

# The rule on top of axe's defaults: a name must contain the visible label (WCAG 2.5.3).
RUN = """
const done = arguments[arguments.length - 1];
// Something that fades in while axe reads it (a notice that came meanwhile) has colours halfway:
// for the audit the page moves as for a user who asks for reduced motion, and what moves ends now.
const still = new CSSStyleSheet();
still.replaceSync('*, *::before, *::after { animation-duration: 0s !important; animation-delay: 0s !important;'
  + ' transition-duration: 0s !important; transition-delay: 0s !important; }');
document.adoptedStyleSheets = [...document.adoptedStyleSheets, still];
for (const a of document.getAnimations()) if (a.effect && a.effect.getComputedTiming().endTime !== Infinity) a.finish();
const moving = () => (document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== still));
const modal = [...document.querySelectorAll('[role=dialog][aria-modal=true], [role=alertdialog][aria-modal=true]')].pop();
const within = arguments[0] ? document.querySelector(arguments[0]) : null;
axe.run(modal || within || document, {rules: {'label-content-name-mismatch': {enabled: true}}, resultTypes: ['violations']})
  .then((r) => { moving(); done(r.violations.map((v) => ({rule: v.id, impact: v.impact,
        nodes: v.nodes.map((n) => n.target.join(' ') + ': ' + (n.failureSummary || '').split('\\n').slice(1, 2).join(''))}))); },
        (e) => { moving(); done([{rule: 'axe-failed', impact: 'critical', nodes: [String(e)]}]); });
"""
THEME = """
const root = document.documentElement, [dark, scheme] = arguments;
const was = [root.classList.contains('dark'), root.style.colorScheme];
root.classList.toggle('dark', dark);
root.style.colorScheme = scheme;
// Colours ease between themes: end every easing now, or axe reads colours halfway.
getComputedStyle(root).color;
for (const a of document.getAnimations()) if (a instanceof CSSTransition) a.finish();
return was;
"""

_source = None


def _load(driver):
    global _source
    if not driver.execute("return typeof window.axe === 'object'"):
        if _source is None:
            with open(AXE) as f:
                _source = f.read()
        driver.execute(_source)


def findings(driver, within=None):
    """The page's axe violations as [{rule, impact, nodes}], within the element the selector names when given."""
    _load(driver)
    return driver.execute_async(RUN, within)


def audit(driver, checks, state, within=None, prepare=None):
    """Audits the page (or the part `within` names) in both themes, then gives the page its own theme back.
    `prepare`, when given, brings a passing state about before each theme's audit."""
    _load(driver)
    for theme in ("light", "dark"):
        was = driver.execute(THEME, theme == "dark", theme)
        if prepare:
            prepare()
        try:
            found = findings(driver, within)
        finally:
            driver.execute(THEME, *was)
        for f in found:
            print(f"axe {state} {theme} {f['rule']} {f['impact']} {len(f['nodes'])}", flush=True)
        blocking = [f for f in found if f["impact"] in BLOCKING]
        checks.check(f"axe finds nothing serious on {state} ({theme})", not blocking,
                     "".join(f"\n  {f['rule']}: {node}" for f in blocking for node in f["nodes"]))
