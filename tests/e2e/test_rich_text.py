"""Rich text in the real window: wide tables, diagrams and formulas that do not
draw, hostile diagrams and formulas, Inbox previews and Home's recent rooms.

    python3 tests/e2e/test_rich_text.py BUILD_BIN_DIR

One desktop start over the stand-in daemon serving tests/support/zeld-stub/world.json
with a room of rich messages and many agent rooms added. Saves screenshots of the
screens it checks under BUILD_BIN_DIR/../screenshots/rich-*.png, at 900 and 1100
pixels in both themes. Every check prints one line; the exit code is the number of
failed checks.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import tool  # noqa: E402
from window_run import WORLD, Checks, WindowRun, screenshots_folder  # noqa: E402
from test_screens import HOSTILE_BOUND_MS, Scenario, message, post  # noqa: E402

ROOM = "c-rich"
EXTRA_ROOMS = 40
TABLE = ("| " + " | ".join(f"Column {i}" for i in range(1, 13)) + " |\n"
         + "|" + "---|" * 12 + "\n"
         + ("| " + " | ".join("value" for _ in range(12)) + " |\n") * 3)
BROKEN_DIAGRAM = "```mermaid\nflowchart LR\n  build --> sign\n  sign -->> publish &&& ?\n```"
BROKEN_FORMULA = "$$\n\\frac{1}{\n$$"
MESSAGES = [("m-table", "The release matrix:\n\n" + TABLE),
            ("m-bad-diagram", "The pipeline:\n\n" + BROKEN_DIAGRAM),
            ("m-bad-formula", "The budget:\n\n" + BROKEN_FORMULA)]
MENTION = "@[[u-ada]] **Ship** the `v4.2` build, see [the notes](https://orvo.example/notes)"
# Hostile sources, most kept under the size the page accepts, so that the
# libraries' own limits and the drawing itself are what is timed.
HOSTILE = [
    ("m-many-nodes", "```mermaid\nflowchart TD\n" + "".join(f"n{i}[N {i}] --> n{i + 1}\n" for i in range(1500)) + "```"),
    ("m-lone-nodes", "```mermaid\nflowchart TD\n" + "".join(f"n{i}\n" for i in range(4000)) + "```"),
    ("m-deep-nesting", "```mermaid\nflowchart TD\n" + "".join(f"subgraph s{i}\n" for i in range(300)) + "a --> b\n"
     + "end\n" * 300 + "```"),
    ("m-huge-label", "```mermaid\nflowchart TD\n  a[" + "label " * 8000 + "] --> b\n```"),
    ("m-deep-frac", "$$\n" + "\\frac{1}{" * 190 + "x" + "}" * 190 + "\n$$"),
    ("m-deeper-frac", "$$\n" + "\\frac{1}{" * 400 + "x" + "}" * 400 + "\n$$"),
    ("m-huge-def", "$$\n\\def\\a{xxxxxxxxxx}\\def\\b{\\a\\a\\a\\a\\a\\a\\a\\a\\a\\a}\\def\\c{\\b\\b\\b\\b\\b\\b\\b\\b\\b\\b}"
     "\\def\\d{\\c\\c\\c\\c\\c\\c\\c\\c\\c\\c}\\def\\e{\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d}\\e\\e\\e\\e\n$$"),
]

# Each cell of the message's table on one line, and the table scrolling sideways inside the message.
TABLE_SHAPE = """
const m = document.querySelector('[data-message="m-table"]');
if (!m || !m.querySelector('table')) return null;
const lines = (cell) => {
  const r = document.createRange(); r.selectNodeContents(cell);
  return new Set([...r.getClientRects()].filter((b) => b.width > 0).map((b) => Math.round(b.top))).size;
};
const wrap = m.querySelector('.md-table');
const list = document.querySelector('.vlist').getBoundingClientRect();
return {broken: [...m.querySelectorAll('th, td')].filter((c) => lines(c) > 1).map((c) => c.textContent),
        scrolls: wrap.scrollWidth > wrap.clientWidth, inside: m.getBoundingClientRect().right <= list.right + 1};
