"""How a window test reads a room's message list as a person does: a screen at a time, each screen read once
the list has drawn the rows for where it is scrolled to, and at its end "Load older messages" (or "Load
newer messages") until the button is gone.

    read = driver.execute_async(READ, "back", [], timeout_s=READ_S)
    # {ids: every message passed, in list order, each once; texts: {id: text} of those asked for}
    # or, besides, {error, ...} saying what the list did instead

The list says which scroll position its drawn rows are for (`data-drawn-top` on `.vlist`, absent while a
draw is to come). A read waits for that, with a deadline a busy machine meets, so a slow frame is waited
out; rows drawn for the present position that hold nothing read before are the list losing the reader's
place, and the error gives the scroll position and the rows before and after.
"""

from waits import PATIENCE_S

# Seconds a whole read may take: thousands of screens on a loaded machine.
READ_S = 900

# The list has drawn every row its view needs where it is scrolled to (a script for Page.wait).
DRAWN_HERE = "const l = document.querySelector('.vlist'); return !!l && l.dataset.drawnTop === String(l.scrollTop)"

# The open room is read as it stands: it says neither that it is offline nor that it is being read afresh.
NOT_REFRESHING = ("return ![...document.querySelectorAll('.list-note')].some((e) => e.textContent.trim() === 'Refreshing…'"
               " || e.textContent.trim().startsWith('Offline.'))")

# What the scripts below share. `until` waits for a state of the list; running out, it answers what it
# waited for and what the list showed.
_LIST = """
const PATIENCE_MS = %d;
const list = () => document.querySelector('.vlist');
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const buttons = () => [...document.querySelectorAll('button.load-more')];
const button = (label) => buttons().find((b) => b.textContent.trim() === label);
const idle = () => !buttons().some((b) => b.disabled);
// The list has drawn every row its view needs at the scroll position it is at now.
const drawnHere = () => { const l = list(); return !!l && l.dataset.drawnTop === String(l.scrollTop); };
// The message rows drawn, in list order.
const drawnRows = () => [...list().querySelectorAll('.vrow')].sort((a, b) => a.offsetTop - b.offsetTop)
  .map((row) => row.querySelector('[data-message]')).filter(Boolean);
const inView = () => {
  const box = list().getBoundingClientRect();
  return drawnRows().filter((e) => { const r = e.getBoundingClientRect(); return r.bottom > box.top + 1 && r.top < box.bottom; });
};
const atBottom = () => { const l = list(); return l.scrollHeight - l.scrollTop - l.clientHeight < 2; };
// What the list shows, for a report.
const state = () => {
  const l = list();
  if (!l) return { list: 'none' };
  const ids = drawnRows().map((e) => e.dataset.message);
  const seen = inView().map((e) => e.dataset.message);
  return { scrollTop: l.scrollTop, scrollHeight: l.scrollHeight, clientHeight: l.clientHeight,
           drawnTop: l.dataset.drawnTop ?? null, drawn: [ids.length, ids[0], ids[ids.length - 1]],
           inView: [seen.length, seen[0], seen[seen.length - 1]],
           buttons: buttons().map((b) => b.textContent.trim() + (b.disabled ? ' (disabled)' : '')) };
};
const until = async (holds, what) => {
  for (const end = Date.now() + PATIENCE_MS; !holds(); await pause(10))
    if (Date.now() > end) return { error: `waited ${PATIENCE_MS / 1000} s for ${what}`, saw: state() };
  return null;
};
const settled = () => until(() => drawnHere() && idle(), 'the list to draw where it is scrolled to, its paging idle');
// To the top (or the bottom) of the list, once it is there and drawn there: rows measured on the way may
// make the list taller.
const toEdge = (top) => until(() => {
  const l = list();
  const there = top ? l.scrollTop === 0 : atBottom();
  if (!there) l.scrollTop = top ? 0 : l.scrollHeight;
  return there && drawnHere() && idle();
}, `the list drawn at its ${top ? 'top' : 'end'}`);
// Presses a paging button and waits until its page is in and drawn; the seconds it took to be answered.
const press = async (b) => {
  const began = performance.now();
  b.click();
  await pause(0);  // the press is handled: the buttons are disabled until the page is in
  const late = await until(idle, 'the paging buttons enabled again');
  const s = (performance.now() - began) / 1000;
  return late || (await settled()) || { s };
};
""" % int(PATIENCE_S * 1000)

