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

// Mutation sequence per account instance and chat, and each chat's instance.
const sequences = new Map<string, number>();
const instanceByChat = new Map<string, string>();
// Kept messages per chat, newest use last (a Map keeps insertion order).
const restore = new Map<string, Kept>();
// Per chat, the link before each message a daemon page or head started at.
const linksByChat = new Map<string, Map<string, OlderLink>>();
// Chats whose oldest held message has no known link; the value is how far the
// walk back from the head has come (null: not started).
const seeking = new Map<string, string | null>();
// Per chat, bumped when the room's head moved on without the window or `newer`.
const headMoves = new Map<string, number>();
// Per chat, a walk from the head back to the window that has not met it yet.
export interface CatchUpPlan {
  cursor: string;
  collected: RoomMessage[];
  overflowed: boolean;
  headMovesAtStart: number;
}
const catchUps = new Map<string, CatchUpPlan>();
let generation = 0;

export const instanceOf = (chat: string) => instanceByChat.get(chat) ?? "";
export const currentGeneration = () => generation;
export const hasKeptOlder = (chat: string) => (restore.get(chat)?.older.length ?? 0) > 0;
export const hasKeptNewer = (chat: string) => (restore.get(chat)?.newer.length ?? 0) > 0;
export const isSeeking = (chat: string) => seeking.has(chat);
export const seekProgress = (chat: string) => seeking.get(chat) ?? null;
export const headMoveCount = (chat: string) => headMoves.get(chat) ?? 0;
export const catchUpPlan = (chat: string) => catchUps.get(chat);
// How many links the module holds for a chat (one per message a page or head started at, while held).
export const linkCount = (chat: string) => linksByChat.get(chat)?.size ?? 0;

// What the restore cache holds before a chat's window, oldest first.
export function restoredFor(chat: string): RoomMessage[] | undefined {
  const kept = restore.get(chat);
  return kept?.older.length ? kept.older.toArray() : undefined;
}

export function setSeekProgress(chat: string, cursor: string): void {
  if (seeking.has(chat)) seeking.set(chat, cursor);
}
export function setCatchUpPlan(chat: string, plan: CatchUpPlan | null): void {
  if (plan) catchUps.set(chat, plan);
  else catchUps.delete(chat);
}

export function resetRoomMessages(): void {
  sequences.clear();
  instanceByChat.clear();
  restore.clear();
  linksByChat.clear();
  seeking.clear();
  headMoves.clear();
  catchUps.clear();
  generation++;
}

// Drops what the module keeps for a chat (a removed room).
export function forgetRoom(chat: string): void {
  restore.delete(chat);
  linksByChat.delete(chat);
  seeking.delete(chat);
  catchUps.delete(chat);
  headMoved(chat);
}

const seqKey = (instance: string, chat: string) => `${instance}:${chat}`;

// A removed room's sequences and instance go with it.
export function forgetSequences(chat: string): void {
  for (const key of sequences.keys()) if (key.endsWith(`:${chat}`)) sequences.delete(key);
  instanceByChat.delete(chat);
}

// A page of older messages read: the room takes its namespace, and its
// applied sequence rises to the page's boundary.
export function notePageAnswer(chat: string, namespace: string, boundary: number): void {
  instanceByChat.set(chat, namespace);
  const key = seqKey(namespace, chat);
  sequences.set(key, Math.max(sequences.get(key) ?? 0, boundary));
}

// Drops what waits after the window while older pages are read; a catch-up from the head brings it again.
export function discardNewerRestore(chat: string): void {
  const kept = restore.get(chat);
  if (!kept) return;
  kept.newer = new MessageRun();
  kept.newerAtHead = false;
}
export const storedSequence = (instance: string, chat: string) => sequences.get(seqKey(instance, chat)) ?? -1;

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
  let links = linksByChat.get(chat);
  if (!links) linksByChat.set(chat, (links = new Map()));
  links.set(oldest.id, link);
}
const linkBefore = (chat: string, m: RoomMessage | undefined) => (m ? linksByChat.get(chat)?.get(m.id) : undefined);

