// A room's conversation as the daemon has proven it, and the window the user
// sees of it. Everything the page learns about a room's messages is one input
// (an event, a read being asked, its answer, a gap in the stream, the user's
// own send, a move of the view), and `stepRoom` folds inputs into the model in
// the order the page received them. The model is plain data held in the store.
//
// The rules, one a line: `checkRoom` (roomCheck.ts) checks those one model shows
// after every input; the property histories (src/test/roomHistory.ts) check the
// rest against the daemon's room they play.
// - `instance` is the account instance all the model holds came from; `sequence` (the highest mutation taken; `readSequence` the highest a page taken was current to), `deleted` (a tombstone per delete) and `edited` (the copy a change or a message sent again brought of one held: none held is older) count for it alone, each at most TOMBSTONE_LIMIT, none above `sequence`.
// - `tick` counts the inputs taken and `epoch` the gaps: no ask, tick or run of one to come.
// - `arrivals` counts the new messages come live or counted first by a page by number (`size`: the least the room holds, no more than the last page's pages hold, and those it counted `ahead` of the stream, not counted again); a numbered place's guess moves on by those counted since, and the room's first message's lies no shallower than the room's last page begins.
// - `awaiting`: nothing vouches that the runs are current (a gap, the first read, a head deleted away); new messages wait in `waiting`, in order, at most WAITING_LIMIT, which is empty otherwise.
// - `runs` are the stretches held, oldest first: none empty, none reaching into the next, no message in two, at most RUN_LIMIT, only the newest at the head.
// - A run holds the daemon's copies only; each of the latest gap count is an unbroken stretch of the room as the daemon has it now (above its `stale` mark, the newest copy no read since vouches for).
// - A run's `before` is the boundary below its oldest, and only that run's: a cursor, or how deep its message lies; one with nothing more below has no run and no copies below it.
// - A numbered place has whole counts: at least `depth` messages lie at or above its message (above where a deleted `floor` lay), every delete to `seq` counted (and, with `blind`, none after it); its `guess` and `hi` only choose the page to ask.
// - A run's `below` holds live copies older than its oldest (and than where it begins, `floor`), in order, at most BELOW_LIMIT; its `cut` lies below its oldest too.
// - A run's `links` are the cursors given below messages it holds; its `after` names the message just above its newest, none at the head.
// - A run kept across a gap keeps in `heldUpTo` where it reached when the gap came (the message above its newest, else its newest): it is read again from above there, where that lies below the run above.
// - The `ladder` holds cursor places in the room's order, at most LADDER_LIMIT: none of a deleted message, none inside a run that lacks it.
// - The view shows a run held (none with none), a page found for a press whose window went from its oldest; its window is at most WINDOW_LIMIT, the shown run keeping at most KEPT_LIMIT beyond each side of it and every other run WINDOW_LIMIT.
// - A reader at the newest (`top` none) follows new messages and heads; a press of older takes them off it where the window began at the press (just above there, where that is let go).
// - A room on no screen (`away`) holds its shown run alone, and nothing above its window; left, or settled after a flood on screen, it is made again in one go (`packed`: none of its objects is one held before).
// - `emptyBefore` is the room's end below while no run is held, and none while one is.
// - `leftOut` keeps the new messages no run could take for the reads asked before them, in order, at most LEFT_OUT_LIMIT, none held by a run read or waiting, none deleted; a read asked before one it let go, or one cut off a run's new end, is not taken.
// - `sent` holds the composer's copies, shown after the newest, at most SENT_LIMIT: none whose daemon copy is held, none deleted; a head read asked since one came settles it.
// - A composer's copy that comes while the model may have let go of its daemon copy (a head read awaited, none current at the head, or the head's run cut below or stale) is `unsure`: a head read is wanted until one asked since it came answers.
// - Of two copies of a message the newer stands, current to the higher sequence of the two: the later metadata update time where both have one, else the higher sequence.
// - A read joins only where it goes on from what is held: by cursor, or (by number) sharing the run's edge, or starting no further down than the depth proven there when it was asked, every change the stream has not brought counted as a delete above it; a page below that cannot is a run of its own.
// - Every window shown is an unbroken stretch of the room as it stands (but for copies a gap left that no read has vouched for since); paging back reaches the first message and forward the newest, each press showing messages beyond the window that way at PRESS_READS reads or fewer since the last gap.

import type { RoomHeadSnapshot, RoomMessage, RoomMessagePage } from "../../../bindings";
import type {
  Ask,
  Boundary,
  Copy,
  LeftOut,
  Link,
  Mutation,
  PageRead,
  RoomInput,
  RoomModel,
  Run,
  Sent,
  View,
} from "./roomRecords";
import { byTime } from "./messageRun";
import { packed } from "./roomPack";

export const WINDOW_LIMIT = 1000;
// Rooms whose messages are kept at all (least recently used goes first).
export const RESTORE_LIMIT = 100;
export const PAGE_SIZE = 100;
export const CATCH_UP_PAGES = 10;
// Messages kept on each side of the window, beyond it.
export const KEPT_LIMIT = WINDOW_LIMIT;
// Live messages older than a run, kept for the page that reaches them.
export const BELOW_LIMIT = PAGE_SIZE;
// New messages waiting for a head read after a gap; past it the gap begins again.
export const WAITING_LIMIT = WINDOW_LIMIT;
export const TOMBSTONE_LIMIT = WINDOW_LIMIT;
// New messages no run could take, kept for the reads asked before them.
export const LEFT_OUT_LIMIT = WINDOW_LIMIT;
// The composer's copies awaiting the daemon's, the first sent first out.
export const SENT_LIMIT = PAGE_SIZE;
// Runs a room holds at once: the shown one, the one at the head, and the
// nearest others; past it the farthest from the view go (paging reads them again).
export const RUN_LIMIT = 3;
// Copies a room's runs hold at most: the shown run's window and KEPT_LIMIT on
// each side, and WINDOW_LIMIT for each other run.
export const ROOM_COPY_LIMIT = WINDOW_LIMIT + 2 * KEPT_LIMIT + (RUN_LIMIT - 1) * WINDOW_LIMIT;
// Cursors kept per room (one a page: a reach of 200,000 messages), the
// farthest from the view first out.
export const LADDER_LIMIT = 2000;

// A run the reads since the last gap vouch for whole: each of its copies is the daemon's as it stands.
const isCurrent = (m: RoomModel, run: Run) => run.epoch === m.epoch && !run.stale;

// A ladder place as the message it names, for ordering.
export const placeOf = (l: Link) => ({ id: l.id, inserted_at: l.at }) as RoomMessage;
const linkAt = (m: RoomMessage, before: Boundary): Link => ({ id: m.id, at: m.inserted_at, before });

export const emptyRoom = (instance = ""): RoomModel => ({
  instance,
  epoch: 0,
  tick: 0,
  awaiting: true,
  runs: [],
  view: { run: -1, top: null },
  waiting: [],
  deleted: {},
  edited: {},
  asks: {},
  sequence: 0,
  emptyBefore: null,
  headTick: -1,
  sequenceTick: -1,
  gapTick: -1,
  gapSince: null,
  ladder: [],
  arrivals: 0,
  sent: [],
});

export const byCopy = (a: Copy, b: Copy) => byTime(a.m, b.m);
const idsOf = (copies: readonly Copy[]) => new Map(copies.map((c, i) => [c.m.id, i]));
// A read's copy, unless a delete newer than the read took the message, or a
// change or a message sent again since brought a newer one (which the model may have let go meanwhile).
const readCopies = (model: RoomModel, messages: readonly RoomMessage[], seq: number, since = model.tick): Copy[] => {
  const out = new Map<string, Copy>();
  for (const m of messages) {
    if (!m || typeof m.id !== "string" || typeof m.inserted_at !== "string" || model.deleted[m.id] >= seq) continue;
    const edit = model.edited[m.id];
    const copy = { m, seq, since };
    out.set(m.id, edit ? { ...fresher(copy, edit), since } : copy);
  }
  return [...out.values()].sort(byCopy);
};
// Of a copy held and one that came of the same message, the newer: by the metadata update time where both have
// one (the same time is the same copy, taken again only from a higher sequence), else by the mutation sequence
// each is current to (the one that came, where equal: a message sent again); known to exist since the later of
// the two, and current to the higher sequence (the newer is current to every change the older was).
export function fresher(held: Copy, came: Copy): Copy {
  const [a, b] = [held.m.updated_at, came.m.updated_at];
  const copy = (a && b ? b > a || (b === a && came.seq > held.seq) : came.seq >= held.seq) ? came : held;
  const [since, seq] = [Math.max(held.since, came.since), Math.max(held.seq, came.seq)];
  return copy.since === since && copy.seq === seq ? copy : { ...copy, since, seq };
}

function sortedInsert(copies: Copy[], c: Copy): Copy[] {
  const out = copies.filter((x) => x.m.id !== c.m.id);
  let i = out.length;
  while (i > 0 && byCopy(out[i - 1], c) > 0) i--;
  out.splice(i, 0, c);
  return out;
}

// The run the view shows, if any.
export const shownRun = (model: RoomModel): Run | undefined => model.runs[model.view.run];

// Index of the window's first copy in the shown run.
export function windowStart(model: RoomModel): number {
  const run = shownRun(model);
  if (!run) return 0;
  const top = model.view.top;
  if (!top) return Math.max(0, run.copies.length - WINDOW_LIMIT);
  let i = 0;
  while (i < run.copies.length && byTime(run.copies[i].m, top) < 0) i++;
  return Math.min(i, Math.max(0, run.copies.length - 1));
}

// Whether the window shows the newest held: the composer's copies follow it there.
function atNewest(model: RoomModel): boolean {
  const run = shownRun(model);
  const last = model.view.run === model.runs.length - 1;
  return !run || (run.atHead && last && windowStart(model) + WINDOW_LIMIT >= run.copies.length);
}

// The window: the shown run's part from `top`, and at the newest the composer's copies after it.
export function windowOf(model: RoomModel | undefined): RoomMessage[] {
  if (!model) return [];
  const run = shownRun(model);
  const sent = model.sent.length && atNewest(model) ? model.sent.map((s) => s.m) : [];
  if (!run) return sent;
  const from = windowStart(model);
  const shown = run.copies.slice(from, from + WINDOW_LIMIT).map((c) => c.m);
  return sent.length ? [...shown.slice(Math.max(0, shown.length + sent.length - WINDOW_LIMIT)), ...sent] : shown;
}

// Whether `found` holds for a daemon copy the model holds (in a run, below one
// for the page that reaches it, waiting for a head read, or left out): the
// one walk over them, stopping at the first, allocating nothing.
function anyHeld(model: RoomModel, found: (c: Copy) => boolean): boolean {
  for (const r of model.runs) if (r.copies.some(found) || r.below.some(found)) return true;
  return model.waiting.some(found) || !!model.leftOut?.copies.some(found);
}

// The freshest of the daemon's copies of a message the model holds.
export function daemonCopy(model: RoomModel, id: string): Copy | null {
  let copy: Copy | null = null;
  anyHeld(model, (c) => {
    if (c.m.id === id) copy = copy ? fresher(copy, c) : c;
    return false;
  });
  return copy;
}

// A message as the model holds it, the daemon's copy over the composer's; null when none is held.
export function heldCopy(model: RoomModel | undefined, id: string): RoomMessage | null {
  if (!model) return null;
  return daemonCopy(model, id)?.m ?? model.sent.find((s) => s.m.id === id)?.m ?? null;
}