# Reads the list from one end to the other, a screen at a time (by less than the rows drawn beyond the
# view, 600 pixels each side, so that each read meets the last): "back" from its end up to the room's
# first message, "down" from its top to the newest. Arguments: the direction and the ids whose text to
# give back. Answers {ids, texts, presses: seconds each paging press took}, with error when it failed.
READ = _LIST + """
const [direction, wanted, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const back = direction === 'back';
const order = [];
const seen = new Set();
const texts = {};
const presses = [];
let before = null;
// Takes the rows drawn: those not read yet beyond the last read one join the order; none read before
// among rows drawn for where the list is means the list lost the reader's place.
const take = () => {
  const rows = drawnRows();
  for (const e of rows) if (wanted.includes(e.dataset.message)) texts[e.dataset.message] = e.innerText;
  const ids = rows.map((e) => e.dataset.message);
  const now = { scrollTop: list().scrollTop, rows: [ids.length, ids[0], ids[ids.length - 1]] };
  const known = ids.map((id) => seen.has(id));
  if (order.length && !known.includes(true)) return { error: 'the list lost its place', before, after: now };
  before = now;
  if (back) {
    const older = ids.slice(0, known.indexOf(true) < 0 ? ids.length : known.indexOf(true)).filter((id) => !seen.has(id));
    order.unshift(...older);
    older.forEach((id) => seen.add(id));
  } else {
    for (const id of ids.slice(known.lastIndexOf(true) + 1)) if (!seen.has(id)) { order.push(id); seen.add(id); }
  }
  return null;
};
const answer = (failure) => done(Object.assign({ ids: order, texts, presses }, failure || {}));
(async () => {
  const late = await toEdge(!back);
  if (late) return answer(late);
  for (let step = 0; step < 50000; step++) {
    const failure = (await settled()) || take();
    if (failure) return answer(failure);
    const l = list();
    if (back ? l.scrollTop > 0 : !atBottom()) {
      const by = l.clientHeight + 300;
      l.scrollTop = back ? Math.max(0, l.scrollTop - by) : Math.min(l.scrollHeight, l.scrollTop + by);
      continue;
    }
    const b = button(back ? 'Load older messages' : 'Load newer messages');
    if (!b) return answer();
    const pressed = await press(b);
    if (pressed.error) return answer(pressed);
    presses.push(pressed.s);
  }
  return answer({ error: 'reading did not end' });
})().catch((e) => answer({ error: String(e) }));
"""

# Pages back with "Load older messages" until the list's first message is numbered at most the target
# (ids are ROOM-NUMBER); answers {at: that number, presses, s} or {error, ...}.
PAGE_BACK = _LIST + """
const [room, target, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const number = (id) => Number(id.slice(room.length + 1));
(async () => {
  const began = performance.now();
  let presses = 0;
  for (;;) {
    const late = await toEdge(true);
    if (late) return Object.assign(late, { presses });
    const first = drawnRows()[0];
    const at = first ? number(first.dataset.message) : null;
    if (at !== null && at <= target) return { at, presses, s: (performance.now() - began) / 1000 };
    const b = button('Load older messages');
    if (!b) return { error: 'no way further back', at, presses };
    const pressed = await press(b);
    if (pressed.error) return Object.assign(pressed, { presses });
    presses++;
  }
})().then(done, (e) => done({ error: String(e) }));
"""

# Scrolled to the end of the list (with a true first argument; else where it is), once drawn there: the
# last message row that starts in view and where its top is ({id, top}), or {error, ...}.
LAST_ON_SCREEN = _LIST + """
const [toEnd, done] = [arguments[0], arguments[arguments.length - 1]];
(async () => {
  const late = await (toEnd ? toEdge(false) : settled());
  if (late) return late;
  const box = list().getBoundingClientRect();
  const last = drawnRows().filter((e) => e.getBoundingClientRect().top < box.bottom).at(-1);
  return { id: last.dataset.message, top: last.getBoundingClientRect().top };
})().then(done, (e) => done({ error: String(e) }));
"""

# Once the list has drawn where it is: where the given message's row is on screen (top null when it is not
# in view), the first and the newest message in view ({top, first, newest}), or {error, ...}.
ON_SCREEN = _LIST + """
const [id, done] = [arguments[0], arguments[arguments.length - 1]];
(async () => {
  const late = await settled();
  if (late) return late;
  const box = list().getBoundingClientRect();
  const row = document.querySelector(`.vlist [data-message="${id}"]`);
  const r = row && row.getBoundingClientRect();
  const seen = inView();
  return { top: r && r.bottom > box.top + 1 && r.top < box.bottom ? r.top : null, first: seen[0]?.dataset.message,
           newest: seen.at(-1)?.dataset.message };
})().then(done, (e) => done({ error: String(e) }));
"""

