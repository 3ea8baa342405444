// The message window of a room: a bounded, ordered slice of the conversation
// that grows at the head from live events and pages backwards and forwards on
// demand, never mixing two accounts' histories (told apart by their account
// instance). These are the store changes; the loaders are in roomMessages.ts.
//
// Beside each window the restore cache keeps what left it: the messages just
// before its oldest (`older`) and, while the user reads older pages, those
// just after its newest (`newer`). Both are bounded per chat. Paging back past
// `older` continues with the daemon's cursor for the oldest message held; when
// the bound dropped messages no cursor leads to, a walk back from the head
// finds them again (`seeking`).
//
// What the window holds is always one unbroken run of the conversation: a
// message that would not join it without a hole is left to the daemon (read
// by cursor when paging reaches it), and a head read, the room's complete
// newest messages, is the truth over the span it covers.

import type { RoomHeadSnapshot, RoomMessage } from "../../../bindings";
import type { CacheState } from "./cacheState";
import { byTime, MessageRun } from "./messageRun";

export const WINDOW_LIMIT = 1000;
export const RESTORE_LIMIT = 100;
// Messages kept per chat on each side of its window.
export const RESTORE_CHAT_LIMIT = 1000;
export const PAGE_SIZE = 100;
export const CATCH_UP_PAGES = 10;

// Where paging back goes on before a message: the daemon's cursor, and whether there is more.
export interface OlderLink {
  cursor: string | null;
  hasMore: boolean;
}

interface Kept {
  older: MessageRun;
  newer: MessageRun;
  // `newer` ends at the room's newest message, so live messages join it.
  newerAtHead: boolean;
}

// Mutation sequence per account instance and chat (the highest a head or a
// mutation event brought), and each chat's instance. Mutation events apply
// once each: the highest applied is kept apart, for a head may overtake events
// still queued; such an event stays for what the head does not cover (from its
// oldest message, kept per chat; null when it held the whole room).
const sequences = new Map<string, number>();
const appliedEvents = new Map<string, number>();
const headFrom = new Map<string, RoomMessage | null>();
const instanceByChat = new Map<string, string>();
// Kept messages per chat, newest use last (a Map keeps insertion order).
const restore = new Map<string, Kept>();
// Per chat, bumped when the room's head moved on without the window or `newer`.
const headMoves = new Map<string, number>();
// A walk from the head back to the window that has not met it yet.
export interface CatchUpPlan {
  cursor: string;
  collected: RoomMessage[];
  overflowed: boolean;
  headMovesAtStart: number;
}
// A room at the head whose live messages may have missed some (some of its
// events were cut from a flooded queue, or the daemon's stream had a gap), or whose
// first head is still on its way: its new messages wait in `pending` until a
// head read asked since then answers, so the window never grows past a hole.
// `since` is the moment the gap began: a read asked before it cannot close it.
interface Gap {
  since: number;
  pending: MessageRun;
}
// One clock for gaps beginning and live messages arriving. The daemon reads a
// head at some point between being asked and answering, so a message that came
// after the ask may be missing from it without having been deleted.
let moments = 0;
const ARRIVALS_KEPT = 2 * WINDOW_LIMIT;
type Fresh = (m: RoomMessage) => boolean;

// What the module follows of a room beside its window; a removed room's goes whole.
interface RoomTrack {
  // The link before each message a daemon page or head started at.
  links?: Map<string, OlderLink>;
  // Set while the oldest held message has no known link: how far the walk
  // back from the head has come (null: not started).
  seek?: { from: string | null };
  catchUp?: CatchUpPlan;
  gap?: Gap;
  // The moment each live message came (the latest few thousand).
  arrivals?: Map<string, number>;
  // Live messages older than everything held (late ones, or edits of old
  // ones): the daemon serves them when paging back reaches them, unless the
  // page was read before they came; such a page takes them from here.
  below?: MessageRun;
  // Messages held though the last head read lacks them, for having come after it was asked.
  unconfirmed?: Set<string>;
  // The window is the core's cached head, which may be older than the room.
  provisional?: boolean;
}
const tracks = new Map<string, RoomTrack>();
const tracked = (chat: string): RoomTrack => {
  let track = tracks.get(chat);
  if (!track) tracks.set(chat, (track = {}));
  return track;
};
const gapOf = (chat: string) => tracks.get(chat)?.gap;
// New messages a gap holds at most; past it, it begins again and waits for a newer read.
export const PENDING_LIMIT = WINDOW_LIMIT;
let generation = 0;

export const instanceOf = (chat: string) => instanceByChat.get(chat) ?? "";
export const currentGeneration = () => generation;
export const hasKeptOlder = (chat: string) => (restore.get(chat)?.older.length ?? 0) > 0;
export const hasKeptNewer = (chat: string) => (restore.get(chat)?.newer.length ?? 0) > 0;
export const isSeeking = (chat: string) => !!tracks.get(chat)?.seek;
export const seekProgress = (chat: string) => tracks.get(chat)?.seek?.from ?? null;
export const headMoveCount = (chat: string) => headMoves.get(chat) ?? 0;
export const catchUpPlan = (chat: string) => tracks.get(chat)?.catchUp;
// The moment now: a read notes it when it is asked.
export const momentNow = () => moments;
export const awaitingHead = (chat: string) => !!gapOf(chat);
// How many links the module holds for a chat (one per message a page or head started at, while held).
export const linkCount = (chat: string) => tracks.get(chat)?.links?.size ?? 0;