// Which of `ids` the model holds at all (the daemon's copy anywhere, or the composer's): one walk
// over what it holds, allocating no more than the answer, however many are asked.
export function heldOf(model: RoomModel, ids: ReadonlySet<string>): Set<string> {
  const held = new Set<string>();
  const mark = (c: { m: RoomMessage }) => {
    if (ids.has(c.m.id)) held.add(c.m.id);
    return false;
  };
  anyHeld(model, mark);
  model.sent.forEach(mark);
  return held;
}

// What the store shows of a room beside its window.
export function paging(model: RoomModel | undefined) {
  const run = model && shownRun(model);
  if (!model || !run) return { hasOlder: false, hasNewer: false, olderCursor: null as string | null };
  const from = windowStart(model);
  const heldAbove = model.view.top !== null && from + WINDOW_LIMIT < run.copies.length;
  return {
    hasOlder: from > 0 || run.before?.hasMore !== false,
    hasNewer: heldAbove || !run.atHead || model.view.run !== model.runs.length - 1,
    olderCursor: from > 0 ? null : (run.before?.cursor ?? null),
  };
}

// What a load older or newer has to do next: a page by cursor (or, from a
// daemon that gives none, by number) below `from`, which is held or is the
// ladder's place `above`.
export type NextRead =
  | { kind: "held" }
  | {
      kind: "page";
      from: string;
      cursor: string;
      page?: number;
      above?: RoomMessage;
      around?: boolean;
      edge?: RoomMessage;
    }
  | { kind: "walk"; from: string; place?: Link }
  | { kind: "head" }
  | { kind: "none" };

// `heard`: what the stream has brought of the account's changes, which a page
// asked now is judged by (the copies held are current to that, not to a head's
// sequence); the same for newer. `below`: the read below the run, whatever it holds below the window.
export function nextOlder(model: RoomModel | undefined, heard = model?.sequence ?? 0, below = false): NextRead {
  const run = model && shownRun(model);
  if (!model || !run || !run.copies.length) return { kind: "none" };
  if (windowStart(model) > 0 && !below) return { kind: "held" };
  if (run.before?.hasMore === false) return { kind: "none" };
  // A page goes on from where the run begins (its oldest deleted, where that lay), whatever goes meanwhile.
  const edge = run.floor ?? run.copies[0].m;
  const from = edge.id;
  if (model.byNumber && !run.before?.cursor)
    return { kind: "page", from, edge, cursor: "", page: pageUnder(model, model.view.run, heard) };
  return run.before?.cursor
    ? { kind: "page", from, edge, cursor: run.before.cursor }
    : { kind: "walk", from: run.copies[0].m.id, place: linkAbove(model, run.copies[0].m) };
}

// The first place of the ladder above a message.
function linkAbove(model: RoomModel, m: RoomMessage): Link | undefined {
  const ladder = model.ladder;
  let lo = 0;
  let hi = ladder.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (byTime(placeOf(ladder[mid]), m) > 0) hi = mid;
    else lo = mid + 1;
  }
  for (let i = lo; i < ladder.length; i++) if (ladder[i].before.hasMore && ladder[i].before.cursor) return ladder[i];
  return undefined;
}

// The shown run when it is not current (kept on screen across a gap, whole
// or up to its mark): the place above that to read down from by cursor, else
// the head, which gives one (the place known above it was deleted since), or
// (a daemon that gives none) the pages by number from around its newest
// down; null when it is current.
export function readAgain(model: RoomModel | undefined): Extract<NextRead, { kind: "page" | "head" }> | null {
  const run = model && shownRun(model);
  if (!model || !run || model.awaiting || !run.copies.length) return null;
  const newest = run.copies[run.copies.length - 1].m;
  // Kept across a gap: all it held then (short of the run above, which the head read proves). Joined to
  // one: up to its mark, which trimming may have left above it.
  const above = model.runs[model.view.run + 1]?.copies[0]?.m;
  const held = run.heldUpTo && (!above || byTime(run.heldUpTo, above) < 0) ? run.heldUpTo : null;
  const mark =
    run.epoch !== model.epoch
      ? (held ?? run.after ?? newest)
      : run.stale && (byTime(run.stale, newest) > 0 ? newest : run.stale);
  if (!mark || byTime(mark, run.copies[0].m) < 0) return null;
  if (model.byNumber) {
    // From around the newest copy at or below the mark.
    let at = run.copies.length - 1;
    while (at > 0 && byTime(run.copies[at].m, mark) > 0) at--;
    return aboveRun(model, model.view.run, at, model.sequence, false);
  }
  return readDownFrom(linkAbove(model, mark));
}

// A page read below a place of the ladder, else the head, which gives the first place to read down from.
const readDownFrom = (link: Link | undefined): Extract<NextRead, { kind: "page" | "head" }> =>
  link ? { kind: "page", from: link.id, cursor: link.before.cursor!, above: placeOf(link) } : { kind: "head" };

// Newer messages: what is held above the window, else a page read below the
// nearest place above the shown run (read down until it meets the run), else
// the head, which gives the first place to read down from. A daemon that
// numbers its pages: below the run above where it lies within a page, else
// around the shown run's newest.
// With `fill`, less than a page held above the window is read on first (the
// places of the ladder may lie only a few messages apart), so that a press
// moves a page; without, whatever is held moves.
export function nextNewer(model: RoomModel | undefined, fill = true, heard = model?.sequence ?? 0): NextRead {
  const run = model && shownRun(model);
  if (!model || !run || !paging(model).hasNewer) return { kind: "none" };
  const last = model.view.run === model.runs.length - 1;
  const heldAbove = run.copies.length - (windowStart(model) + WINDOW_LIMIT);
  // While a gap is open the run at the head may not reach the room's newest: the head is read before the window
  // goes to its end, so that a head asked before the press finds the reader off it.
  if (run.atHead && last && model.awaiting && heldAbove <= PAGE_SIZE) return { kind: "head" };
  if ((run.atHead && last) || heldAbove >= PAGE_SIZE || (heldAbove > 0 && !fill)) return { kind: "held" };
  if (model.byNumber) return aboveRun(model, model.view.run, run.copies.length - 1, heard, true);
  return readDownFrom(linkAbove(model, run.after ?? run.copies[run.copies.length - 1].m));
}

// One input into a room's model. Pure: the model given is never changed.
export function stepRoom(model: RoomModel, input: RoomInput): RoomModel {
  const next = step({ ...model, tick: model.tick + 1 }, input);
  return next.sent.length ? sentSettled(next) : next;
}

// Live messages in the order they came, as `stepRoom` takes each. A stretch
// that only lengthens the run at the head joins it in one copy of the run and
// one cut to the bounds, not one of each per message: a flood's garbage.
export function stepMessages(model: RoomModel, messages: readonly RoomMessage[]): RoomModel {
  let m = model;
  let taken: Copy[] = [];
  const ids = new Set<string>();
  // Which of the batch the model held: one walk, again only after a message stepped alone.
  let held: Set<string> | null = null;
  const batch = new Set(messages.map((x) => x?.id));
  const flush = () => {
    if (taken.length) m = tookAtHead(m, taken);
    taken = [];
    ids.clear();
  };
  for (const message of messages) {
    if (!ids.has(message?.id) && endsHead(m, taken.at(-1), message, (held ??= heldOf(m, batch)))) {
      taken.push({ m: message, seq: 0, since: m.tick + taken.length + 1 });
      ids.add(message.id);
      continue;
    }
    flush();
    m = stepRoom(m, { kind: "message", message });
    held = null;
  }
  flush();
  return m;
}

// Whether a live message, taken after `after` (the last of a stretch not yet
// in the run), only lengthens the run at the head: new to the model (none of
// its copies `held`, the composer's included, nor deleted or edited), newer than all held,
// no gap open, and the bounds the same whatever the stretch's length (the
// view follows the head or shows another run; a room on no screen keeps no
// place above the head).
function endsHead(m: RoomModel, after: Copy | undefined, message: RoomMessage, held: ReadonlySet<string>): boolean {
  const last = m.runs.length - 1;
  const run = m.runs[last];
  if (!run?.atHead || run.after || run.epoch !== m.epoch || m.awaiting) return false;
  if (!message || typeof message.id !== "string" || typeof message.inserted_at !== "string") return false;
  if (message.id in m.deleted || message.id in m.edited || held.has(message.id)) return false;
  const newest = run.copies[run.copies.length - 1];
  if (byTime(message, (after ?? newest).m) <= 0) return false;
  if (m.view.run === last && m.view.top !== null) return false;
  const placeAbove = !!m.ladder.length && byTime(placeOf(m.ladder[m.ladder.length - 1]), newest.m) > 0;
  return m.ladder.length <= LADDER_LIMIT && !(m.away && placeAbove);
}

// The run at the head with `taken` after its newest, as that many steps leave it.
function tookAtHead(m: RoomModel, taken: readonly Copy[]): RoomModel {
  const last = m.runs.length - 1;
  const run = m.runs[last];
  const n = taken.length;
  const longer = { ...run, copies: run.copies.concat(taken) };
  const next = putRun({ ...m, tick: m.tick + n, ...arrived(m, n) }, last, longer);
  return next.sent.length ? sentSettled(next) : next;
}

// The composer's copies the daemon has answered for: its copy held, or its delete taken.
function sentSettled(m: RoomModel): RoomModel {
  const sent = m.sent.filter((s) => !(s.m.id in m.deleted) && !daemonCopy(m, s.m.id));
  return sent.length === m.sent.length ? m : { ...m, sent };
}

// The composer's copy of a message sent: shown at the newest until the daemon's
// copy or its delete comes, or a head read asked since it came answers (the
// copy is in it, or it is gone, or older than the head reaches). Its time is
// the page's clock: it proves no place in the room. Events and replies travel
// apart: where the model may have let go of the daemon's copy, come first, its
// coming later is no promise, and a head read is wanted at once.
function sendCopy(m: RoomModel, message: RoomMessage): RoomModel {
  if (!message || typeof message.id !== "string" || typeof message.inserted_at !== "string") return m;
  const copy: Sent = { m: message, tick: m.tick, ...(mayHaveLetGo(m) ? { unsure: true } : {}) };
  const sent = [...m.sent.filter((s) => s.m.id !== message.id), copy];
  return { ...m, sent: sent.slice(-SENT_LIMIT) };
}

// Whether a message that came live may be held nowhere now: a head read is
// awaited (a gap, the first read), no current run is at the head (what came
// was left out), or the head's run lost copies below its oldest that no read
// since covered, or holds a part kept across a gap.
function mayHaveLetGo(m: RoomModel): boolean {
  if (m.awaiting) return true;
  const head = m.runs[m.runs.length - 1];
  return !!head && (!head.atHead || !isCurrent(m, head) || !!head.cut);
}

// Whether the room's head is to be read: nothing vouches that its runs are
// current, or a composer's copy may stand for a daemon copy let go.
export const wantsHead = (m: RoomModel | undefined): boolean => !!m && (m.awaiting || m.sent.some((s) => s.unsure));

function step(m: RoomModel, input: RoomInput): RoomModel {
  switch (input.kind) {
    case "message":
      return live(m, { m: input.message, seq: 0, since: m.tick });
    case "send":
      return sendCopy(m, input.message);
    case "mutation":
      return mutation(m, input.instance, input.sequence, input.mutation);
    case "gap":
      return gap(m);
    case "open":
      return m.away ? { ...m, away: false } : m;
    case "leave":
      return packed(bound({ ...m, away: true }));
    case "pack":
      return packed(m);
    case "ask":
      return { ...m, asks: { ...m.asks, [input.id]: { tick: m.tick, epoch: m.epoch } } };
    case "failed":
      return { ...m, asks: without(m.asks, input.id) };
    case "head":
      return head(m, input.snapshot, input.ask);
    case "cached":
      return cached(m, input.snapshot, input.ask);
    case "page":
      return sizedFirst(page(input.number ? sized(m, input) : m, input), input.page);
    case "links": {
      const links = input.links.filter((l) => !!l.before.cursor && !(l.id in m.deleted) && !lackedInside(m, l));
      return bound({ ...m, ladder: links.reduce(withLink, m.ladder) });
    }
    case "older":
      return moveOlder(pinned(m, input.from), input.keep ?? null);
    case "newer":
      return moveNewer(m, input.shown ?? null);
  }
}