// Paging back never returns to messages cut from the old end of what is held
// (it goes on by the link at the cut): their links go with them, unless the
// window holds them too. Otherwise a live room keeps one per head read for as
// long as it is open.
function dropLinks(chat: string, gone: readonly RoomMessage[], window: readonly RoomMessage[]): void {
  const links = linksByChat.get(chat);
  if (!links) return;
  const kept = restore.get(chat);
  let shown: Set<string> | null = null;
  for (const m of gone) {
    if (!links.has(m.id) || kept?.older.has(m.id) || kept?.newer.has(m.id)) continue;
    shown ??= new Set(window.map((w) => w.id));
    if (!shown.has(m.id)) links.delete(m.id);
  }
  if (!links.size) linksByChat.delete(chat);
}

// The link before the oldest held message; null when none is known and the head must be walked back.
function setLink(p: Patch, chat: string, link: OlderLink | null | undefined): void {
  if (link) seeking.delete(chat);
  else if (!seeking.has(chat)) seeking.set(chat, null);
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
  catchUps.delete(chat);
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

// The newest WINDOW_LIMIT stay; what falls off the old end is kept for paging back.
function mergeAtHead(p: Patch, chat: string, incoming: RoomMessage[]): void {
  const sorted = mergeIntoWindow(p.of("roomMessagesByChat", chat) ?? [], incoming);
  const cut = Math.max(0, sorted.length - WINDOW_LIMIT);
  p.put("roomMessagesByChat", chat, cut ? sorted.slice(cut) : sorted);
  keepOlder(p, chat, sorted.slice(0, cut));
}

// Whether every message is held in the window or on either side of it.
function allHeld(chat: string, window: RoomMessage[], messages: RoomMessage[]): boolean {
  const kept = restore.get(chat);
  const shown = new Set(window.map((m) => m.id));
  return messages.every((m) => shown.has(m.id) || kept?.older.has(m.id) || kept?.newer.has(m.id));
}

// A head snapshot (from a command or a `room_head_snapshot` event).
export function headSnapshotPatch(s: CacheState, profile: string, snap: RoomHeadSnapshot): Partial<CacheState> | null {
  const chat = String(snap.chat_id);
  const instance = snap.account_instance || `human/${profile}`;
  const seq = Number(snap.last_included_mutation_sequence ?? 0);
  if (seq < storedSequence(instance, chat)) return null;
  sequences.set(seqKey(instance, chat), seq);
  const changed = instanceByChat.has(chat) && instanceByChat.get(chat) !== instance;
  instanceByChat.set(chat, instance);
  const p = new Patch(s);
  if (changed) forget(p, chat);
  const messages = snap.messages ?? [];
  const link = { cursor: snap.next_cursor ?? null, hasMore: !!snap.has_more };
  if (p.of("roomMsgHasNewerByChat", chat)) {
    // Reading older pages: the window stays, but `newer` may no longer reach the head.
    if (!allHeld(chat, p.of("roomMessagesByChat", chat) ?? [], messages)) headMoved(chat);
    p.put("roomMessageLoadByChat", chat, { state: "idle" });
    return p.out;
  }
  const headOldest = unique(messages)[0];
  const window = p.of("roomMessagesByChat", chat) ?? [];
  const newest = window[window.length - 1];
  // A head that begins after everything shown, with more before it, may leave
  // out what came between: the window starts over from it.
  if (newest && headOldest && link.hasMore && byTime(newest, headOldest) < 0) forget(p, chat);
  const oldestHeld = () => restore.get(chat)?.older.oldest ?? p.of("roomMessagesByChat", chat)?.[0];
  const before = oldestHeld();
  recordLink(chat, messages, link);
  mergeAtHead(p, chat, messages);
  // Paging back goes on from the oldest message held: the head's cursor only
  // when the head reaches back that far, else the link kept for it.
  const after = oldestHeld();
  if (!after) setLink(p, chat, link);
  else if (after.id !== before?.id) setLink(p, chat, linkBefore(chat, after));
  p.put("roomMsgHasNewerByChat", chat, false);
  p.put("roomMessageLoadByChat", chat, { state: "idle" });
  return p.out;
}

// A live message (an event or the user's own send).
export function liveMessagePatch(s: CacheState, chat: string, message: RoomMessage): Partial<CacheState> | null {
  return liveMessagesPatch(s, chat, [message]);
}

// Live messages of one room in the order they came, as if one by one.
export function liveMessagesPatch(
  s: CacheState,
  chat: string,
  messages: readonly RoomMessage[],
): Partial<CacheState> | null {
  const kept = restore.get(chat);
  const window = s.roomMessagesByChat[chat] ?? [];
  const reading = !!s.roomMsgHasNewerByChat[chat];
  const shown = reading ? new Set(window.map((m) => m.id)) : null;
  const incoming: RoomMessage[] = [];
  for (const message of messages) {
    if (kept?.older.replace(message) || kept?.newer.replace(message)) continue;
    if (shown && !shown.has(message.id)) {
      // Reading older pages: it waits after the window, or the catch-up brings it.
      if (kept?.newerAtHead) keepNewer(kept, [message]);
      else headMoved(chat);
      continue;
    }
    incoming.push(message);
  }
  if (!incoming.length) return null;
  const p = new Patch(s);
  mergeAtHead(p, chat, incoming);
  return p.out;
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
    kept.newerAtHead = true;
  }
  keepNewer(kept, all.slice(WINDOW_LIMIT));
  p.put("roomMessagesByChat", chat, all.slice(0, WINDOW_LIMIT));
  p.put("roomMsgHasNewerByChat", chat, true);
}

