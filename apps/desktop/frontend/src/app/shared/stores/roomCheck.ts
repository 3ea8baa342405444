// The rules of a room's model (its top comment) that one model shows, checked:
// the tests run this after every input they play.

import type { Boundary, Copy, RoomModel } from "./roomRecords";
import { byTime } from "./messageRun";
import {
  BELOW_LIMIT,
  byCopy,
  daemonCopy,
  fresher,
  insideRun,
  KEPT_LIMIT,
  LADDER_LIMIT,
  LEFT_OUT_LIMIT,
  numbered,
  placeOf,
  ROOM_COPY_LIMIT,
  RUN_LIMIT,
  SENT_LIMIT,
  shownRun,
  TOMBSTONE_LIMIT,
  WAITING_LIMIT,
  WINDOW_LIMIT,
  windowOf,
  windowStart,
} from "./roomModel";

// What always holds of a model (the top comment says why): the broken ones,
// each named; none for a sound model.
export function checkRoom(m: RoomModel): string[] {
  const out: string[] = [];
  const fail = (what: string) => out.push(what);
  const sorted = (copies: readonly Copy[]) => copies.every((c, i) => i === 0 || byCopy(copies[i - 1], c) < 0);
  // A numbered place counts from what has come: its depth whole, its guess no shallower, its arrivals counted.
  const whole = (n: number | undefined) => n === undefined || (Number.isInteger(n) && n >= 0);
  const place = (name: string, b: Boundary) => {
    if (!numbered(b)) return;
    if (!whole(b.depth) || !whole(b.guess) || !whole(b.hi) || (b.arrivals ?? 0) > m.arrivals)
      fail(`${name} has a numbered place of no depth or counted ahead`);
  };
  const seen = new Set<string>();
  // Of runs read since the instance began: the core's cached head may show a message left out, never current.
  const readHeld = new Set<string>();
  let total = m.waiting.length;
  m.runs.forEach((run, i) => {
    const name = `run ${i}`;
    total += run.copies.length + run.below.length;
    if (!run.copies.length) fail(`${name} is empty`);
    if (!sorted(run.copies)) fail(`${name} is out of order`);
    for (const c of run.copies) {
      if (seen.has(c.m.id)) fail(`${name} holds ${c.m.id} twice`);
      seen.add(c.m.id);
      if (run.epoch >= 0) readHeld.add(c.m.id);
    }
    const next = m.runs[i + 1];
    if (next && run.copies.length && next.copies.length && byCopy(run.copies.at(-1)!, next.copies[0]) >= 0)
      fail(`${name} reaches into the run above it`);
    if (run.atHead && i !== m.runs.length - 1) fail(`${name} is at the head but not the newest`);
    if (run.atHead && run.after) fail(`${name} is at the head with a message above it`);
    if (run.after && run.copies.length && byTime(run.after, run.copies.at(-1)!.m) <= 0)
      fail(`${name} names a message above it that is not`);
    if (run.epoch > m.epoch) fail(`${name} is of a gap count to come`);
    if (!sorted(run.below) || run.below.length > BELOW_LIMIT) fail(`${name} keeps below it out of order or too many`);
    if (run.below.length && run.copies.length && byCopy(run.below.at(-1)!, run.copies[0]) >= 0)
      fail(`${name} keeps below it a copy that is not below`);
    if (run.floor && run.below.length && byTime(run.below.at(-1)!.m, run.floor) >= 0)
      fail(`${name} keeps below it a copy above where it begins`);
    if (run.floor && run.before?.hasMore !== false && run.copies[0] && byTime(run.copies[0].m, run.floor) < 0)
      fail(`${name} begins above its oldest daemon copy`);
    const ids = new Set(run.copies.map((c) => c.m.id));
    if (Object.keys(run.links).some((id) => !ids.has(id))) fail(`${name} keeps a boundary of a message it lacks`);
    if (run.cut && run.copies.length && byCopy(run.cut, run.copies[0]) >= 0)
      fail(`${name} has its cut at or above its oldest copy`);
    if (run.before?.hasMore === false && (i > 0 || run.below.length))
      fail(`${name} ends the room below it, with a run or copies below`);
    if (run.before) place(name, run.before);
    if (Object.values(run.links).some((b) => !b.cursor)) fail(`${name} keeps a boundary with no cursor`);
    if (m.ladder.some((l) => insideRun(run, l) && !ids.has(l.id)))
      fail(`${name} lacks the message of a place inside it`);
  });
  if (m.runs.length > RUN_LIMIT) fail("more runs than RUN_LIMIT");
  const shown = shownRun(m);
  if (m.away && shown && (m.runs.length > 1 || windowStart(m) + WINDOW_LIMIT < shown.copies.length))
    fail("a room on no screen holds more than its window needs");
  if (total > ROOM_COPY_LIMIT + RUN_LIMIT * BELOW_LIMIT + WAITING_LIMIT) fail("more copies than the bounds");
  if (windowOf(m).length > WINDOW_LIMIT) fail("a window of more than WINDOW_LIMIT");
  m.runs.forEach((run, i) => {
    const from = i === m.view.run ? windowStart(m) : 0;
    const kept = i === m.view.run ? WINDOW_LIMIT + 2 * KEPT_LIMIT : WINDOW_LIMIT;
    if (run.copies.length > kept || from > KEPT_LIMIT) fail(`run ${i} keeps more than its bound`);
  });
  if (m.sent.length > SENT_LIMIT) fail("more of the composer's copies than SENT_LIMIT");
  for (const x of m.sent)
    if (x.tick > m.tick || x.m.id in m.deleted || daemonCopy(m, x.m.id))
      fail(`the composer's copy of ${x.m.id} is settled`);
  if (m.runs.length ? m.view.run < 0 || m.view.run >= m.runs.length : m.view.run !== -1)
    fail("the view shows no run held");
  if (m.waiting.length && !m.awaiting) fail("messages wait with no gap open");
  if (!sorted(m.waiting) || m.waiting.length > WAITING_LIMIT) fail("waiting out of order or too many");
  if (Object.keys(m.deleted).length > TOMBSTONE_LIMIT) fail("more tombstones than TOMBSTONE_LIMIT");
  if (Object.keys(m.edited).length > TOMBSTONE_LIMIT) fail("more edits kept than TOMBSTONE_LIMIT");
  if (Object.values(m.edited).some((c) => c.seq > m.sequence)) fail("an edit above the sequence taken");
  const held = [...m.waiting, ...m.runs.flatMap((r) => [...r.copies, ...r.below])];
  for (const c of held) {
    if (c.m.id in m.deleted && m.deleted[c.m.id] >= c.seq) fail(`a deleted ${c.m.id} is held`);
    const edit = m.edited[c.m.id];
    if (edit && fresher(c, edit).m !== c.m) fail(`${c.m.id} is held older than its edit`);
  }
  if (m.emptyBefore && (m.runs.length || m.emptyBefore.hasMore)) fail("an empty room's boundary beside runs or more");
  if (m.ladder.length > LADDER_LIMIT) fail("more places than LADDER_LIMIT");
  if (m.ladder.some((l) => !l.before.cursor)) fail("the ladder keeps a place with no cursor");
  // The sequence counts every change taken for the instance, its deletes among them.
  if (Object.values(m.deleted).some((seq) => seq > m.sequence)) fail("a delete above the sequence taken");
  for (const l of m.ladder) if (l.id in m.deleted) fail(`a place names the deleted ${l.id}`);
  if (!m.ladder.every((l, i) => i === 0 || byTime(placeOf(m.ladder[i - 1]), placeOf(l)) < 0))
    fail("the ladder is out of order");
  for (const [id, a] of Object.entries(m.asks)) if (a.tick > m.tick || a.epoch > m.epoch) fail(`ask ${id} is to come`);
  const leftOut = m.leftOut;
  if (Math.max(m.headTick, m.sequenceTick, m.gapTick, leftOut?.tick ?? -1, leftOut?.cut ?? -1) > m.tick)
    fail("a tick to come");
  if (leftOut) {
    if (!sorted(leftOut.copies) || leftOut.copies.length > LEFT_OUT_LIMIT) fail("left out out of order or too many");
    for (const c of leftOut.copies) {
      if (c.since > m.tick) fail(`${c.m.id} is left out but did not come so`);
      if (readHeld.has(c.m.id) || m.waiting.some((x) => x.m.id === c.m.id)) fail(`${c.m.id} is left out and held`);
      if (c.m.id in m.deleted && m.deleted[c.m.id] >= c.seq) fail(`a deleted ${c.m.id} is left out`);
    }
  }
  if (m.gapSince && m.gapSince.tick < m.sequenceTick) fail("the first gap since the sequence came before it");
  return out;
}