// What the restore cache holds before a chat's window, oldest first.
export function restoredFor(chat: string): RoomMessage[] | undefined {
  const kept = restore.get(chat);
  return kept?.older.length ? kept.older.toArray() : undefined;
}

export function setSeekProgress(chat: string, cursor: string): void {
  const seek = tracks.get(chat)?.seek;
  if (seek) seek.from = cursor;
}
export function setCatchUpPlan(chat: string, plan: CatchUpPlan | null): void {
  if (plan) tracked(chat).catchUp = plan;
  else delete tracks.get(chat)?.catchUp;
}

export function resetRoomMessages(): void {
  sequences.clear();
  appliedEvents.clear();
  headFrom.clear();
  instanceByChat.clear();
  restore.clear();
  headMoves.clear();
  tracks.clear();
  generation++;
}

// Drops what the module keeps for a chat (a removed room).
export function forgetRoom(chat: string): void {
  restore.delete(chat);
  tracks.delete(chat);
  headMoved(chat);
}

// Events of a chat were lost (dropped from a flooded queue, or in a gap of the
// daemon's stream): what is held may no longer reach the room's newest messages.
export function eventsLost(s: CacheState, chat: string): void {
  headMoved(chat);
  // While older pages are read live messages wait for a catch-up from the head anyway.
  if (s.roomMsgHasNewerByChat[chat]) return;
  // What waited for an earlier gap waits on: a read asked from now on may lack the late ones among it.
  const track = tracked(chat);
  track.gap = { since: ++moments, pending: track.gap?.pending ?? new MessageRun() };
}

// A room's first head is about to be read: until it answers, what comes live
// waits for it (nothing held yet says where a message belongs).
export function awaitFirstHead(s: CacheState, chat: string): Partial<CacheState> | null {
  if (s.roomMessagesByChat[chat]?.length || gapOf(chat) || s.roomMsgHasNewerByChat[chat]) return null;
  tracked(chat).gap = { since: ++moments, pending: new MessageRun() };
  return s.roomMessagesByChat[chat] ? null : set(s, "roomMessagesByChat", chat, []);
}

function noteArrival(chat: string, id: string): void {
  const byId = (tracked(chat).arrivals ??= new Map());
  byId.delete(id);
  byId.set(id, ++moments);
  if (byId.size > ARRIVALS_KEPT) byId.delete(byId.keys().next().value!);
}

function keepBelow(chat: string, message: RoomMessage): void {
  const run = (tracked(chat).below ??= new MessageRun());
  if (!run.replace(message)) run.add([message]);
  if (run.length > PAGE_SIZE) run.takeOldest(run.length - PAGE_SIZE);
}

// Whether a message came live after a read was asked (`askedAt`): the read
// may not have seen it, so lacking it says nothing.
function cameAfter(chat: string, askedAt: number | undefined): Fresh {
  const byId = tracks.get(chat)?.arrivals;
  return (m) => askedAt !== undefined && (byId?.get(m.id) ?? -1) > askedAt;
}

// A head read answered: what it holds is confirmed, and what came after it was
// asked and it lacks stays unconfirmed (a delete of it still applies).
function noteUnconfirmed(chat: string, askedAt: number | undefined, head: readonly RoomMessage[]): void {
  const track = tracks.get(chat);
  const held = track?.unconfirmed;
  if (held) for (const m of head) held.delete(m.id);
  if (askedAt === undefined || !track?.arrivals) return;
  const inHead = new Set(head.map((m) => m.id));
  const unconfirmed = (track.unconfirmed ??= new Set());
  for (const [id, at] of track.arrivals) if (at > askedAt && !inHead.has(id)) unconfirmed.add(id);
  for (const id of unconfirmed) {
    if (unconfirmed.size <= ARRIVALS_KEPT) break;
    unconfirmed.delete(id);
  }
}

const seqKey = (instance: string, chat: string) => `${instance}:${chat}`;

// A removed room's sequences and instance go with it.
export function forgetSequences(chat: string): void {
  for (const key of sequences.keys()) if (key.endsWith(`:${chat}`)) sequences.delete(key);
  for (const key of appliedEvents.keys()) if (key.endsWith(`:${chat}`)) appliedEvents.delete(key);
  instanceByChat.delete(chat);
}

// A page of older messages read: the room takes its namespace. Its boundary
// does not raise the room's sequence: the page reflects the changes of its own
// messages only, and a later event that changes a message held from elsewhere
// must still apply.
export function notePageAnswer(chat: string, namespace: string): void {
  instanceByChat.set(chat, namespace);
}

// Drops what waits after the window while older pages are read; a catch-up from the head brings it again.
export function discardNewerRestore(chat: string): void {
  const kept = restore.get(chat);
  if (!kept) return;
  kept.newer = new MessageRun();
  kept.newerAtHead = false;
}
export const storedSequence = (instance: string, chat: string) => sequences.get(seqKey(instance, chat)) ?? -1;
// The highest mutation event taken for a room and namespace (each is taken once).
export const takenMutationSequence = (instance: string, chat: string) => appliedEvents.get(seqKey(instance, chat)) ?? 0;