# Clicks "Load older messages" ("older") or "Load newer messages" ("newer") until it is gone; after each
# page, the oldest (or newest) message in view at that end of the list. Answers the list of those.
PAGE_THROUGH = _LIST + """
const [direction, done] = arguments;
const older = direction === 'older';
// To that end of the list, once drawn there: the message in view nearest the end.
const edge = async () => {
  const late = await toEdge(older);
  if (late) return late;
  const ids = inView().map((e) => e.dataset.message).sort();
  return older ? ids[0] : ids[ids.length - 1];
};
(async () => {
  const edges = [];
  for (let i = 0; i < 200; i++) {
    // As a person does: to the end of the list where the button is, then the click.
    if (i === 0) await edge();
    const b = button(older ? 'Load older messages' : 'Load newer messages');
    if (!b) break;
    const pressed = await press(b);
    edges.push(pressed.error ? pressed : await edge());
  }
  return edges;
})().then(done, (e) => done(String(e)));
"""

# A walk through the room one press at a time, so that a test can change the room between presses (and
# while a press's read is on its way). The walk's state stays in the page between calls. Arguments: the
# walk ("back" from the newest to the first message, "down" from the first to the newest), what to do
# ("start": forget what was read, go to the walk's first end and take what is drawn there; "here": forget
# what was read and take what is drawn where the list is; "read": a
# screen at a time to that end of the
# list; "press": the paging button there; "click": the same, answering at once; "settle": wait for the
# click's page and take what is drawn), and the ids whose text to give back. Answers {fresh: ids read
# for the first time, in list order; screens: the ids drawn at each screen read; between: ids drawn
# among rows read before that were not read (a message skipped, or put among them); after: ids drawn
# past the walk's start (back: newer than all it read); texts; edge: the message at that end of the list
# (read); button: whether its paging button is there (read); s: seconds the press took}, with error
# when it failed.
WALK = _LIST + """
const [direction, action, wanted, done] = [arguments[0], arguments[1], arguments[2], arguments[arguments.length - 1]];
const back = direction === 'back';
if (action === 'start' || action === 'here' || !window.__walk) window.__walk = { seen: new Set(), before: null };
const walk = window.__walk;
const out = { fresh: [], screens: [], between: [], after: [], texts: {} };
const take = () => {
  const rows = drawnRows();
  const ids = rows.map((e) => e.dataset.message);
  for (const e of rows) if (wanted.includes(e.dataset.message)) out.texts[e.dataset.message] = e.innerText;
  out.screens.push(ids);
  const now = { scrollTop: list().scrollTop, rows: [ids.length, ids[0], ids[ids.length - 1]] };
  if (new Set(ids).size !== ids.length) return { error: 'a message drawn twice', rows: ids };
  const known = ids.map((id) => walk.seen.has(id));
  if (walk.seen.size && !known.includes(true)) return { error: 'the list lost its place', before: walk.before, after: now };
  walk.before = now;
  const first = known.indexOf(true);
  const last = known.lastIndexOf(true);
  if (first >= 0) for (let i = first; i <= last; i++) if (!known[i]) out.between.push(ids[i]);
  const fresh = back ? ids.slice(0, first < 0 ? ids.length : first) : ids.slice(last + 1);
  if (back && first >= 0) out.after.push(...ids.slice(last + 1).filter((id) => !walk.seen.has(id)));
  if (!back && first > 0) out.between.push(...ids.slice(0, first));
  fresh.forEach((id) => walk.seen.add(id));
  if (back) out.fresh.unshift(...fresh);
  else out.fresh.push(...fresh);
  return null;
};
const answer = (failure) => done(Object.assign(out, failure || {}));
const label = back ? 'Load older messages' : 'Load newer messages';
(async () => {
  if (action === 'start') return answer((await toEdge(!back)) || take());
  if (action === 'here') return answer((await settled()) || take());
  if (action === 'settle') return answer((await settled()) || take());
  if (action === 'press' || action === 'click') {
    const b = button(label);
    if (!b) return answer({ error: 'no button to press', saw: state() });
    if (action === 'click') {
      b.click();
      return answer();
    }
    const pressed = await press(b);
    return answer(pressed.error ? pressed : Object.assign((await settled()) || take() || {}, { s: pressed.s }));
  }
  for (let step = 0; step < 5000; step++) {
    const failure = (await settled()) || take();
    if (failure) return answer(failure);
    const l = list();
    if (back ? l.scrollTop > 0 : !atBottom()) {
      const by = l.clientHeight + 300;
      l.scrollTop = back ? Math.max(0, l.scrollTop - by) : Math.min(l.scrollHeight, l.scrollTop + by);
      continue;
    }
    const rows = drawnRows();
    const edge = rows.length ? rows[back ? 0 : rows.length - 1].dataset.message : null;
    return answer({ edge, button: !!button(label) });
  }
  return answer({ error: 'reading did not end' });
})().catch((e) => answer({ error: String(e) }));
"""