function without<T>(d: Record<string, T>, key: string): Record<string, T> {
  if (!(key in d)) return d;
  const out = { ...d };
  delete out[key];
  return out;
}

function gap(m: RoomModel): RoomModel {
  const gapSince = m.gapSince ?? { tick: m.tick, epoch: m.epoch + 1 };
  // What the gap lost may have been deletes above any numbered place: each counts every change since its own.
  const blind = (r: Run) =>
    numbered(r.before) && !r.before.blind ? { ...r, before: { ...r.before, blind: true } } : r;
  return { ...m, runs: m.runs.map(blind), epoch: m.epoch + 1, awaiting: true, gapTick: m.tick, gapSince };
}

// A message that came between a run's newest and the one named just above it
// (`after`) is now the one just above: while no gap came since the run was
// read, the stream brings every new message. Of a run kept across a gap, the
// claim goes.
function afterTold(m: RoomModel, c: Copy, above: number): RoomModel {
  const i = above < 0 ? m.runs.length - 1 : above - 1;
  const run = m.runs[i];
  const newest = run?.copies[run.copies.length - 1];
  if (!run?.after || !newest || byTime(c.m, newest.m) <= 0 || byTime(c.m, run.after) >= 0) return m;
  const runs = m.runs.slice();
  runs[i] = { ...run, after: run.epoch === m.epoch ? c.m : null };
  return { ...m, runs };
}

// Where each run of the room lies: the first run whose newest is not older than `c`.
const runAbove = (m: RoomModel, c: Copy) =>
  m.runs.findIndex((run) => byCopy(c, run.copies[run.copies.length - 1]) <= 0);

function putRun(m: RoomModel, i: number, run: Run): RoomModel {
  const runs = m.runs.slice();
  runs[i] = run;
  return bound({ ...m, runs });
}

// Takes `c` over the copies held of its message, wherever held, where it is
// newer (`fresher`); whether any was held.
function replaceHeld(model: RoomModel, c: Copy): { model: RoomModel; held: boolean } {
  // Most live messages are new.
  if (!anyHeld(model, (x) => x.m.id === c.m.id)) return { model, held: false };
  const renewed = (copies: Copy[]) => {
    const i = copies.findIndex((x) => x.m.id === c.m.id);
    if (i < 0) return copies;
    const next = fresher(copies[i], c);
    return next === copies[i] ? copies : sortedInsert(copies, next);
  };
  const runs = model.runs.map((run) => {
    const [copies, below] = [renewed(run.copies), renewed(run.below)];
    return copies === run.copies && below === run.below ? run : { ...run, copies, below };
  });
  const waiting = renewed(model.waiting);
  return { model: { ...model, runs, waiting, leftOut: leftOutWith(model.leftOut, renewed) }, held: true };
}

// The copy a change or a message sent again brought, kept for the reads made
// before it (the model may let go of the copy it replaced): the first kept out first.
function withEdit(m: RoomModel, c: Copy): RoomModel {
  const edited = without(m.edited, c.m.id);
  const ids = Object.keys(edited);
  return { ...m, edited: { ...(ids.length < TOMBSTONE_LIMIT ? edited : without(edited, ids[0])), [c.m.id]: c } };
}

// A live copy (an event, or a change): replaces what is held of it, else
// joins where it leaves no hole: waiting while a gap is open, at the end of
// the run at the head, within a run, or below one for the page that reaches
// it. Elsewhere the reads that go there bring it.
function live(model: RoomModel, came: Copy): RoomModel {
  if (!came.m || typeof came.m.id !== "string" || typeof came.m.inserted_at !== "string") return model;
  // A deleted message stays deleted, unless a change newer than its delete brings it.
  if (came.m.id in model.deleted && model.deleted[came.m.id] >= came.seq) return model;
  // A copy older than the one a change brought (a late event of the message, its copy let go) brings back that one.
  const kept = model.edited[came.m.id];
  const c = kept ? { ...fresher(kept, came), since: came.since } : came;
  const { model: replaced, held } = replaceHeld(model, c);
  const edited = held || c.seq > 0 || kept ? withEdit(replaced, c) : replaced;
  if (held) return edited;
  const above = runAbove(edited, c);
  // A new message: the pages by number it lies above hold older ones now; counted, it moves the guess of where to read.
  const m = { ...afterTold(edited, c, above), ...arrived(edited, 1) };
  if (m.awaiting && !insideCurrent(m, above, c)) {
    let waiting = sortedInsert(m.waiting, c);
    if (waiting.length <= WAITING_LIMIT) return { ...m, waiting };
    // Too many to hold: the gap begins again, and a head read asked from now on closes it.
    waiting = [];
    return { ...gap(m), waiting };
  }
  if (above < 0) {
    const last = m.runs.length - 1;
    const run = m.runs[last];
    // Nothing held and no gap since the last head: the room's newest message.
    if (!run) return onlyRun(m, [c], m.emptyBefore, m.epoch, m.sequence);
    if (!run.atHead) return leftOutOf(m, c);
    if (run.epoch !== m.epoch || (c.seq > 0 && c.seq <= run.sequence)) return m;
    return putRun(m, last, { ...run, copies: [...run.copies, c] });
  }
  const run = m.runs[above];
  if (run.epoch !== m.epoch) return m;
  // Above its oldest, or above where it begins.
  const within = byCopy(c, run.copies[0]) >= 0 || (!!run.floor && byTime(c.m, run.floor) >= 0);
  // A sequence the run is current to already says the message went.
  if (c.seq > 0 && c.seq <= run.sequence && within) return m;
  if (within || run.before?.hasMore === false) return putRun(m, above, { ...run, copies: sortedInsert(run.copies, c) });
  return putRun(m, above, { ...run, ...keptBelow(sortedInsert(run.below, c), run.cut) });
}

// A message stamped within a current run (its reads and the stream since vouch
// for every message between its ends): it is the run's, whatever read is awaited.
function insideCurrent(m: RoomModel, i: number, c: Copy): boolean {
  const run = m.runs[i];
  if (!run || !isCurrent(m, run)) return false;
  return byTime(c.m, run.copies[0].m) >= 0 && byTime(c.m, run.copies[run.copies.length - 1].m) < 0;
}

// A new message no run could take. Kept while a read on its way was asked
// before it, as far as the bound goes.
function leftOutOf(m: RoomModel, c: Copy): RoomModel {
  const was = m.leftOut ?? { tick: -1, copies: [], cut: -1 };
  let oldest = m.tick;
  for (const a of Object.values(m.asks)) if (a.epoch === m.epoch && a.tick < oldest) oldest = a.tick;
  // What came before every read on its way was asked is of use to none of them.
  const stays = (x: Copy) => x.since > oldest;
  const gone = was.copies.filter((x) => !stays(x));
  let copies = gone.length ? was.copies.filter(stays) : was.copies;
  let cut = Math.max(was.cut, ...gone.map((x) => x.since));
  if (stays(c)) copies = sortedInsert(copies, c);
  else cut = Math.max(cut, c.since);
  if (copies.length > LEFT_OUT_LIMIT) {
    // One too many: the first of them to come goes.
    const first = copies.reduce((a, x) => (x.since < a.since ? x : a));
    cut = Math.max(cut, first.since);
    copies = copies.filter((x) => x !== first);
  }
  return { ...m, leftOut: { tick: m.tick, copies, cut } };
}

function mutation(m: RoomModel, instance: string, sequence: number, change: Mutation): RoomModel {
  const seq = Number(sequence);
  if (!(seq > 0)) return m;
  let model = freshStart(m, instance);
  if (seq > model.sequence) model = { ...model, sequence: seq, sequenceTick: model.tick, gapSince: null };
  // Events come in the daemon's order: a current run has taken every change up to this one.
  const current = (run: Run) => (isCurrent(model, run) && seq > run.sequence ? { ...run, sequence: seq } : run);
  if (change.kind === "delete") {
    const id = String(change.message_id ?? "");
    if (!id) return model;
    return deleteCopies(model, id, seq, current, seq <= Math.max(m.sequence, m.readSequence ?? 0));
  }
  if (change.kind !== "upsert" || !change.message) return model;
  const next = live({ ...model, runs: model.runs }, { m: change.message, seq, since: model.tick });
  return { ...next, runs: next.runs.map(current) };
}

function deleteCopies(model: RoomModel, id: string, seq: number, current: (r: Run) => Run, late = false): RoomModel {
  const m = placesLowered(model, id, seq, late);
  let deleted = { ...m.deleted, [id]: Math.max(seq, m.deleted[id] ?? 0) };
  const ids = Object.keys(deleted);
  if (ids.length > TOMBSTONE_LIMIT) {
    const oldest = ids.reduce((a, b) => (deleted[a] <= deleted[b] ? a : b));
    deleted = without(deleted, oldest);
  }
  const gone = (c: Copy) => c.m.id !== id;
  const all = m.runs.map((run) => {
    const copies = run.copies.filter(gone);
    const out = { ...run, copies, below: run.below.filter(gone), links: without(run.links, id) };
    // Its oldest copy, a daemon copy, gone: the run still begins where that lay.
    const was = run.copies[0];
    if (was?.m.id === id && !run.floor) out.floor = was.m;
    return current(out);
  });
  const runs = all.filter((run) => run.copies.length > 0);
  const ladder = m.ladder.some((l) => l.id === id) ? m.ladder.filter((l) => l.id !== id) : m.ladder;
  const leftOut = leftOutWith(m.leftOut, (copies) => copies.filter(gone));
  const out = settleView({ ...m, deleted, runs, ladder, waiting: m.waiting.filter(gone), leftOut }, m);
  return runs.length || !all.length ? out : emptied(out, all[all.length - 1]);
}

// Every run deleted away: the room's last run says what lies below. With
// nothing below, the room is empty and new messages start it; else its head
// is read again (nothing held can be paged from), and new messages wait for it.
function emptied(m: RoomModel, last: Run): RoomModel {
  if (last.atHead && last.before?.hasMore === false) return { ...m, emptyBefore: last.before };
  return { ...m, awaiting: true };
}

// After runs were dropped or merged, the view follows its run, else goes to the newest.
function settleView(m: RoomModel, before: RoomModel): RoomModel {
  const old = before.runs[before.view.run];
  const ids = new Set(old?.copies.map((c) => c.m.id));
  const run = m.runs.findIndex((r) => r.copies.some((c) => ids.has(c.m.id)));
  if (run < 0) return { ...m, view: { run: m.runs.length - 1, top: null } };
  return { ...m, view: { run, top: before.view.top } };
}

// A read's answer: the copies it brings over the span it covers replace what
// is held there. What it lacks there goes, unless it came live after the read
// was asked (the read may have been made before). Runs it meets join it.
interface Read {
  copies: Copy[];
  seq: number;
  // The span: from (null: the room's first message) up to `to` (exclusive; null: the room's newest),
  // and the message known just above it (null: none known, or the head).
  from: RoomMessage | null;
  to: RoomMessage | null;
  after: RoomMessage | null;
  before: Boundary;
  askTick: number;
}

function inSpan(r: Read, c: Copy): boolean {
  return (!r.from || byTime(c.m, r.from) >= 0) && (!r.to || byTime(c.m, r.to) < 0);
}