export function set<K extends keyof CacheState>(
  s: CacheState,
  key: K,
  chat: string,
  value: CacheState[K] extends Record<string, infer V> ? V : never,
) {
  return { [key]: { ...(s[key] as object), [chat]: value } } as Partial<CacheState>;
}

type PerChat<K extends keyof CacheState> = CacheState[K] extends Record<string, infer V> ? V : never;

// One patch built in steps, each step reading what the earlier ones wrote.
class Patch {
  readonly out: Partial<CacheState> = {};
  constructor(private readonly s: CacheState) {}
  get<K extends keyof CacheState>(key: K): CacheState[K] {
    return (key in this.out ? this.out[key] : this.s[key]) as CacheState[K];
  }
  of<K extends keyof CacheState>(key: K, chat: string): PerChat<K> | undefined {
    return (this.get(key) as Record<string, PerChat<K>>)[chat];
  }
  put<K extends keyof CacheState>(key: K, chat: string, value: PerChat<K>): void {
    this.out[key] = { ...(this.get(key) as object), [chat]: value } as CacheState[K];
  }
}

export function unique(all: RoomMessage[]): RoomMessage[] {
  const byId = new Map<string, RoomMessage>();
  for (const m of all) byId.set(m.id, m);
  return [...byId.values()].sort(byTime);
}

function headMoved(chat: string): void {
  headMoves.set(chat, headMoveCount(chat) + 1);
  const kept = restore.get(chat);
  if (kept) kept.newerAtHead = false;
}

function recordLink(chat: string, messages: readonly RoomMessage[], link: OlderLink): void {
  let oldest: RoomMessage | undefined;
  for (const m of messages) if (!oldest || byTime(m, oldest) < 0) oldest = m;
  if (!oldest) return;
  (tracked(chat).links ??= new Map()).set(oldest.id, link);
}
const linkBefore = (chat: string, m: RoomMessage | undefined) => (m ? tracks.get(chat)?.links?.get(m.id) : undefined);

// Paging back never returns to messages cut from the old end of what is held
// (it goes on by the link at the cut): their links go with them, unless the
// window holds them too. Otherwise a live room keeps one per head read for as
// long as it is open.
function dropLinks(chat: string, gone: readonly RoomMessage[], window: readonly RoomMessage[]): void {
  const track = tracks.get(chat);
  const links = track?.links;
  if (!links) return;
  const kept = restore.get(chat);
  let shown: Set<string> | null = null;
  for (const m of gone) {
    if (!links.has(m.id) || kept?.older.has(m.id) || kept?.newer.has(m.id)) continue;
    shown ??= new Set(window.map((w) => w.id));
    if (!shown.has(m.id)) links.delete(m.id);
  }
  if (!links.size) delete track.links;
}

// The link before the oldest held message; null when none is known and the head must be walked back.
function setLink(p: Patch, chat: string, link: OlderLink | null | undefined): void {
  if (link) delete tracks.get(chat)?.seek;
  else tracked(chat).seek ??= { from: null };
  p.put("roomMsgOlderCursorByChat", chat, link ? link.cursor : null);
  p.put("roomMsgHasOlderByChat", chat, link ? link.hasMore : true);
}

function forget(p: Patch, chat: string): void {
  forgetRoom(chat);
  p.put("roomMessagesByChat", chat, []);
  p.put("roomMsgHasNewerByChat", chat, false);
  p.put("roomMsgOlderCursorByChat", chat, null);
  p.put("roomMsgHasOlderByChat", chat, false);
}

// The chat's entry, made the most recently used; entries pushed out of the cache are dealt with.
function entry(p: Patch, chat: string): Kept {
  const kept = restore.get(chat) ?? { older: new MessageRun(), newer: new MessageRun(), newerAtHead: false };
  restore.delete(chat);
  restore.set(chat, kept);
  while (restore.size > RESTORE_LIMIT) {
    const [oldest, lost] = restore.entries().next().value!;
    restore.delete(oldest);
    pushedOut(p, oldest, lost);
  }
  return kept;
}

function pushedOut(p: Patch, chat: string, lost: Kept): void {
  delete tracks.get(chat)?.catchUp;
  if (p.of("roomMsgHasNewerByChat", chat)) {
    // The window depended on what was lost: it starts over.
    forget(p, chat);
    p.put("roomMessageLoadByChat", chat, { state: "error", error: "Conversation window changed; retry to reload." });
    return;
  }
  if (!lost.older.length) return;
  setLink(p, chat, linkBefore(chat, p.of("roomMessagesByChat", chat)?.[0]));
  dropLinks(chat, lost.older.toArray(), p.of("roomMessagesByChat", chat) ?? []);
}