"""

# The largest gap between two timer turns of the page while one message is
# expanded and its diagram or formula drawn (or refused).
TIMED_DRAW = """
const [mid, limit, done] = arguments;
const row = () => document.querySelector(`[data-message="${mid}"]`);
const settled = () => !!row()?.querySelector('.diagram.mermaid svg, .diagram-error, .formula .katex, .formula-error');
const more = [...(row()?.querySelectorAll('button') || [])].find((b) => b.textContent.startsWith('Show all'));
if (more) more.click();
const began = performance.now();
let last = began, worst = 0;
// The reader keeps the message's drawing in view (scrolling only when it has left it).
const inView = () => {
  const wait = row()?.querySelector('.diagram.loading');
  if (!wait) return;
  const r = wait.getBoundingClientRect(), l = document.querySelector('.vlist').getBoundingClientRect();
  if (r.bottom < l.top || r.top > l.bottom) wait.scrollIntoView({block: 'center'});
};
const tick = () => {
  inView();
  const now = performance.now();
  worst = Math.max(worst, now - last);
  last = now;
  if (settled() || now - began > limit)
    return done({worst: Math.round(worst), settled: settled(), took: Math.round(now - began),
                 shown: (row()?.innerText || '').slice(0, 120)});
  setTimeout(tick, 10);
};
setTimeout(tick, 10);
"""


def rich_world(path):
    """The stand-in's world with a room of rich messages and many more rooms for the agents."""
    with open(WORLD) as f:
        world = json.load(f)
    people = [{"id": "u-ada", "handle": "ada", "name": "Ada Lovelace", "kind": "user", "role": "owner", "status": "active"},
              {"id": "ag-zeld", "handle": "ada/codex-daemon", "name": "Codex (daemon)", "kind": "agent",
               "role": "member", "status": "active"}]
    world["rooms"].append({"profile": "work", "participants": people,
                           "chat": {"id": ROOM, "title": "Rich text", "task_id": "", "updated_at": "2026-12-17T09:30:00Z",
                                    "last_message_at": "2026-12-17T09:30:00Z"},
                           "messages": [message(mid, ROOM, "ag-zeld", "Codex (daemon)", text) for mid, text in MESSAGES]})
    for i in range(EXTRA_ROOMS):
        world["rooms"].append({"profile": "work", "participants": people, "messages": [],
                               "chat": {"id": f"c-old-{i}", "title": f"Older room {i}", "task_id": "",
                                        "updated_at": f"2026-11-{1 + i % 28:02d}T08:00:00Z", "last_message_at": None}})
    with open(path, "w") as f:
        json.dump(world, f)


def inbox_snapshot():
    mention = message("m-md-mention", ROOM, "u-grace", "Grace Hopper", MENTION, "user")
    snapshot = {"account_instance": "acct-1", "account_generation": 1, "mentions": [], "accepted_question_replies": [],
                "accepted_question_replies_revision": 0, "read_ids": [], "done_ids": [],
                "attention_overflow_count": 0, "attention_truncated_count": 0,
                "direct_mentions": [{"message": mention, "mutation_sequence": 3}],
                "pending_permissions": [], "open_questions_by_task": {},
                "recovery": {"state": "idle", "detail": "", "completed_rooms": 0, "total_rooms": 0}}
    return {"peer": "human/work", "kind": {"kind": "inbox_snapshot", "profile": "work", "snapshot": snapshot}}