function cover(r: Read, held: Copy[]): Copy[] {
  const byId = new Map(r.copies.map((c) => [c.m.id, c]));
  for (const c of held) {
    if (!inSpan(r, c)) continue;
    const read = byId.get(c.m.id);
    if (read) byId.set(c.m.id, fresher(c, read));
    else if (c.since > r.askTick) byId.set(c.m.id, c);
  }
  return [...byId.values()].sort(byCopy);
}

// Where a head pushed on the stream (perhaps repeated, late, or retained from
// before an outage) stands: the earliest it can have been made. Null when it
// may be older than what is held, and so closes nothing: another account
// instance's (the read after the daemon came back starts over), behind a
// change taken, or above the sequence taken while a gap came since it (made
// perhaps before the gap began), or with nothing to date it by (no change
// taken here yet: it may be older than the model's first input).
function pushedAt(model: RoomModel, seq: number, instance: string): Ask | null {
  if (model.instance && instance && model.instance !== instance) return null;
  if (seq < model.sequence || model.sequenceTick < 1) return null;
  // Above the sequence taken: made after that change (sequences only go up).
  if (seq > model.sequence) return model.gapSince ? null : { tick: model.sequenceTick, epoch: model.epoch };
  // At it: made after that change came, at the earliest; heard only if it came after the latest gap.
  return model.sequenceTick > model.gapTick ? { tick: model.sequenceTick, epoch: model.epoch } : null;
}

// Whether an answer may be trusted, and as of when: the read it stands for
// (asked, or for a pushed head the earliest it can have been made), or null
// when it vouches for nothing: asked before the latest gap began (what it read
// may have changed in the gap, or its ask was lost with a reset); a head asked
// before one already applied was answered (made perhaps before it, it may
// lack messages that one holds, and what lies between); a page of another account
// instance, or behind a change taken since (a message it holds may be older
// than that change). A head behind a change stands where it was asked: the
// change's copy, held, is newer than what it brings. Whether a numbered page
// goes on from where it was asked is `goesOn`'s to say.
function trusted(
  m: RoomModel,
  answer: { ask: string | null; seq: number; instance: string; head: boolean },
): Ask | null {
  const ask = answer.ask === null ? pushedAt(m, answer.seq, answer.instance) : m.asks[answer.ask];
  if (!ask || ask.epoch !== m.epoch) return null;
  if (answer.head) return ask.tick < m.headTick ? null : ask;
  if (m.instance && answer.instance && answer.instance !== m.instance) return null;
  return answer.seq < m.sequence ? null : ask;
}

function head(model: RoomModel, snap: RoomHeadSnapshot, askId: string | null): RoomModel {
  const seq = Number(snap.last_included_mutation_sequence ?? 0);
  const instance = String(snap.account_instance ?? "");
  const ask = trusted(model, { ask: askId, seq, instance, head: true });
  let m: RoomModel = askId === null ? model : { ...model, asks: without(model.asks, askId) };
  if (!ask) return m;
  if (lacksLeftOut(m, ask)) return { ...m, awaiting: true };
  m = freshStart({ ...m, headTick: m.tick }, instance);
  // A change a head brings came on the stream after the last change taken there (or in the
  // gap since): a head pushed later with the same sequence may have been made as early.
  if (seq > m.sequence)
    m = { ...m, sequence: seq, sequenceTick: m.gapSince?.tick ?? Math.max(m.sequenceTick, 0), gapSince: null };
  const copies = readCopies(m, Array.isArray(snap.messages) ? snap.messages : [], seq);
  const whole = !snap.has_more;
  // The head is the newest: as many lie at or above its oldest as it holds, every
  // change taken counted (the copies of messages deleted since are left out).
  const before: Boundary = snap.next_cursor
    ? { cursor: snap.next_cursor, hasMore: !!snap.has_more && copies.length > 0 }
    : numberedPlace(copies.length, Math.max(seq, m.sequence), m.arrivals, !!snap.has_more && copies.length > 0);
  const from = whole ? null : (copies[0]?.m ?? null);
  const read: Read = { copies, seq, from, to: null, after: null, before, askTick: ask.tick };
  if (!whole && !copies.length) return m;
  // The composer's copies sent before it was asked: the daemon's is in it, or it is gone, or older than it reaches.
  const sent = m.sent.filter((x) => x.tick > ask.tick);
  const byNumber = m.byNumber || (!snap.next_cursor && !!snap.has_more);
  const out = joinRead({ ...m, sent, byNumber }, read, { epoch: m.epoch, atHead: true, closesGap: true });
  // Made perhaps before a message no run could take: it waits for a head asked since.
  return m.leftOut && ask.tick < m.leftOut.tick ? { ...out, awaiting: true } : out;
}

// The copies left out, changed by `f` (the record kept as it is where `f` changes nothing).
function leftOutWith(leftOut: LeftOut | undefined, f: (copies: Copy[]) => Copy[]): LeftOut | undefined {
  if (!leftOut) return leftOut;
  const copies = f(leftOut.copies);
  return copies === leftOut.copies ? leftOut : { ...leftOut, copies };
}

// Asked before a message no run could take that was let go: the read may lack it, and nothing puts it in.
const lacksLeftOut = (m: RoomModel, ask: Ask) => !!m.leftOut && ask.tick < m.leftOut.cut;

// The model holding only a run at the head of `copies`, shown. A held run carries its own boundary,
// so the end an emptied room kept goes.
function onlyRun(m: RoomModel, copies: Copy[], before: Boundary | null, epoch: number, sequence: number, links = {}) {
  const run: Run = { copies, before, atHead: true, epoch, sequence, below: [], links, after: null };
  return { ...m, runs: [run], view: { run: 0, top: null }, emptyBefore: null };
}

function cached(model: RoomModel, snap: RoomHeadSnapshot, askId: string): RoomModel {
  const instance = String(snap.account_instance ?? "") || model.instance;
  const seq = Number(snap.last_included_mutation_sequence ?? 0);
  // Asked before the latest gap, it may be of an instance the stream has left
  // since: taken, it would start over a model of what came after.
  const ask = trusted(model, { ask: askId, seq, instance, head: true });
  const asked: RoomModel = { ...model, asks: without(model.asks, askId) };
  if (!ask || asked.runs.length || !asked.awaiting) return asked;
  const m = freshStart(asked, instance);
  const copies = readCopies(m, Array.isArray(snap.messages) ? snap.messages : [], 0, -1);
  if (!copies.length) return m;
  const before = { cursor: snap.next_cursor ?? null, hasMore: !!snap.has_more };
  const byNumber = m.byNumber || (!snap.next_cursor && !!snap.has_more);
  // Never current: new messages keep waiting, and the first head read replaces it whole.
  const links = before.cursor ? { [copies[0].m.id]: before } : {};
  return onlyRun({ ...m, instance, byNumber }, copies, before, -1, 0, links);
}

// Another account instance's data comes only into a model started over: its
// sequence and deletes count for the instance they came under alone. What
// stays is of no instance: the clock, the reads on their way (one asked
// before the latest gap still counts for nothing) and the messages that came
// live meanwhile, waiting for a head read asked since (current to no sequence).
function freshStart(m: RoomModel, instance: string): RoomModel {
  if (!instance || m.instance === instance) return m;
  if (!m.instance) return { ...m, instance };
  const { tick, epoch, asks, gapTick, headTick, away, sent, byNumber } = m;
  // A waiting copy's sequence counted for the old instance: it is now current to none.
  const current = (c: Copy) => (c.seq > 0 ? { ...c, seq: 0 } : c);
  // The stream since the gap is the new instance's: what of it replaced copies the old one's runs held waits too.
  const came = new Map<string, Copy>();
  for (const c of m.runs.flatMap((r) => [...r.copies, ...r.below]))
    if (c.since > m.gapTick) came.set(c.m.id, current(c));
  for (const c of m.waiting) came.set(c.m.id, current(c));
  const waiting = m.awaiting ? [...came.values()].sort(byCopy).slice(-WAITING_LIMIT) : [];
  const leftOut = leftOutWith(m.leftOut, (copies) => copies.map(current));
  return { ...emptyRoom(instance), tick, epoch, asks, gapTick, headTick, away, sent, byNumber, waiting, leftOut };
}

// Joins a read into the model, in steps that each keep the invariants: what
// the runs held goes to the read it meets, or stays apart (`sortRuns`); the
// read covers its span with its own copies and what came after it was asked
// (`cover`), and the runs it met join it (`joinedRun`, its boundary chosen by
// `boundaryBelow`); the view goes with its run (`viewAfter`).
function joinRead(
  m: RoomModel,
  read: Read,
  opts: { epoch: number; atHead: boolean; closesGap: boolean; into?: number },
): RoomModel {
  const current = opts.closesGap;
  const sorted = sortRuns(m, read, opts);
  const { run: joined, holed } = joinedRun(m, read, opts, sorted);
  const left = placesLeft(m.ladder, read);
  const ladder = read.copies[0] && read.before.cursor ? withLink(left, linkAt(read.copies[0].m, read.before)) : left;
  // What was left out within the span the read covered is in it now, or proven gone.
  const leftOut = leftOutWith(m.leftOut, (copies) => copies.filter((c) => !inSpan(read, c)));
  const closed = (out: RoomModel) => ({ ...out, leftOut, ...(current ? { awaiting: false, waiting: [] } : {}) });
  if (!joined.copies.length) {
    const empty = !sorted.kept.length && !holed && read.before.hasMore === false ? read.before : null;
    return settleView(closed({ ...m, ladder, runs: sorted.kept, emptyBefore: empty }), m);
  }
  // Runs stay in the room's order; only the newest takes new messages.
  const ordered = [...sorted.kept, joined].sort((x, y) => byCopy(x.copies[0], y.copies[0]));
  const indexOf = (r: Run) => ordered.indexOf(r);
  const runs = ordered.map((r, i) => (i < ordered.length - 1 && r.atHead ? { ...r, atHead: false } : r));
  const out: RoomModel = closed({ ...m, runs, ladder, emptyBefore: null });
  return bound({ ...out, view: viewAfter(m, read, opts, sorted, indexOf(joined), indexOf, runs.length - 1) });
}

interface SortedRuns {
  // Copies the read covers (of the runs it meets or replaces), and the runs it meets, by index.
  held: Copy[];
  merged: number[];
  // The runs that stay apart, with their indices before; the reader's part of a run kept across a gap.
  kept: Run[];
  keptIndex: number[];
  readerPart: Run | null;
}

// Which runs a read meets (it joins them), replaces (a head closing a gap
// replaces every run not current, but for the reader's part below it), or leaves apart.
function sortRuns(m: RoomModel, read: Read, opts: { closesGap: boolean; into?: number }): SortedRuns {
  const out: SortedRuns = { held: [], merged: [], kept: [], keptIndex: [], readerPart: null };
  const belowSpan = (c: Copy) => !!read.from && byTime(c.m, read.from) < 0;
  // Reading older pages: newer messages than the window holds are not on screen. A view whose window
  // reaches the newest follows the head, whatever it paged back through.
  const readsOlder = m.view.top !== null && paging(m).hasNewer;
  for (let i = 0; i < m.runs.length; i++) {
    const run = m.runs[i];
    const notCurrent = !isCurrent(m, run);
    const oldest = run.copies[0];
    const newest = run.copies[run.copies.length - 1];
    const reaches = !read.from || (!!newest && byCopy(newest, { m: read.from, seq: 0, since: 0 }) >= 0);
    const adjoins = !!read.from && !!run.after && byTime(read.from, run.after) <= 0;
    const meets = i === opts.into || ((reaches || adjoins) && (!read.to || byTime(oldest.m, read.to) < 0));
    if (opts.closesGap && notCurrent) {
      if (i === m.view.run && readsOlder && belowSpan(oldest)) {
        out.readerPart = readerPartOf(m, run, belowSpan);
        out.held.push(...run.copies.filter((c) => !belowSpan(c)));
        out.kept.push(out.readerPart);
        out.keptIndex.push(i);
      } else out.held.push(...run.copies, ...run.below);
    } else if (meets) {
      out.merged.push(i);
      out.held.push(...run.copies, ...run.below);
    } else {
      out.kept.push(run);
      out.keptIndex.push(i);
    }
  }
  if (opts.closesGap) out.held.push(...m.waiting);
  out.held.push(...(m.leftOut?.copies ?? []));
  return out;
}