// What fell off the window's old end; the bound drops the oldest, at a message
// a daemon cursor leads on from when one is held.
function keepOlder(p: Patch, chat: string, trimmed: RoomMessage[]): void {
  if (!trimmed.length) return;
  const kept = entry(p, chat);
  kept.older.add(trimmed);
  const excess = kept.older.length - RESTORE_CHAT_LIMIT;
  if (excess <= 0) return;
  const window = p.of("roomMessagesByChat", chat) ?? [];
  for (let i = excess; i < kept.older.length; i++) {
    const link = linkBefore(chat, kept.older.at(i));
    if (link) {
      dropLinks(chat, kept.older.takeOldest(i), window);
      setLink(p, chat, link);
      return;
    }
  }
  // A page more than needed, so a live room does this once a page, not once a message.
  dropLinks(chat, kept.older.takeOldest(Math.min(kept.older.length, excess + PAGE_SIZE - 1)), window);
  setLink(p, chat, linkBefore(chat, kept.older.oldest ?? window[0]));
}

// What fell off the window's new end while paging back; the bound drops the
// newest, which a catch-up from the head fetches again. Their links stay: the
// catch-up brings the messages back without any, and paging back past them
// again goes on by those links.
function keepNewer(kept: Kept, trimmed: RoomMessage[]): void {
  kept.newer.add(trimmed);
  const excess = kept.newer.length - RESTORE_CHAT_LIMIT;
  if (excess <= 0) return;
  kept.newer.takeNewest(excess);
  kept.newerAtHead = false;
}

function sameMessage(a: RoomMessage, b: RoomMessage): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof RoomMessage)[];
  return keys.length === Object.keys(b).length && keys.every((k) => Object.is(a[k], b[k]));
}

// A message the window already holds, unchanged, keeps its object (its row is
// not drawn again), and a merge that changes nothing keeps the window itself:
// opening a room loads heads that mostly repeat what the cache shows.
function keepUnchanged(current: RoomMessage[], merged: RoomMessage[]): RoomMessage[] {
  const byId = new Map(current.map((m) => [m.id, m]));
  let same = merged.length === current.length;
  const out = merged.map((m, i) => {
    const old = byId.get(m.id);
    const kept = old && sameMessage(old, m) ? old : m;
    if (kept !== current[i]) same = false;
    return kept;
  });
  return same ? current : out;
}

// Live messages in order, each newer than the whole window and not in it yet:
// the common case needs no re-sort of the window.
function appendsAtEnd(current: RoomMessage[], incoming: RoomMessage[]): boolean {
  let last = current[current.length - 1];
  for (const m of incoming) {
    if (last && byTime(last, m) >= 0) return false;
    last = m;
  }
  const ids = new Set(incoming.map((m) => m.id));
  return !current.some((m) => ids.has(m.id));
}

// The window with `incoming` merged in, in order, not yet trimmed.
export function mergeIntoWindow(current: RoomMessage[], incoming: RoomMessage[]): RoomMessage[] {
  return appendsAtEnd(current, incoming)
    ? [...current, ...incoming]
    : keepUnchanged(current, unique([...current, ...incoming]));
}

// The window becomes `sorted`, of which the newest WINDOW_LIMIT stay; what
// falls off the old end is kept for paging back.
function placeAtHead(p: Patch, chat: string, sorted: RoomMessage[]): void {
  const cut = Math.max(0, sorted.length - WINDOW_LIMIT);
  p.put("roomMessagesByChat", chat, cut ? sorted.slice(cut) : sorted);
  keepOlder(p, chat, sorted.slice(0, cut));
}

function mergeAtHead(p: Patch, chat: string, incoming: RoomMessage[]): void {
  placeAtHead(p, chat, mergeIntoWindow(p.of("roomMessagesByChat", chat) ?? [], incoming));
}

// Whether a head covers a message: from its oldest message (from the room's
// first when it holds the whole room) to its newest.
function coveredBy(head: RoomMessage[], whole: boolean): (m: RoomMessage) => boolean {
  const [lo, hi] = [head[0], head[head.length - 1]];
  if (!hi) return () => whole;
  return (m) => (whole || byTime(m, lo) >= 0) && byTime(m, hi) <= 0;
}

const none: Fresh = () => false;

// Held messages (in order) with the head's span given over to the head: within
// it only what the head holds stays, as the head has it (and what came after
// the head was read: `fresh`); outside it all stays.
function truthOver(held: RoomMessage[], head: RoomMessage[], whole: boolean, fresh = none): RoomMessage[] {
  const covers = coveredBy(head, whole);
  const ids = new Set(head.map((m) => m.id));
  const hi = head[head.length - 1];
  const before: RoomMessage[] = [];
  const after: RoomMessage[] = [];
  const since: RoomMessage[] = [];
  for (const m of held)
    if (!covers(m)) (hi && byTime(m, hi) > 0 ? after : before).push(m);
    else if (!ids.has(m.id) && fresh(m)) since.push(m);
  const all = [...before, ...head, ...after];
  return since.length ? unique([...all, ...since]) : all;
}

// A kept run with the head's truth over the span it covers: what the head lacks
// there is gone (unless it came after the read), what it has replaces the run's copy.
function runTruth(run: MessageRun | undefined, head: RoomMessage[], whole: boolean, fresh = none): void {
  if (!run?.length) return;
  const covers = coveredBy(head, whole);
  const ids = new Set(head.map((m) => m.id));
  run.removeWhere((m) => covers(m) && !ids.has(m.id) && !fresh(m));
  for (const m of head) run.replace(m);
}