class RichText(Scenario):
    shot_prefix = "rich-"

    def room(self):
        c = self.checks
        self.section("Rooms")
        opened = self.click_text("button.room-open .truncate", "Rich text")
        c.check("the room of rich messages opens", opened and self.shows("The release matrix:"), self.body()[:400])
        for width in (900, 1100):
            self.driver.set_window_size(width, 800)
            self.driver.execute("document.querySelector('[data-message=\"m-table\"]')?.scrollIntoView({block: 'center'})")
            shape = self.wait(TABLE_SHAPE)
            c.check(f"at {width} px a wide table keeps each cell on one line and scrolls sideways inside its message",
                    bool(shape) and not shape["broken"] and shape["scrolls"] and shape["inside"], shape)

        for mid, what, parser, source in (("m-bad-diagram", "diagram", "Parse error", "sign -->> publish"),
                                          ("m-bad-formula", "formula", "KaTeX", "\\frac{1}{")):
            self.driver.execute(f"document.querySelector('[data-message=\"{mid}\"]')?.scrollIntoView({{block: 'center'}})")
            row = f"document.querySelector('[data-message=\"{mid}\"]')"
            shown = self.wait(f"return {row}?.querySelector('.diagram-error')?.innerText || ''")
            found = self.driver.execute(f"""
const e = {row}?.querySelector('.diagram-error');
const d = e?.querySelector('details');
return e && {{text: e.innerText, source: e.querySelector('pre code')?.textContent || '',
              details: d ? [d.open, d.textContent] : null}};""")
            c.check(f"a {what} that does not parse says so in a sentence and shows its source as code",
                    bool(found) and found["text"].startswith(f"This {what} could not be drawn") and source in found["source"],
                    [shown, found])
            c.check(f"the {what} parser's message is only under a closed Details",
                    bool(found) and parser not in found["text"] and found["details"] is not None
                    and not found["details"][0] and parser in found["details"][1], found)
        self.driver.execute("document.querySelector('[data-message=\"m-bad-diagram\"]')?.scrollIntoView({block: 'center'})")
        self.shots_at_widths("room", height=800)
        self.audit("a room of rich replies")

        # Hostile diagrams and formulas leave the page answering, as hostile text does.
        for i, (mid, content) in enumerate(HOSTILE):
            # Each arrives after the others, so that it is the newest row, at the list's end.
            pushed = message(mid, ROOM, "ag-zeld", "Codex (daemon)", content)
            pushed["inserted_at"] = pushed["updated_at"] = f"2026-12-17T10:{i:02d}:00Z"
            post(self.sock, "/v1/stub/event", {"peer": "work/zeld", "kind": {"kind": "room_message", "chat_id": ROOM, "message": pushed}})
            # The list follows new rows while the reader is at its end.
            shown = self.wait("const l = document.querySelector('.vlist'); l.scrollTop = l.scrollHeight;"
                              f"return !!document.querySelector('[data-message=\"{mid}\"]')")
            self.driver.execute(f"document.querySelector('[data-message=\"{mid}\"]')?.scrollIntoView({{block: 'end'}})")
            timed = self.driver.execute_async(TIMED_DRAW, mid, 20000) if shown else "the message did not show"
            c.check(f"the hostile {mid} is drawn or refused with the page answering within {HOSTILE_BOUND_MS} ms",
                    isinstance(timed, dict) and timed["settled"] and timed["worst"] < HOSTILE_BOUND_MS, timed)
            # An opened message stays open: its Collapse is at its end, scrolled to as a reader would. A
            # message with nothing folded away has none.
            buttons = f"[data-message=\"{mid}\"] button"
            if self.by_text(buttons, "Collapse"):
                self.driver.execute("[...document.querySelectorAll(`[data-message=\"${arguments[0]}\"] button`)]"
                                    ".find((b) => b.textContent.trim() === 'Collapse')?.scrollIntoView({block: 'center'})", mid)
                self.click_text(buttons, "Collapse")
        alive = self.driver.execute("return document.querySelectorAll('[data-message]').length")
        c.check("the page still answers after the hostile diagrams and formulas", alive > 0, alive)

    def inbox(self):
        c = self.checks
        post(self.sock, "/v1/stub/event", inbox_snapshot())
        self.section("Inbox")
        row = "document.querySelector('[data-item=\"m-md-mention\"] .row-sub')"
        preview = self.wait(f"const t = {row}?.textContent || ''; return t.includes('Ship') && t")
        shown = self.driver.execute(f"return {row}?.textContent || null")
        c.check("a mention's Inbox preview is its text as plain text, the mention token gone",
                shown == "**Ship** the `v4.2` build, see [the notes](https://orvo.example/notes)", [preview, shown])
        self.shots_at_widths("inbox", height=800)
        self.audit("the Inbox of rich previews")

    def home(self):
        c = self.checks
        self.section("Home")
        listed = self.wait("return document.querySelectorAll('[data-testid=room-list] li').length")
        more = self.by_text("section[aria-labelledby=recent-title] button", "All rooms")
        c.check("Home lists at most 8 recent rooms and offers all rooms",
                bool(listed) and listed <= 8 and more is not None, [listed, self.body()[-600:]])
        self.driver.execute("document.getElementById('recent-title')?.scrollIntoView({block: 'start'})")
        self.shots_at_widths("home", height=800)
        self.audit("Home")
        if more:
            self.driver.click(more)
            c.check("All rooms opens the Rooms section",
                    bool(self.wait("return !!document.querySelector('nav.room-list')")), self.body()[:400])


def main(bin_dir):
    tool("WebKitWebDriver")
    checks = Checks()
    shots = screenshots_folder(bin_dir)
    with WindowRun(bin_dir, "zel-e2e-rich-") as run:
        world_file = run.path("world.json")
        rich_world(world_file)
        run.serve(world_file, record=True)
        driver = run.open_window(window_size=(1100, 800))
        scenario = RichText(driver, checks, run.sock, run.record, shots)
        scenario.shows("Desktop launch")
        checks.run((scenario.inbox, scenario.home, scenario.room))
    return checks.failed


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_rich_text.py BUILD_BIN_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