// A place inside a run that lacks its message: the run is proven whole there,
// so the message is gone (a walk's page read before its delete names it still).
function lackedInside(m: RoomModel, l: Link): boolean {
  return m.runs.some((run) => insideRun(run, l) && !run.copies.some((c) => c.m.id === l.id));
}

// Whether a place lies strictly within the stretch a run proves whole: above its
// oldest copy and below its newest at the daemon's time.
export function insideRun(run: Run, l: Link): boolean {
  const at = placeOf(l);
  return byTime(at, run.copies[0].m) > 0 && byTime(at, run.copies[run.copies.length - 1].m) < 0;
}

// The reader's run across a gap: of what lies below the head, at most the
// window stays on screen, to be read again (readAgain) before it is current.
function readerPartOf(m: RoomModel, run: Run, belowSpan: (c: Copy) => boolean): Run {
  const below = run.copies.filter(belowSpan);
  const from = Math.min(Math.max(0, windowStart(m)), Math.max(0, below.length - 1));
  const part = below.slice(from, from + WINDOW_LIMIT);
  const whole = part.length === run.copies.length;
  return {
    ...run,
    copies: part,
    before: from === 0 ? run.before : placeAt(run, from),
    floor: from === 0 ? run.floor : null,
    below: from === 0 ? run.below : [],
    after: whole ? run.after : from + part.length < below.length ? below[from + part.length].m : null,
    links: pruneLinks(run.links, part),
    // Read again from above where it reached, not from above the part: what came in the gap lies above
    // there, with no place between to read it down from but the head's.
    heldUpTo: run.heldUpTo ?? run.after ?? run.copies[run.copies.length - 1].m,
  };
}

// The run a read makes with the runs it met: their copies outside its span
// and its cover within, from above a hole (a copy that went from a met run
// after the read was asked: the read cannot vouch for its span up to there).
function joinedRun(
  m: RoomModel,
  read: Read,
  opts: { epoch: number; atHead: boolean; closesGap: boolean },
  sorted: SortedRuns,
): { run: Run; holed: boolean } {
  const inRead = cover(read, sorted.held);
  const mergedRuns = sorted.merged.map((i) => m.runs[i]);
  const ids = new Set(inRead.map((c) => c.m.id));
  const under = read.from ? mergedRuns.flatMap((r) => r.copies.filter((c) => byTime(c.m, read.from!) < 0)) : [];
  const over = read.to ? mergedRuns.flatMap((r) => r.copies.filter((c) => byTime(c.m, read.to!) >= 0)) : [];
  const cuts = mergedRuns.map((r) => r.cut).filter((c): c is Copy => !!c);
  const lost = cuts.filter((c) => inSpan(read, c) && c.since > read.askTick);
  const hole = lost.length ? cutWith(null, lost) : null;
  const aboveHole = (c: Copy) => !hole || byCopy(c, hole) > 0;
  const copies = [...under.filter((c) => !ids.has(c.m.id)), ...inRead, ...over.filter((c) => !ids.has(c.m.id))]
    .sort(byCopy)
    .filter(aboveHole);
  // A met run's cut above the joined run's oldest lies where another met run's copies hold the room.
  const cut = cutWith(
    null,
    cuts.filter((c) => (!inSpan(read, c) || c.since > read.askTick) && (!copies[0] || byCopy(c, copies[0]) < 0)),
  );
  // Live copies below the span wait there for the page that reaches them, those that waited for this head too:
  // a read asked before they came, answered later, counts on them.
  const belowById = new Map<string, Copy>();
  for (const c of [...mergedRuns.flatMap((r) => r.below), ...(opts.closesGap ? m.waiting : [])]) {
    if (inSpan(read, c) || ids.has(c.m.id) || (copies[0] && byCopy(c, copies[0]) >= 0)) continue;
    const other = belowById.get(c.m.id);
    belowById.set(c.m.id, other ? fresher(other, c) : c);
  }
  const below = [...belowById.values()].sort(byCopy).filter(aboveHole);
  const links: Record<string, Boundary> = Object.assign({}, ...mergedRuns.map((r) => r.links));
  if (read.copies[0] && read.before.cursor) links[read.copies[0].m.id] = read.before;
  const atHead = opts.atHead || mergedRuns.some((r) => r.atHead);
  const given = hole
    ? { before: null }
    : boundaryBelow(read, copies[0], mergedRuns, under.length > 0, links, opts.atHead);
  const run: Run = {
    copies,
    ...given,
    atHead,
    epoch: opts.epoch,
    sequence: Math.min(read.seq, ...mergedRuns.map((r) => r.sequence)),
    // Nothing waits below the room's first: the read that reached it found none of them.
    ...keptBelow(given.before?.hasMore === false ? [] : below, cut),
    links: pruneLinks(links, copies),
    after: atHead ? null : afterJoined(read, copies, mergedRuns),
    stale: staleMark(m, read, copies, mergedRuns),
  };
  return { run, holed: !!hole };
}

// The boundary below a joined run is the one given for its oldest message:
// a met run's that reaches below the read; the read's own (its oldest, or a
// page that reached the room's first message); else one a read gave there, if
// any is known (a copy kept for having come after the read was asked, older
// than what it read, has none).
// A met run's boundary comes with where that run begins.
function boundaryBelow(
  read: Read,
  first: Copy | undefined,
  mergedRuns: readonly Run[],
  reachesUnder: boolean,
  links: Record<string, Boundary>,
  headRead: boolean,
): Pick<Run, "before" | "floor"> {
  const of = (r: Run) => ({ before: r.before, floor: r.floor });
  if (reachesUnder) return of(mergedRuns[0]);
  if (!first || (!read.from && !headRead) || read.copies[0]?.m.id === first.m.id) return { before: read.before };
  return { before: links[first.m.id] ?? null };
}

// Up to where the joined run is known to reach: the message above its newest
// (a read that reaches up to its place proves the run reaches it).
function afterJoined(read: Read, copies: readonly Copy[], mergedRuns: readonly Run[]): RoomMessage | null {
  const top = copies[copies.length - 1];
  if (read.after && top && byTime(top.m, read.after) < 0) return read.after;
  return mergedRuns.find((r) => r.copies[r.copies.length - 1]?.m.id === top?.m.id)?.after ?? null;
}

// The read is current; what a met run held outside its span is no more so
// than it was (all of one kept across a gap, or up to its mark): the newest of it.
function staleMark(m: RoomModel, read: Read, copies: readonly Copy[], mergedRuns: readonly Run[]): RoomMessage | null {
  const unsure = (r: Run) =>
    r.epoch !== m.epoch ? r.copies : r.stale ? r.copies.filter((c) => byTime(c.m, r.stale!) <= 0) : [];
  const ids = new Set(mergedRuns.flatMap((r) => unsure(r).filter((c) => !inSpan(read, c))).map((c) => c.m.id));
  let stale: RoomMessage | null = null;
  for (const c of copies) if (ids.has(c.m.id)) stale = c.m;
  return stale;
}

// The view goes with its run: into the joined one, or stays on one kept
// apart; a view that follows the newest follows the head. The reader's part
// stays shown unless the window began in the head's span (the window's first
// message is a place, not a copy: deleted meanwhile, it still lies where it was).
function viewAfter(
  m: RoomModel,
  read: Read,
  opts: { atHead: boolean },
  sorted: SortedRuns,
  at: number,
  indexOf: (r: Run) => number,
  last: number,
): View {
  const shownBefore = m.view.run;
  const newest = { run: at >= 0 ? at : last, top: null };
  if (sorted.merged.includes(shownBefore)) return at >= 0 ? { run: at, top: m.view.top } : newest;
  const follows = opts.atHead && m.view.top === null;
  const k = sorted.keptIndex.indexOf(shownBefore);
  if (k < 0 || follows) return newest;
  const shown = sorted.kept[k];
  const stays = shown !== sorted.readerPart || (!!m.view.top && !!read.from && byTime(m.view.top, read.from) < 0);
  const run = stays ? indexOf(shown) : at;
  return run >= 0 ? { run, top: m.view.top } : newest;
}

// The ladder without the places a read shows gone: it holds every message
// of its span, so a place there naming a message it lacks names one deleted
// (its event perhaps lost in a gap).
function placesLeft(ladder: Link[], read: Read): Link[] {
  const held = new Set(read.copies.map((c) => c.m.id));
  const kept = (l: Link) =>
    held.has(l.id) ||
    (read.from !== null && byTime(placeOf(l), read.from) < 0) ||
    (read.to !== null && byTime(placeOf(l), read.to) >= 0);
  return ladder.every(kept) ? ladder : ladder.filter(kept);
}

// The ladder with one place more (a place read again takes the newer boundary).
function withLink(ladder: readonly Link[], link: Link): Link[] {
  let i = ladder.length;
  while (i > 0 && byTime(placeOf(ladder[i - 1]), placeOf(link)) > 0) i--;
  const out = ladder.slice();
  if (i > 0 && ladder[i - 1].id === link.id) out[i - 1] = link;
  else out.splice(i, 0, link);
  return out;
}

// A run's cut with `gone` dropped too.
function cutWith(cut: Copy | null | undefined, gone: readonly Copy[]): Copy | null {
  let out = cut ?? null;
  for (const c of gone) out = !out ? c : { ...(byCopy(c, out) > 0 ? c : out), since: Math.max(out.since, c.since) };
  return out;
}

// The newest BELOW_LIMIT live copies below a run; what goes leaves its cut.
function keptBelow(below: Copy[], cut: Copy | null | undefined): { below: Copy[]; cut: Copy | null } {
  const from = Math.max(0, below.length - BELOW_LIMIT);
  return { below: below.slice(from), cut: cutWith(cut, below.slice(0, from)) };
}

// The boundaries of a run that lost the copies `gone` (every boundary names a copy the run holds, so
// the others stay): in work as large as what went, not as the run, which a flood trims at every message.
// The same as `pruneLinks` by what stays.
export function linksWithout(links: Record<string, Boundary>, gone: readonly Copy[]): Record<string, Boundary> {
  let out = links;
  for (const c of gone) {
    if (!(c.m.id in out)) continue;
    if (out === links) out = { ...links };
    delete out[c.m.id];
  }
  return out;
}

export function pruneLinks(links: Record<string, Boundary>, copies: readonly Copy[]): Record<string, Boundary> {
  const ids = idsOf(copies);
  const out: Record<string, Boundary> = {};
  for (const [id, b] of Object.entries(links)) if (ids.has(id)) out[id] = b;
  return out;
}

// Numbered pages. A daemon that gives no cursor numbers its pages from the
// newest: page k holds what lay PAGE_SIZE·(k-1)+1 to PAGE_SIZE·k from the
// newest when it was read, which every delete and arrival above moves. How
// deep a run's oldest lies, which page to read below it, and whether a page
// read by number goes on from a run's edge: here, and nowhere else.

// A place that says how to read below it: a cursor, or how deep it lies.
const readable = (b: Boundary | null | undefined) => !!b && b.hasMore && (!!b.cursor || numbered(b));