// Whether every message is held in the window or on either side of it.
function allHeld(chat: string, window: RoomMessage[], messages: RoomMessage[]): boolean {
  const kept = restore.get(chat);
  const shown = new Set(window.map((m) => m.id));
  return messages.every((m) => shown.has(m.id) || kept?.older.has(m.id) || kept?.newer.has(m.id));
}

// A head snapshot (from a command or a `room_head_snapshot` event). A head
// read by a command gives `askedAt`, the gap count when it was asked; a head
// from the event stream follows every event before it, so it closes a gap and
// the messages that waited in it are in it already.
export function headSnapshotPatch(
  s: CacheState,
  profile: string,
  snap: RoomHeadSnapshot,
  askedAt?: number,
): Partial<CacheState> | null {
  const chat = String(snap.chat_id);
  const instance = snap.account_instance || `human/${profile}`;
  const seq = Number(snap.last_included_mutation_sequence ?? 0);
  if (seq < storedSequence(instance, chat)) return null;
  sequences.set(seqKey(instance, chat), seq);
  const changed = instanceByChat.has(chat) && instanceByChat.get(chat) !== instance;
  instanceByChat.set(chat, instance);
  const p = new Patch(s);
  if (changed) forget(p, chat);
  const head = unique(snap.messages ?? []);
  const link = { cursor: snap.next_cursor ?? null, hasMore: !!snap.has_more };
  const whole = !link.hasMore;
  headFrom.set(chat, whole ? null : (head[0] ?? null));
  const fresh = cameAfter(chat, askedAt);
  noteUnconfirmed(chat, askedAt, head);
  if (p.of("roomMsgHasNewerByChat", chat)) {
    // Reading older pages: the window keeps its place, but what the head
    // covers is true there too, and `newer` may no longer reach the head.
    const window = p.of("roomMessagesByChat", chat) ?? [];
    const [lo, hi] = [window[0], window[window.length - 1]];
    const inWindow = lo ? head.filter((m) => byTime(m, lo) >= 0 && byTime(m, hi) <= 0) : [];
    const within = keepUnchanged(window, truthOver(window, inWindow, false, fresh).filter(keepsOf(head, whole, fresh)));
    if (within !== window) p.put("roomMessagesByChat", chat, within);
    const kept = restore.get(chat);
    runTruth(kept?.older, head, whole, fresh);
    runTruth(kept?.newer, head, whole, fresh);
    // So does what a catch-up on its way has read.
    const plan = catchUpPlan(chat);
    if (plan) {
      const byId = new Map(head.map((m) => [m.id, m]));
      plan.collected = plan.collected.filter(keepsOf(head, whole, fresh)).map((m) => byId.get(m.id) ?? m);
    }
    if (!allHeld(chat, within, head)) headMoved(chat);
    delete tracks.get(chat)?.gap;
    p.put("roomMessageLoadByChat", chat, { state: "idle" });
    return p.out;
  }
  // A read asked before the open gap began may lack messages the gap lost, so
  // it neither moves the window on nor starts it over: it is the truth only
  // where the window already reaches, and the gap waits for a later read.
  // Into an empty window it goes as a head start, provisional: a read that
  // closes the gap starts the window over from itself.
  const opened = gapOf(chat);
  const stale = !!opened && askedAt !== undefined && askedAt < opened.since;
  if (!stale && tracks.get(chat)?.provisional) {
    // What came live meanwhile waits with the rest for this read.
    const arrived = tracks.get(chat)?.arrivals;
    const live = (p.of("roomMessagesByChat", chat) ?? []).filter((m) => arrived?.has(m.id));
    startOver(p, chat);
    gapOf(chat)?.pending.add(live);
  }
  const gap = gapOf(chat);
  const held = p.of("roomMessagesByChat", chat) ?? [];
  const newest = held[held.length - 1] ?? restore.get(chat)?.older.newest;
  if (stale && !held.length && !restore.get(chat)?.older.length) tracked(chat).provisional = true;
  else if (stale) {
    const [lo, hi] = [held[0], held[held.length - 1]];
    const reach = lo ? head.filter((m) => byTime(m, lo) >= 0 && byTime(m, hi) <= 0) : [];
    const within = keepUnchanged(held, truthOver(held, reach, false, fresh));
    if (within !== held) p.put("roomMessagesByChat", chat, within);
    p.put("roomMessageLoadByChat", chat, { state: "idle" });
    return p.out;
  }
  // A head read before what the window holds, ending below it: paging back
  // reaches that span by its own links; merged in, it would leave a hole.
  const hi = head[head.length - 1];
  if (!whole && hi && held.length && byTime(hi, held[0]) < 0) {
    runTruth(restore.get(chat)?.older, head, whole, fresh);
    p.put("roomMessageLoadByChat", chat, { state: "idle" });
    return p.out;
  }
  // A head that begins after everything held, with more before it, may leave
  // out what came between: the window starts over from it.
  if (newest && head.length && !whole && byTime(newest, head[0]) < 0) {
    startOver(p, chat);
  }
  const oldestHeld = () => restore.get(chat)?.older.oldest ?? p.of("roomMessagesByChat", chat)?.[0];
  const before = oldestHeld();
  recordLink(chat, head, link);
  const window = p.of("roomMessagesByChat", chat) ?? [];
  const sorted = truthOver(window, head, whole, fresh);
  runTruth(restore.get(chat)?.older, head, whole, fresh);
  let waited: RoomMessage[] = [];
  if (gap && (askedAt === undefined || askedAt >= gap.since)) {
    delete tracks.get(chat)?.gap;
    // What came while the read was on its way and the head lacks joins where it
    // belongs, as a live message would (a head from the stream already has it).
    const ids = new Set(head.map((m) => m.id));
    const keeps = keepsOf(head, whole, fresh);
    if (askedAt !== undefined) waited = gap.pending.toArray().filter((m) => !ids.has(m.id) && keeps(m));
  }
  placeAtHead(p, chat, keepUnchanged(window, sorted));
  // Paging back goes on from the oldest message held: the head's cursor only
  // when the head reaches back that far, else the link kept for it.
  const after = oldestHeld();
  if (!after) setLink(p, chat, link);
  else if (after.id !== before?.id) setLink(p, chat, linkBefore(chat, after));
  p.put("roomMsgHasNewerByChat", chat, false);
  p.put("roomMessageLoadByChat", chat, { state: "idle" });
  if (waited.length) Object.assign(p.out, liveMessagesPatch({ ...s, ...p.out }, chat, waited) ?? {});
  return p.out;
}