// The next page back from the restore cache; null when it holds none.
export function olderFromRestorePatch(s: CacheState, chat: string): Partial<CacheState> | null {
  if (!hasKeptOlder(chat)) return null;
  const p = new Patch(s);
  const kept = entry(p, chat);
  olderIntoWindow(p, chat, kept.older.takeNewest(PAGE_SIZE));
  return p.out;
}

// An answer of the daemon going back from the oldest held message: what is
// older joins the window a page at a time, the rest waits in the restore cache.
export function olderFromDaemonPatch(
  s: CacheState,
  chat: string,
  messages: RoomMessage[],
  link: OlderLink,
): Partial<CacheState> {
  const p = new Patch(s);
  const heldOldest = restore.get(chat)?.older.oldest ?? p.of("roomMessagesByChat", chat)?.[0];
  const older = unique(messages).filter((m) => !heldOldest || byTime(m, heldOldest) < 0);
  recordLink(chat, messages, link);
  setLink(p, chat, link);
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
  const instance = eventInstance || peer;
  const chat = mutationChat(mutation);
  if (!chat) return null;
  const seq = Number(sequence);
  // Applied at most once, and a sequence of 0 never.
  if (!(seq > 0) || seq <= storedSequence(instance, chat)) return null;
  sequences.set(seqKey(instance, chat), seq);
  const changed = instanceByChat.has(chat) && instanceByChat.get(chat) !== instance;
  instanceByChat.set(chat, instance);
  const p = new Patch(s);
  if (changed) forget(p, chat);
  if (mutation.kind === "delete") {
    const id = String(mutation.message_id ?? "");
    const kept = restore.get(chat);
    kept?.older.remove(id);
    kept?.newer.remove(id);
    const window = p.of("roomMessagesByChat", chat) ?? [];
    if (window.some((m) => m.id === id))
      p.put(
        "roomMessagesByChat",
        chat,
        window.filter((m) => m.id !== id),
      );
  } else if (mutation.kind === "upsert" && mutation.message) {
    const live = liveMessagePatch({ ...s, ...p.out }, chat, mutation.message);
    Object.assign(p.out, live ?? {});
  }
  return Object.keys(p.out).length ? p.out : null;
}