// A place by how deep its message lies (the top comment says what holds).
export const numbered = (b: Boundary | null | undefined): b is Boundary & { depth: number; seq: number } =>
  !!b && !b.cursor && typeof b.depth === "number";

// A numbered place with `depth` messages at or above it as of `seq`, the first read there looking at that depth.
const numberedPlace = (depth: number, seq: number, arrivals: number, hasMore = true): Boundary => ({
  cursor: null,
  hasMore,
  depth,
  seq,
  arrivals,
});

// The place below a page by number's oldest, and whether more lies below it.
function belowPage(r: PageRead, arrivals: number): Boundary {
  const [n, p] = [r.number!, r.page];
  const more = !!p.has_more || n < Number(p.total_pages);
  return numberedPlace(PAGE_SIZE * (n - 1) + (p.messages ?? []).length, seqOf(p), arrivals, more);
}
// Just above a message and below the next: the end of a span that holds it.
const justAbove = (m: RoomMessage): RoomMessage => ({ ...m, id: `${m.id}\u0000` });

// The page holding the message just below `depth` messages from the newest.
const pageBelow = (depth: number) => Math.floor(Math.max(0, depth) / PAGE_SIZE) + 1;

// The place below a run's copy `i`: a read's cursor given there, or (numbered)
// the place below its oldest, `i` messages higher.
function placeAt(run: Run, i: number): Boundary | null {
  if (!numbered(run.before)) return run.links[run.copies[i].m.id] ?? null;
  return i ? { ...moved(run.before, -i), hasMore: true } : run.before;
}

// A place `k` deeper (or, k < 0, higher) than it said, wherever it looks.
function moved(b: Boundary & { depth: number }, k: number): Boundary {
  const by = (n: number | undefined) => (n === undefined ? n : Math.max(0, n + k));
  return { ...b, depth: by(b.depth)!, guess: by(b.guess), hi: by(b.hi) };
}

// How deep run `i`'s oldest lies: proven (its place's depth, or the copies
// the current runs from it up hold, all of them real messages at or above
// it), with the sequence and blindness that proof counts from; and where a
// read looks first: the place's guess moved on by the new messages come
// since, within the estimate `hi` (a page that lay below), as `placed`, and
// no shallower than proven, as `guess`.
// For a page asked at `asked`, only copies known to exist then count (the daemon may have read it before).
type Proof = { lo: number; seq: number; blind: boolean };
function depthOf(m: RoomModel, i: number, heard = m.sequence, asked = Infinity) {
  const b = m.runs[i].before;
  const place = numbered(b)
    ? b
    : { depth: 0, seq: heard, blind: false, guess: undefined, hi: undefined, arrivals: m.arrivals };
  let held = 0;
  for (const run of m.runs.slice(i)) if (isCurrent(m, run)) for (const c of run.copies) if (c.since <= asked) held++;
  // The copies held are current to what the stream brought: a delete it has not brought may have taken any.
  // Of the two proofs the one that leaves more once the changes each has not counted are taken as deletes.
  const counted = (p: Proof) => (p.blind ? p.seq : Math.max(heard, p.seq));
  const own = { lo: place.depth, seq: place.seq, blind: !!place.blind };
  const copies = { lo: held, seq: heard, blind: false };
  const proof = copies.lo + counted(copies) > own.lo + counted(own) ? copies : own;
  const since = m.arrivals - (place.arrivals ?? m.arrivals);
  const hi = place.hi === undefined ? Infinity : place.hi + since;
  const placed = Math.min((place.guess ?? place.depth) + since, hi);
  return { ...proof, guess: Math.max(proof.lo, placed), hi, placed };
}

// The page by number holding what lies just above run `i`'s copy `at`: around it as guessed, unless the run
// above begins deeper (a gap's messages the guess missed): then as far again below there as the guess fell
// short (each miss doubles the step), or halfway to a page below it; the page read below that run where the
// newest so placed lies no deeper than it ends (one that stops short would join the run above alone, whose
// bound may let it go again).
function aboveRun(
  m: RoomModel,
  i: number,
  at: number,
  heard: number,
  head: boolean,
): Extract<NextRead, { kind: "page" | "head" }> {
  if (i + 1 >= m.runs.length) return around(m, i, at, head);
  const d = depthOf(m, i);
  const begins = depthOf(m, i + 1, heard).lo;
  const guessed = newestGuessed(m, i, at);
  const newest =
    guessed > begins ? guessed : d.hi < Infinity ? Math.floor((begins + d.hi - at) / 2) : 2 * begins - guessed;
  const under = pageUnder(m, i + 1, heard);
  if (newest <= PAGE_SIZE * under) return { kind: "page", from: m.runs[i + 1].copies[0].m.id, cursor: "", page: under };
  return around(m, i, at, head, newest);
}

// How deep run `i`'s copy `at` is guessed to lie: as its place guesses, the
// copies below it counted. A gap's changes are mostly elsewhere; where they
// took messages above it, the page read there lies inside the run and
// measures it.
function newestGuessed(m: RoomModel, i: number, at: number): number {
  return depthOf(m, i).guess - at;
}

// The page by number around run `i`'s copy `at` (its newest), lying at
// `newest`: the one holding the message just above it (and, where it lies as
// guessed, it too); the head where that is the newest page (unless `head` is
// false: read again from there down).
function around(
  m: RoomModel,
  i: number,
  at = m.runs[i].copies.length - 1,
  head = true,
  newest = newestGuessed(m, i, at),
): Extract<NextRead, { kind: "page" | "head" }> {
  const page = pageBelow(newest - 2);
  if (page === 1 && head) return { kind: "head" };
  return { kind: "page", from: m.runs[i].copies[at].m.id, cursor: "", page, around: true };
}

// The page to read below run `i`'s oldest: the one just below a proven depth,
// else the one holding it (so that it shares the run's edge): where only
// guessed, where a gap came since the proof, or where a page just below
// could not be proven to go on from it (it lies no deeper than proven).
function pageUnder(m: RoomModel, i: number, heard: number): number {
  const d = depthOf(m, i, heard);
  return d.guess > d.lo || d.blind || d.hi <= d.lo ? pageBelow(d.guess - 1) : pageBelow(d.lo);
}

// What a page by number proves of the edge `to` it was asked at, at least
// `lo` at or above it as of `seq` (every change after it that the stream has
// not brought, up to the page's sequence, may have been a delete above it; a
// blind place counts every change since `seq` so): that it goes on from the
// edge (it holds messages on both sides of it; or only below it, starting no
// further down than the proven depth; or the room's first lies above it), or
// where the edge lies (deeper than the page holds; above its start), with
// `floor`, the proven depth as the page counts.
// `next`: the edge is where a deleted oldest lay, not a message, and `next` the one held just above it: the
// edge's depth counts the messages above it alone, so a page whose oldest is `next` measures it exactly
// (one that lacks `next` lies above it, `next` counted).
type Edge = { to: RoomMessage; lo: number; seq: number; blind: boolean; next?: RoomMessage };
// The depth a proof leaves as a page of sequence `seq` counts: each change it counts that the proof does not
// may have been a delete above.
const provenAt = (p: Proof, seq: number, heard: number) =>
  Math.max(0, p.lo - Math.max(0, seq - (p.blind ? p.seq : Math.max(heard, p.seq))));
type Learnt = { lo?: number; hi?: number; seq: number; at?: number; exact?: boolean; floor?: number; blind?: boolean };
function goesOn(r: PageRead, edge: Edge, heard: number): true | Learnt {
  const msgs = r.page.messages ?? [];
  const start = PAGE_SIZE * (r.number! - 1);
  const seq = seqOf(r.page);
  const below = msgs.filter((x) => byTime(x, edge.to) < 0).length;
  // No fewer than none: the newest page that holds only older messages goes on from any edge.
  const low = provenAt(edge, seq, heard);
  if (below && below < msgs.length) return true;
  if (below || (!r.page.has_more && !msgs.length)) return low >= start ? true : { hi: start, seq, floor: low };
  if (!r.page.has_more) return true;
  const oldest = msgs.reduce<RoomMessage | undefined>((a, x) => (!a || byTime(x, a) < 0 ? x : a), undefined);
  const exact = msgs.some((x) => x.id === edge.to.id) || (!!edge.next && oldest?.id === edge.next.id);
  return { lo: start + msgs.length + (exact ? 0 : 1), seq, exact, floor: low };
}

// How deep a run's oldest lay when a page by number was read that shares a
// message with it: that message's place in the page, and as many again as
// the run holds below it (undefined where they share none).
function measured(r: PageRead, run: Run): number | undefined {
  const msgs = [...(r.page.messages ?? [])].sort(byTime);
  const at = new Map(run.copies.map((c, i) => [c.m.id, i]));
  const j = msgs.findIndex((x) => at.has(x.id));
  return j < 0 ? undefined : PAGE_SIZE * (r.number! - 1) + (msgs.length - j) + at.get(msgs[j].id)!;
}

// A run's place with what a page showed of it, and the next read looking where
// a message they share puts it, else halfway within what is known (or, with
// no size known, twice as deep).
function learnt(m: RoomModel, i: number, l: Learnt, heard: number): RoomModel {
  const run = m.runs[i];
  const d = depthOf(m, i, heard);
  const b: Boundary = numbered(run.before) ? run.before : numberedPlace(d.lo, d.seq, m.arrivals);
  const since = m.arrivals - (b.arrivals ?? m.arrivals);
  // A proof as deep, and newer, stands in for the one held (which may count from before a gap); an exact one always.
  const raise = l.lo !== undefined && (l.exact || l.lo >= b.depth!);
  let hi = l.exact ? Infinity : Math.min(b.hi === undefined ? Infinity : b.hi + since, l.hi ?? Infinity);
  // The edge lies higher than proven, where the page counts: the changes it counts that the stream has not
  // brought took messages above it. The place is then proven as of the page, each of them a delete.
  const rebased = !raise && l.floor !== undefined && l.floor <= hi && hi < Math.max(b.depth!, d.lo);
  const depth = raise ? l.lo! : rebased ? l.floor! : b.depth!;
  const low = rebased ? depth : Math.max(depth, d.lo);
  // Exact (the edge the page's oldest): the page just below is read next; an estimate arrivals outran goes.
  if (hi < low) hi = Infinity;
  const guess = l.exact
    ? low
    : l.at !== undefined
      ? Math.max(low, l.at)
      : hi === Infinity
        ? 2 * low + PAGE_SIZE
        : Math.floor((low + hi) / 2);
  const before: Boundary = {
    ...b,
    depth,
    seq: raise || rebased ? l.seq : b.seq!,
    blind: raise ? !!l.blind : rebased ? d.blind : b.blind,
    hi: hi === Infinity ? undefined : hi,
    guess,
    arrivals: m.arrivals,
  };
  return putRun(m, i, { ...run, before });
}