// The core's cached head of a room: a head start while nothing is held and
// the first head read is on its way (else nothing: it may be older than what
// is held, and lack late messages within its span). What it shows is
// provisional: that read starts the window over from itself, unless the
// reader has paged back from it meanwhile.
export function cachedHeadPatch(s: CacheState, profile: string, snap: RoomHeadSnapshot): Partial<CacheState> | null {
  const chat = String(snap.chat_id);
  if (s.roomMessagesByChat[chat]?.length || s.roomMsgHasNewerByChat[chat] || hasKeptOlder(chat) || !gapOf(chat))
    return null;
  // Read at no known moment: it closes no gap, and whatever came live may be missing from it.
  return headSnapshotPatch(s, profile, snap, -1);
}

// The window starts over, while what the stream brought stays known: the gap
// and what waits in it, when each message came, and the late ones below.
function startOver(p: Patch, chat: string): void {
  const { gap, arrivals, below } = tracks.get(chat) ?? {};
  forget(p, chat);
  tracks.set(chat, { gap, arrivals, below });
}

// Which held messages a head leaves: those outside its span, in it, or come after it was read.
function keepsOf(head: RoomMessage[], whole: boolean, fresh = none): (m: RoomMessage) => boolean {
  const covers = coveredBy(head, whole);
  const ids = new Set(head.map((m) => m.id));
  return (m) => !covers(m) || ids.has(m.id) || fresh(m);
}

// The oldest message held of a room (before its window, else its window's first).
export const oldestHeld = (s: CacheState, chat: string) =>
  restore.get(chat)?.older.oldest ?? s.roomMessagesByChat[chat]?.[0];

// Whether a message is not newer than everything held of its room, counting
// what a catch-up on its way has read: it goes on below that, so neither it nor
// a head read would bring such a message again.
export function amongHeld(s: CacheState, chat: string, message: RoomMessage): boolean {
  const kept = restore.get(chat);
  const window = s.roomMessagesByChat[chat] ?? [];
  const held = kept?.newer.newest ?? window[window.length - 1] ?? kept?.older.newest;
  const read = catchUpPlan(chat)?.collected.at(-1);
  const newest = held && read && byTime(held, read) > 0 ? held : (read ?? held);
  return !!newest && !!message && typeof message.inserted_at === "string" && byTime(message, newest) <= 0;
}

// A live message (an event or the user's own send).
export function liveMessagePatch(s: CacheState, chat: string, message: RoomMessage): Partial<CacheState> | null {
  return liveMessagesPatch(s, chat, [message]);
}

// Live messages of one room in the order they came, as if one by one. A
// message joins what is held only where it leaves no hole: newer than the
// window at the head (unless a gap is open: then it waits for the head read),
// or within what is held. One older than everything held, with more before it,
// is the daemon's to serve when paging back reaches it. An upsert of a message
// not held leaves the window alone while older pages are read.
export function liveMessagesPatch(
  s: CacheState,
  chat: string,
  messages: readonly RoomMessage[],
  upsert = false,
): Partial<CacheState> | null {
  const kept = restore.get(chat);
  const window = s.roomMessagesByChat[chat] ?? [];
  const reading = !!s.roomMsgHasNewerByChat[chat];
  const nothingOlder =
    !s.roomMsgHasOlderByChat[chat] &&
    !isSeeking(chat) &&
    (s.roomMsgPageByChat[chat] ?? 1) >= (s.roomMsgTotalPagesByChat[chat] ?? 0);
  const first = window[0];
  let newest = window[window.length - 1];
  const incoming: RoomMessage[] = [];
  // A message event carries no sequence: one that a read overtook (its copy
  // is older than the one held) leaves the held copy.
  const behind = (held: RoomMessage | undefined, m: RoomMessage) =>
    !upsert && !!held?.updated_at && !!m.updated_at && m.updated_at < held.updated_at;
  const replaced = (run: MessageRun | undefined, m: RoomMessage) =>
    !!run?.has(m.id) && (behind(run.get(m.id), m) || run.replace(m));
  for (const message of messages) {
    noteArrival(chat, message.id);
    const gap = gapOf(chat);
    if (replaced(kept?.older, message) || replaced(kept?.newer, message) || replaced(gap?.pending, message)) continue;
    if (!newest || byTime(message, newest) > 0) {
      if (gap && !reading) wait(chat, gap, message);
      else if (!reading) incoming.push((newest = message));
      // Reading older pages: it waits after the window, or the catch-up brings it.
      else if (kept?.newer.length && byTime(message, kept.newer.newest!) < 0) kept.newer.add([message]);
      else if (kept?.newerAtHead && !upsert) keepNewer(kept, [message]);
      else {
        headMoved(chat);
        // A catch-up on its way has read past where it belongs: it takes it.
        const plan = catchUpPlan(chat);
        const last = plan?.collected[plan.collected.length - 1];
        if (plan && last && byTime(message, last) < 0) plan.collected = unique([...plan.collected, message]);
      }
    } else if (first && byTime(message, first) >= 0) {
      const held = window.find((m) => m.id === message.id);
      if (behind(held, message)) continue;
      if (!reading || !upsert || held) incoming.push(message);
    } else if (kept?.older.length && byTime(message, kept.older.oldest!) >= 0) kept.older.add([message]);
    else if (nothingOlder && !kept?.older.length && !reading) incoming.push(message);
    else keepBelow(chat, message);
  }
  if (!incoming.length) return null;
  const p = new Patch(s);
  mergeAtHead(p, chat, incoming);
  return p.out;
}

// A new message held back by a gap; past the bound the gap begins again.
function wait(chat: string, gap: Gap, message: RoomMessage): void {
  gap.pending.add([message]);
  if (gap.pending.length > PENDING_LIMIT) tracked(chat).gap = { since: ++moments, pending: new MessageRun() };
}

// A page of older messages (from the restore cache or the daemon) joins the
// window; past WINDOW_LIMIT the newest leave it for `newer`.
function olderIntoWindow(p: Patch, chat: string, page: RoomMessage[]): void {
  const all = unique([...page, ...(p.of("roomMessagesByChat", chat) ?? [])]);
  if (all.length <= WINDOW_LIMIT) {
    p.put("roomMessagesByChat", chat, all);
    return;
  }
  const atHead = !p.of("roomMsgHasNewerByChat", chat);
  const kept = entry(p, chat);
  if (atHead) {
    kept.newer = new MessageRun();
    // What waited in a gap is not after the window without a hole: a catch-up brings it.
    const track = tracks.get(chat);
    kept.newerAtHead = !track?.gap;
    delete track?.gap;
  }
  keepNewer(kept, all.slice(WINDOW_LIMIT));
  p.put("roomMessagesByChat", chat, all.slice(0, WINDOW_LIMIT));
  p.put("roomMsgHasNewerByChat", chat, true);
}

// The next page back from the restore cache; null when it holds none.
export function olderFromRestorePatch(s: CacheState, chat: string): Partial<CacheState> | null {
  if (!hasKeptOlder(chat)) return null;
  delete tracks.get(chat)?.provisional;
  const p = new Patch(s);
  const kept = entry(p, chat);
  olderIntoWindow(p, chat, kept.older.takeNewest(PAGE_SIZE));
  return p.out;
}

// An answer of the daemon going back from the oldest held message: what is
// older joins the window a page at a time, the rest waits in the restore cache.
// `askedAt` is the moment the page was asked: what came live since, within the
// page's span, joins it.
export function olderFromDaemonPatch(
  s: CacheState,
  chat: string,
  answered: RoomMessage[],
  link: OlderLink,
  askedAt?: number,
): Partial<CacheState> {
  // The reader has gone on from what is shown: it stays their place.
  delete tracks.get(chat)?.provisional;
  let messages = answered;
  const late = tracks.get(chat)?.below;
  if (late?.length) {
    const from = unique(answered)[0];
    const within = (m: RoomMessage) => !link.hasMore || (!!from && byTime(m, from) >= 0);
    const fresh = cameAfter(chat, askedAt);
    const ids = new Set(answered.map((m) => m.id));
    messages = [...answered, ...late.toArray().filter((m) => within(m) && fresh(m) && !ids.has(m.id))];
    late.removeWhere(within);
  }
  const p = new Patch(s);
  const heldOldest = restore.get(chat)?.older.oldest ?? p.of("roomMessagesByChat", chat)?.[0];
  const older = unique(messages).filter((m) => !heldOldest || byTime(m, heldOldest) < 0);
  recordLink(chat, messages, link);
  setLink(p, chat, link);
  if (hasKeptOlder(chat)) {
    // The window moved on while the page was read: what it left waits between, so the page goes before that.
    keepOlder(p, chat, older);
    olderIntoWindow(p, chat, entry(p, chat).older.takeNewest(PAGE_SIZE));
    return p.out;
  }
  const page = older.slice(-PAGE_SIZE);
  const rest = older.slice(0, older.length - page.length);
  if (rest.length) keepOlder(p, chat, rest);
  olderIntoWindow(p, chat, page);
  return p.out;
}