// The pages of a read by number that go on from the edge they were asked at
// (and from each other, each from the oldest of the one before, proven exact),
// or the model with the edge's place learnt where the first does not. Read
// `around` the newest of a run, the first page is taken where it holds
// anything newer (it shares that edge, or stands as a run of its own above).
function numberedPages(
  m: RoomModel,
  input: PageInput,
  at: { into?: number; to: RoomMessage; edge: Edge | null },
  heard: number,
): PageRead[] | RoomModel {
  const out: PageRead[] = [];
  let edge = at.edge;
  // Learnt of the edge: of a run's oldest directly, of its newest (read around it) as deep as the run is long above it.
  const up = edge || at.into === undefined ? 0 : m.runs[at.into].copies.findIndex((c) => c.m.id === at.to.id);
  // Read around a run's newest down past its oldest (or to the room's first), a page holding that newest goes on from it.
  const last = (input.more ?? []).at(-1)?.page ?? input.page;
  const oldest = at.into === undefined ? undefined : m.runs[at.into].copies[0].m;
  const through = !edge && !!oldest && (!last.has_more || (last.messages ?? []).some((x) => byTime(x, oldest) < 0));
  const pages = [{ page: input.page, number: input.number }, ...(input.more ?? [])];
  for (const r of pages) {
    if (!r.number) break;
    const msgs = [...(r.page.messages ?? [])].sort(byTime);
    const seq = seqOf(r.page);
    // Nothing above the newest: it lies no deeper than the page begins, and as deep as its run's proof leaves it.
    const going: true | Learnt = edge
      ? goesOn(r, edge, heard)
      : msgs.some((x) => byTime(x, at.to) > 0) || (through && msgs.some((x) => x.id === at.to.id))
        ? true
        : { hi: PAGE_SIZE * (r.number - 1) + 1, seq, floor: provenAt(depthOf(m, at.into!, heard), seq, heard) - up };
    if (going !== true) {
      if (out.length || at.into === undefined) return out.length ? out : m;
      const by = (n: number | undefined) => (n === undefined ? n : n + up);
      const shifted = { ...going, lo: by(going.lo), hi: by(going.hi), floor: by(going.floor) };
      return learnt(m, at.into, { ...shifted, at: measured(r, m.runs[at.into]) }, heard);
    }
    out.push(r);
    if (!r.page.has_more || !msgs.length) break;
    edge = { to: msgs[0], lo: PAGE_SIZE * (r.number - 1) + msgs.length, seq, blind: false };
  }
  return out;
}

// A delete leaves one message fewer at or above every place at or below its
// message (held, or a place itself): their depths go one down (those that
// count it already stay). A message the model knows nothing of may lie anywhere but
// inside the current run at the head, which holds every message from its oldest up; one whose delete
// comes `late` (after a head or page current to it) may have lain there too.
function placesLowered(m: RoomModel, id: string, seq: number, late: boolean): RoomModel {
  const lowers = (run: Run): run is Run & { before: Boundary & { depth: number; seq: number } } =>
    numbered(run.before) && seq > run.before.seq;
  if (!m.runs.some(lowers)) return m;
  let held: RoomMessage | undefined;
  for (const copies of [...m.runs.flatMap((r) => [r.copies, r.below]), m.waiting])
    held ??= copies.find((c) => c.m.id === id)?.m;
  const known = m.ladder.find((l) => l.id === id);
  held ??= known && placeOf(known);
  // A message not held lies below the run at the head (the run would hold it).
  const top = m.runs[m.runs.length - 1];
  const whole = !late && top && top.atHead && isCurrent(m, top) ? top.copies[0].m : null;
  const below = (place: RoomMessage) => (held ? byTime(place, held) <= 0 : !whole || byTime(place, whole) < 0);
  const runs = m.runs.map((r) =>
    lowers(r) && below(r.floor ?? r.copies[0].m) ? { ...r, before: moved(r.before, -1) } : r,
  );
  return { ...m, runs };
}

type PageInput = Extract<RoomInput, { kind: "page" }>;
export const seqOf = (p: RoomMessagePage) => Number(p.last_included_mutation_sequence ?? 0);

// The place a page by cursor gives below its oldest message; null where it gives none.
export function placeGiven(read: PageRead): Boundary | null {
  return read.page.next_cursor ? { cursor: read.page.next_cursor, hasMore: !!read.page.has_more } : null;
}

// The edge a page was asked at: below a run's oldest (`into`), below a place of
// the ladder whose message is not held (`above`), or (by number) around a run's
// newest; null when that edge has changed meanwhile (it is asked again).
function placeAsked(m: RoomModel, input: PageInput, heard: number, asked: number) {
  if (input.around) {
    const into = m.runs.findIndex((r) => r.copies.some((c) => c.m.id === input.from));
    const to = into < 0 ? undefined : m.runs[into].copies.find((c) => c.m.id === input.from)!.m;
    return to ? { into, to, edge: null } : null;
  }
  // Its oldest deleted, a run begins where that lay: a page below there goes on from it. So does one
  // asked below a later oldest deleted since (every copy between went before it).
  const gone = input.edge && input.from in m.deleted ? input.edge : null;
  const between = (r: Run) => !!gone && !!r.floor && byTime(r.floor, gone) <= 0 && byTime(gone, r.copies[0].m) < 0;
  const edge = (r: Run) => (r.floor?.id === input.from || between(r) ? r.floor : r.copies[0]?.m);
  const found = m.runs.findIndex((r) => edge(r)?.id === input.from || between(r));
  const into = found < 0 ? undefined : found;
  const to = into !== undefined ? edge(m.runs[into])! : (input.above ?? null);
  if (!to || (to.id !== input.from && !(into !== undefined && between(m.runs[into])))) return null;
  return { into, to, edge: into === undefined ? null : edgeOf(m, into, to, heard, asked) };
}

// Run `i`'s old end `to` as a page below it is measured against: its oldest, or the floor a deleted oldest left.
function edgeOf(m: RoomModel, i: number, to: RoomMessage, heard: number, asked = Infinity): Edge {
  const d = depthOf(m, i, heard, asked);
  const next = to === m.runs[i].floor ? m.runs[i].copies[0].m : undefined;
  return { to, lo: d.lo, seq: d.seq, blind: d.blind, next };
}

function page(model: RoomModel, input: PageInput): RoomModel {
  let m: RoomModel = { ...model, asks: without(model.asks, input.ask), byNumber: model.byNumber || !!input.number };
  // The pages of one read come in the daemon's order: the first is the one furthest behind.
  const seq = seqOf(input.page);
  const ask = trusted(model, { ask: input.ask, seq, instance: String(input.page.account_instance ?? ""), head: false });
  if (ask && seq > (m.readSequence ?? 0)) m = { ...m, readSequence: seq };
  const heard = input.heard ?? m.sequence;
  const at = ask && !lacksLeftOut(m, ask) && placeAsked(m, input, heard, ask.tick);
  if (!at && ask && !lacksLeftOut(m, ask) && input.seek) return foundBelow(m, input, ask.tick);
  if (!at || (input.number && !at.edge && !input.around)) return m;
  const taken = input.number ? numberedPages(m, input, at, heard) : [{ page: input.page }, ...(input.more ?? [])];
  if (!Array.isArray(taken)) return input.around ? taken : found(apart(taken, input, at.to, ask!.tick), input);
  if (!taken.length) return m;
  const { into, to } = at;
  const last = taken[taken.length - 1];
  const p = last.page;
  const messages = taken.flatMap((r) => r.page.messages ?? []);
  // Around a run's newest the read spans its pages; else it reads up to the edge it was asked at, or by
  // number (a whole stretch) to the first it holds above the edge: an edge it lacks is gone.
  const sorted = input.number || input.around ? [...messages].sort(byTime) : [];
  const newest = input.around ? sorted.at(-1) : undefined;
  const end = (input.number && sorted.find((x) => byTime(x, to) > 0)) || to;
  const copies = readCopies(m, messages, seq).filter((c) => !!newest || byTime(c.m, end) < 0);
  // The place below the oldest: as the last page gives it.
  const before: Boundary = last.number
    ? belowPage(last, m.arrivals)
    : !p.has_more
      ? { cursor: null, hasMore: false }
      : (placeGiven(last) ?? numberedPlace(0, seqOf(p), m.arrivals));
  const span = newest ? { to: justAbove(newest), after: null } : { to: end, after: end };
  const from = before.hasMore ? (copies[0]?.m ?? to) : null;
  const read: Read = { copies, seq, from, ...span, before, askTick: ask!.tick };
  const joinInto = input.around ? undefined : into;
  const joined = joinRead(m, read, { epoch: m.epoch, atHead: false, closesGap: false, into: joinInto });
  const out = last.number ? measuredBelow(joined, last, heard, !!input.catchUp && !input.around) : joined;
  // A page on the way to newer messages joins without moving the view: it moves on from the reader's place.
  // Found where a window that went was, it shows there though a head took the view up meanwhile.
  if (input.catchUp || joinInto === undefined || (m.view.run !== joinInto && !input.seek) || !copies.length) return out;
  // Older messages read for the shown run: the window starts at the oldest of them, as far as `keep` lets it.
  const run =
    m.view.run === joinInto ? out.view.run : out.runs.findIndex((r) => r.copies.some((c) => c.m.id === copies[0].m.id));
  if (run < 0) return out;
  const oldest = out.runs[run].copies.findIndex((c) => c.m.id === copies[0].m.id);
  return bound({ ...out, view: { run, top: out.runs[run].copies[keeping(out.runs[run], oldest, input.keep)].m } });
}

// A page read by number measures where a run it meets begins, as of the page (the copies between as of what
// the stream brought): lying inside the run, as many lie at or above its oldest as above the page's oldest and
// the copies between (where a gap since may have taken some, every change after it as a delete). Lying wholly
// above a run (held by none, or `under` the run above, read for that run's newest), as many as lie at or above
// the page's oldest and, where that run is current (a gap since may have taken any of its copies), all it holds
// besides.
// Deeper than the run's place proves, it stands in for it (else each read there would ask the same page again);
// under the run above, deeper than its place guesses, whatever the copies held prove: the place learns it fell
// short and looks twice as deep next (else each read for its newest would step one page down).
function measuredBelow(m: RoomModel, r: PageRead, heard: number, under: boolean): RoomModel {
  const oldest = [...(r.page.messages ?? [])].sort(byTime)[0];
  if (!oldest) return m;
  const seq = Math.min(seqOf(r.page), heard);
  const i = m.runs.findIndex((run) => run.copies.some((c) => c.m.id === oldest.id));
  if (i >= 0 && m.runs[i].copies[0].m.id !== oldest.id) {
    const run = m.runs[i];
    const lo = numbered(run.before) ? measured(r, run) : undefined;
    // Copies a gap left unsure count as of what the run is current to: each change since may have taken one.
    const blind = !isCurrent(m, run);
    const at = blind ? Math.min(seq, run.sequence) : seq;
    return lo !== undefined && lo > depthOf(m, i, heard).lo
      ? learnt(m, i, { lo, seq: at, exact: true, blind }, heard)
      : m;
  }
  if (i >= 0 && !under) return m;
  const j = m.runs.map((run) => byTime(run.copies.at(-1)!.m, oldest) < 0).lastIndexOf(true);
  const run = m.runs[j];
  if (!numbered(run?.before)) return m;
  const held = isCurrent(m, run) ? run.copies.length : 0;
  const lo = PAGE_SIZE * (r.number! - 1) + (r.page.messages ?? []).length + held;
  const d = depthOf(m, j, heard);
  return lo > (i < 0 ? d.lo : d.placed) ? learnt(m, j, { lo, seq }, heard) : m;
}

// A page by number tells how many pages the room has: at least `least` messages, the model's count of them. More
// than it counted are new messages the stream has not brought yet: each moves the guesses as one heard does, and
// is `ahead`, not counted again when it comes. (Those a gap hid never come: the new messages after them go
// uncounted until the next page counts them.)
function sized(m: RoomModel, input: PageInput): RoomModel {
  const pages = Math.max(...[input, ...(input.more ?? [])].map((r) => Number(r.page.total_pages) || 0));
  if (!(pages > 0) || m.asks[input.ask ?? ""]?.epoch !== m.epoch) return m;
  const least = PAGE_SIZE * (pages - 1) + 1;
  if (!m.size) return { ...m, size: { least, ahead: 0 } };
  const more = Math.max(0, least - m.size.least);
  // Deletes may leave the room smaller than counted: no more than the page's pages hold.
  const size = { least: Math.min(m.size.least + more, PAGE_SIZE * pages), ahead: m.size.ahead + more };
  return { ...m, size, arrivals: m.arrivals + more };
}