// The next page forward from `newer`; at the head once `newer` is spent and reached it.
function newerIntoWindow(p: Patch, chat: string, kept: Kept): void {
  const page = kept.newer.takeOldest(PAGE_SIZE);
  if (page.length) {
    const all = unique([...(p.of("roomMessagesByChat", chat) ?? []), ...page]);
    const cut = Math.max(0, all.length - WINDOW_LIMIT);
    p.put("roomMessagesByChat", chat, cut ? all.slice(cut) : all);
    keepOlder(p, chat, all.slice(0, cut));
  }
  if (!kept.newer.length && kept.newerAtHead) {
    p.put("roomMsgHasNewerByChat", chat, false);
    p.put("roomMessageLoadByChat", chat, { state: "idle" });
  }
}

export function newerFromRestorePatch(s: CacheState, chat: string): Partial<CacheState> | null {
  const held = restore.get(chat);
  if (!held || (!held.newer.length && !held.newerAtHead)) return null;
  const p = new Patch(s);
  newerIntoWindow(p, chat, entry(p, chat));
  return p.out;
}

// A catch-up's messages after the window (oldest first), and whether they end at the head.
export function caughtUpPatch(
  s: CacheState,
  chat: string,
  messages: RoomMessage[],
  atHead: boolean,
): Partial<CacheState> {
  const p = new Patch(s);
  const kept = entry(p, chat);
  kept.newerAtHead = true;
  keepNewer(kept, messages);
  kept.newerAtHead = kept.newerAtHead && atHead;
  newerIntoWindow(p, chat, kept);
  return p.out;
}

export type Mutation = { kind?: string; message?: RoomMessage; chat_id?: string; message_id?: string };
export const mutationChat = (m: Mutation) => String(m.message?.chat_id ?? m.chat_id ?? "");

// `peer` is the event's: its profile's inbox decides whether the mutation is
// of this account, and it names the namespace when the event has no instance.
export function mutationPatch(
  s: CacheState,
  peer: string,
  eventInstance: string,
  sequence: unknown,
  mutation: Mutation,
): Partial<CacheState> | null {
  if (sequence === undefined || sequence === null) return null;
  const profile = peer.startsWith("human/") ? peer.slice("human/".length) : "";
  const inbox = s.inboxByProfile[profile];
  if (inbox && inbox.accountInstance && eventInstance && inbox.accountInstance !== eventInstance) return null;
  // Sequences count per account instance, else per the event's peer, as heads do.
  const instance = eventInstance || peer;
  const chat = mutationChat(mutation);
  if (!chat) return null;
  const seq = Number(sequence);
  const key = seqKey(instance, chat);
  // Applied at most once, and a sequence of 0 never.
  if (!(seq > 0) || seq <= (appliedEvents.get(key) ?? 0)) return null;
  appliedEvents.set(key, seq);
  const read = seq <= storedSequence(instance, chat);
  if (!read) sequences.set(key, seq);
  const changed = instanceByChat.has(chat) && instanceByChat.get(chat) !== instance;
  instanceByChat.set(chat, instance);
  const p = new Patch(s);
  if (changed) forget(p, chat);
  // A catch-up on its way holds what it read before this change.
  const plan = catchUpPlan(chat);
  if (plan && mutation.kind === "delete") plan.collected = plan.collected.filter((m) => m.id !== mutation.message_id);
  const upserted = mutation.kind === "upsert" ? mutation.message : undefined;
  if (plan && upserted) plan.collected = plan.collected.map((m) => (m.id === upserted.id ? upserted : m));
  // A head read since holds this change already, where it reaches.
  const from = headFrom.get(chat);
  const covered = (m: RoomMessage | undefined) => read && !!m && (from === null || (!!from && byTime(m, from) >= 0));
  if (mutation.kind === "delete") {
    const id = String(mutation.message_id ?? "");
    const kept = restore.get(chat);
    const held = (p.of("roomMessagesByChat", chat) ?? []).find((m) => m.id === id) ?? kept?.newer.get(id);
    // A head since covers it, unless the message is held only for having come after that head was read.
    if (covered(held) && !tracks.get(chat)?.unconfirmed?.has(id)) return null;
    kept?.older.remove(id);
    kept?.newer.remove(id);
    gapOf(chat)?.pending.remove(id);
    tracks.get(chat)?.below?.remove(id);
    const window = p.of("roomMessagesByChat", chat) ?? [];
    if (window.some((m) => m.id === id))
      p.put(
        "roomMessagesByChat",
        chat,
        window.filter((m) => m.id !== id),
      );
  } else if (upserted && !covered(upserted) && p.of("roomMessagesByChat", chat) !== undefined) {
    const live = liveMessagesPatch({ ...s, ...p.out }, chat, [upserted], true);
    Object.assign(p.out, live ?? {});
  }
  return Object.keys(p.out).length ? p.out : null;
}