// `n` new messages come live: each moves the guesses of where to read, but those a page counted already.
function arrived(m: RoomModel, n: number): Pick<RoomModel, "arrivals" | "size"> {
  const counted = Math.min(n, m.size?.ahead ?? 0);
  const size = m.size && { least: m.size.least + n - counted, ahead: m.size.ahead - counted };
  return { arrivals: m.arrivals + n - counted, size };
}

// A page by number tells how many pages the room has, and the run that begins the room lies on the last of
// them: its place's guess and bound (which only choose the page to ask) go no shallower than those begin.
function sizedFirst(m: RoomModel, p: RoomMessagePage): RoomModel {
  const pages = Number(p.total_pages);
  const first = m.runs[0];
  if (!(pages > 1) || !first || first.before?.hasMore !== false || !numbered(first.before)) return m;
  const d = depthOf(m, 0);
  const least = PAGE_SIZE * (pages - 1) + 1;
  if (d.guess >= least) return m;
  const hi = d.hi === Infinity ? undefined : Math.max(d.hi, PAGE_SIZE * pages);
  return putRun(m, 0, { ...first, before: { ...first.before, guess: least, hi, arrivals: m.arrivals } });
}

// A page found for a press whose window went, standing as a run of its own: the view shows it from its
// oldest where it, or the page above read with it, holds messages at or above where the window began. The
// press reads only a page that holds a message older than there, or the room's last: nothing lies between,
// or nothing older is left.
function found(m: RoomModel, input: PageInput): RoomModel {
  const seek = input.seek;
  const pages = [input, ...(input.more ?? [])];
  const ids = new Set((pages[pages.length - 1].page.messages ?? []).map((x) => x.id));
  const side = !!seek && pages.some((r) => r.page.messages?.some((x) => byTime(x, seek) >= 0));
  const run = side ? m.runs.findIndex((r) => r.copies.some((c) => ids.has(c.m.id))) : -1;
  return run < 0 ? m : bound({ ...m, view: { run, top: m.runs[run].copies[0].m } });
}

// A found page whose run grew down while it was on its way (a head read meanwhile), or went (the head read's
// run shown instead), is still the stretch where the window was: it stands apart below the run as it is now.
function foundBelow(m: RoomModel, input: PageInput, askTick: number): RoomModel {
  const run = m.runs.find((r) => r.copies.some((c) => c.m.id === input.from)) ?? shownRun(m);
  return run ? found(apart(m, input, run.floor ?? run.copies[0].m, askTick), input) : m;
}

// A page by number below the edge that could not be proven to go on from it is
// still a stretch of the room: it stays as a run of its own (up to its newest),
// and the page that proves the join meets it too. Pages read with it that reach
// the edge (one measured it) stay with the run.
function apart(m: RoomModel, input: PageInput, to: RoomMessage, askTick: number): RoomModel {
  const all: PageRead[] = [input, ...(input.more ?? [])];
  let k = 0;
  while (all[k]?.number && all[k].page.messages?.some((x) => byTime(x, to) >= 0)) k++;
  if (!input.number || !all[k]?.number || !all[k].page.messages?.length) return m;
  // Pages read on below it at the same sequence go with it: nothing was deleted between them (a message
  // come between only repeats where they meet).
  const seq = seqOf(all[k].page);
  let n = k + 1;
  while (all[n]?.number && seqOf(all[n].page) === seq) n++;
  const pages = all.slice(k, n);
  const msgs = pages.flatMap((r) => r.page.messages ?? []);
  const copies = readCopies(m, msgs, seq);
  if (!copies.length) return m;
  const before = belowPage(pages[pages.length - 1], m.arrivals);
  const span = { from: before.hasMore ? copies[0].m : null, to: justAbove(copies[copies.length - 1].m), after: null };
  const read: Read = { copies, seq, ...span, before, askTick };
  return joinRead(m, read, { epoch: m.epoch, atHead: false, closesGap: false });
}

// The window's first index, moved no further back than keeps `keep` in the window.
function keeping(run: Run, top: number, keep: string | null | undefined): number {
  const k = keep ? run.copies.findIndex((c) => c.m.id === keep) : -1;
  return Math.max(0, k >= 0 ? Math.max(top, k - WINDOW_LIMIT + 1) : top);
}

// A press of older made at the newest takes the reader off it where the
// window began when they pressed: new messages or a head taken since the
// press (the page had them, the screen did not) do not take them up.
function pinned(m: RoomModel, from: RoomMessage | null | undefined): RoomModel {
  if (m.view.top || !from) return m;
  // Let go meanwhile (deleted, or trimmed as the view went up to a head): from the message held just above it.
  const run = m.runs.findIndex((r) => byTime(r.copies[r.copies.length - 1].m, from) >= 0);
  const top = run >= 0 ? m.runs[run].copies.find((c) => byTime(c.m, from) >= 0)!.m : null;
  return top ? bound({ ...m, view: { run, top } }) : m;
}

// The view a page back within what is held; the message `keep` stays in it.
function moveOlder(m: RoomModel, keep: string | null): RoomModel {
  const run = shownRun(m);
  if (!run) return m;
  const from = windowStart(m);
  const to = keeping(run, Math.max(0, from - PAGE_SIZE), keep);
  if (to >= from) return m;
  return bound({ ...m, view: { ...m.view, top: run.copies[to].m } });
}

// The view a page forward within what is held, no further than shows the
// message after `shown` (reads joined above a window that held less than a
// page); at the newest once it reaches it.
function moveNewer(m: RoomModel, shown: string | null): RoomModel {
  const run = shownRun(m);
  if (!run || m.view.top === null) return m;
  const start = windowStart(m);
  const seen = shown ? run.copies.findIndex((c, i) => i >= start && c.m.id === shown) : -1;
  const from = Math.min(start + PAGE_SIZE, seen >= 0 ? seen + 1 : Infinity);
  const last = m.view.run === m.runs.length - 1;
  if (from + WINDOW_LIMIT >= run.copies.length) {
    if (run.atHead && last && !m.awaiting) return bound({ ...m, view: { ...m.view, top: null } });
    const to = Math.max(0, run.copies.length - WINDOW_LIMIT);
    return bound({ ...m, view: { ...m.view, top: run.copies[to].m } });
  }
  return bound({ ...m, view: { ...m.view, top: run.copies[from].m } });
}

// The bounds: the shown run keeps KEPT_LIMIT beyond each side of the window,
// the run at the head its newest WINDOW_LIMIT (it goes on taking new
// messages), every other run the WINDOW_LIMIT nearest the shown run: an older
// run its newest, a newer one (a catch-up on its way down) its oldest. The old
// end's boundary is the place there, unknown where no read gave one (the
// ladder's places lead back); the new end's cut leaves the message above it
// known. At most RUN_LIMIT runs, the farthest from the shown one out first; the
// places of the ladder outlive them, up to LADDER_LIMIT. A room on no screen
// keeps only the shown run, without what lies above its window, and the places
// of the ladder it needs (`away`).
function bound(m: RoomModel): RoomModel {
  let changed = false;
  // Copies cut off a run's new end are let go as those left out are: a read asked before one came lacks it.
  let lost = m.leftOut?.cut ?? -1;
  const last = m.runs.length - 1;
  const isHead = (run: Run, i: number) => run.atHead && i === last;
  const runs = m.runs.map((run, i) => {
    const shown = i === m.view.run;
    const n = run.copies.length;
    // [start, end): the window of the shown run, else the part of a run nearest the shown one.
    const [start, end] = shown
      ? [windowStart(m), Math.min(n, windowStart(m) + WINDOW_LIMIT)]
      : i > m.view.run && !isHead(run, i)
        ? [0, Math.min(n, WINDOW_LIMIT)]
        : [Math.max(0, n - WINDOW_LIMIT), n];
    const cut = shown ? Math.max(0, start - KEPT_LIMIT) : start;
    const keepTo = shown && !m.away ? Math.min(n, end + KEPT_LIMIT) : end;
    if (cut === 0 && keepTo === run.copies.length) return run;
    changed = true;
    const copies = run.copies.slice(cut, keepTo);
    for (const c of run.copies.slice(keepTo)) lost = Math.max(lost, c.since);
    const before = cut === 0 ? run.before : placeAt(run, cut);
    return {
      ...run,
      copies,
      before,
      floor: cut === 0 ? run.floor : null,
      atHead: run.atHead && keepTo === run.copies.length,
      below: cut === 0 ? run.below : [],
      cut: cut === 0 ? run.cut : cutWith(run.cut, [...run.below, ...run.copies.slice(0, cut)]),
      links: linksWithout(run.links, [...run.copies.slice(0, cut), ...run.copies.slice(keepTo)]),
      after: keepTo < n ? run.copies[keepTo].m : run.after,
    };
  });
  const shown = runs[m.view.run];
  const ladder = m.away ? ladderNear(m.ladder, shown) : boundLadder(m.ladder, shown);
  if (!changed && runs.length <= (m.away ? 1 : RUN_LIMIT) && ladder === m.ladder) return m;
  // A run that lost its old end's boundary is read again when paged to; the shown one and the head's stay.
  let kept = runs.filter(
    (run, i) => run.copies.length && (i === m.view.run || (!m.away && (isHead(run, i) || run.before !== null))),
  );
  while (kept.length > RUN_LIMIT) {
    const at = kept.indexOf(shown);
    const head = kept[kept.length - 1].atHead ? kept.length - 1 : -1;
    // The farthest from the shown run (the oldest of two as far), never the shown one nor the head's.
    const nearer = (i: number, f: number) => i === at || i === head || (f >= 0 && Math.abs(i - at) <= Math.abs(f - at));
    const far = kept.reduce((f, _, i) => (nearer(i, f) ? f : i), -1);
    kept = kept.filter((_, i) => i !== far);
  }
  const at = kept.indexOf(shown);
  const view = at >= 0 ? { ...m.view, run: at } : { run: kept.length - 1, top: null };
  const leftOut = lost > (m.leftOut?.cut ?? -1) ? { tick: -1, copies: [], ...m.leftOut, cut: lost } : m.leftOut;
  return { ...m, runs: kept, view, ladder, leftOut };
}

// The places of the ladder a room on no screen keeps: those within its shown
// run (up to the message known above it), and the first above that, which
// reading down goes on from.
function ladderNear(ladder: Link[], shown: Run | undefined): Link[] {
  const [first, last] = [shown?.copies[0]?.m, shown && (shown.after ?? shown.copies.at(-1)?.m)];
  if (!first || !last) return ladder.length ? [] : ladder;
  const above = ladder.findIndex((l) => byTime(placeOf(l), last) > 0 && readable(l.before));
  const out = ladder.filter((l, i) => (byTime(placeOf(l), first) >= 0 && byTime(placeOf(l), last) <= 0) || i === above);
  return out.length === ladder.length ? ladder : out;
}

// The ladder's LADDER_LIMIT places nearest the shown run.
function boundLadder(ladder: Link[], shown: Run | undefined): Link[] {
  if (ladder.length <= LADDER_LIMIT) return ladder;
  const mid = shown?.copies[0]?.m;
  let at = mid ? ladder.findIndex((l) => byTime(placeOf(l), mid) >= 0) : ladder.length;
  if (at < 0) at = ladder.length;
  const from = Math.max(0, Math.min(at - (LADDER_LIMIT >> 1), ladder.length - LADDER_LIMIT));
  return ladder.slice(from, from + LADDER_LIMIT);
}

// The chats whose models are kept, least recently used first, and the ones to drop past the bound.
export function overBound(usedOrder: readonly string[]): string[] {
  return usedOrder.length > RESTORE_LIMIT ? usedOrder.slice(0, usedOrder.length - RESTORE_LIMIT) : [];
}
