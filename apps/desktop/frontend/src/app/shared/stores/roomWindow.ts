// The message window of a room: a bounded, ordered slice of the conversation
// that grows at the head from live events and pages backwards on demand, never
// mixing two accounts' histories (told apart by their account instance). These
// are the store changes; the loaders are in roomMessages.ts.

import type { RoomHeadSnapshot, RoomMessage } from "../../../bindings";
import type { CacheState } from "./cacheState";

export const WINDOW_LIMIT = 1000;
export const RESTORE_LIMIT = 100;
export const PAGE_SIZE = 100;
export const CATCH_UP_PAGES = 10;

// Mutation sequence per account instance and chat, and each chat's instance.
const sequences = new Map<string, number>();
const instanceByChat = new Map<string, string>();
// Older messages trimmed off windows, newest use last (a Map keeps insertion order).
const restore = new Map<string, RoomMessage[]>();
let generation = 0;

export function restoredFor(chat: string): RoomMessage[] | undefined {
  return restore.get(chat);
}
export function takeRestored(chat: string): RoomMessage[] | undefined {
  const r = restore.get(chat);
  restore.delete(chat);
  return r;
}
export const instanceOf = (chat: string) => instanceByChat.get(chat) ?? "";
export const currentGeneration = () => generation;

export function resetRoomMessages(): void {
  sequences.clear();
  instanceByChat.clear();
  restore.clear();
  generation++;
}

const seqKey = (instance: string, chat: string) => `${instance}:${chat}`;
export const storedSequence = (instance: string, chat: string) => sequences.get(seqKey(instance, chat)) ?? -1;

export function set<K extends keyof CacheState>(
  s: CacheState,
  key: K,
  chat: string,
  value: CacheState[K] extends Record<string, infer V> ? V : never,
) {
  return { [key]: { ...(s[key] as object), [chat]: value } } as Partial<CacheState>;
}

// Keeps what fell off a window; returns the chats pushed out of the cache.
function keepRestored(chat: string, older: RoomMessage[]): string[] {
  if (!older.length) return [];
  const kept = restore.get(chat) ?? [];
  restore.delete(chat);
  restore.set(chat, followsAll(kept, older) ? (kept.push(...older), kept) : unique([...kept, ...older]));
  const out: string[] = [];
  while (restore.size > RESTORE_LIMIT) {
    const [oldest] = restore.keys();
    restore.delete(oldest);
    out.push(oldest);
  }
  return out;
}

// A chat whose window depended on restore data it lost starts over.
function evictedPatch(s: CacheState, chats: string[]): Partial<CacheState> {
  let patch: Partial<CacheState> = {};
  for (const chat of chats) {
    if (!s.roomMsgHasNewerByChat[chat]) continue;
    const st = { ...s, ...patch };
    patch = {
      ...patch,
      ...set(st, "roomMessagesByChat", chat, []),
      ...set(st, "roomMsgHasNewerByChat", chat, false),
      ...set({ ...st, ...patch }, "roomMessageLoadByChat", chat, {
        state: "error",
        error: "Conversation window changed; retry to reload.",
      }),
    };
  }
  return patch;
}

function byTime(a: RoomMessage, b: RoomMessage): number {
  return a.inserted_at < b.inserted_at
    ? -1
    : a.inserted_at > b.inserted_at
      ? 1
      : a.id < b.id
        ? -1
        : a.id > b.id
          ? 1
          : 0;
}

export function unique(all: RoomMessage[]): RoomMessage[] {
  const byId = new Map<string, RoomMessage>();
  for (const m of all) byId.set(m.id, m);
  return [...byId.values()].sort(byTime);
}

// Whether `newer` (in order) goes after all of `kept` with no message in both:
// a live room evicts one message at a time, and sorting the whole restore list
// for each would cost more the longer the room stays open.
function followsAll(kept: RoomMessage[], newer: RoomMessage[]): boolean {
  for (let i = 1; i < newer.length; i++) if (byTime(newer[i - 1], newer[i]) >= 0) return false;
  if (kept.length && byTime(kept[kept.length - 1], newer[0]) >= 0) return false;
  const ids = new Set(newer.map((m) => m.id));
  return !kept.some((m) => ids.has(m.id));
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

// A live message newer than the whole window, not in it yet: the common case
// needs no re-sort of the window.
function appendsAtEnd(current: RoomMessage[], incoming: RoomMessage[]): boolean {
  if (incoming.length !== 1) return false;
  const last = current[current.length - 1];
  return (!last || byTime(last, incoming[0]) < 0) && !current.some((m) => m.id === incoming[0].id);
}

// The newest WINDOW_LIMIT stay; what falls off the old end is kept for paging back.
export function headMerge(
  chat: string,
  current: RoomMessage[],
  incoming: RoomMessage[],
): { messages: RoomMessage[]; evicted: string[] } {
  const sorted = appendsAtEnd(current, incoming)
    ? [...current, ...incoming]
    : keepUnchanged(current, unique([...current, ...incoming]));
  if (sorted.length <= WINDOW_LIMIT) return { messages: sorted, evicted: [] };
  const evicted = keepRestored(chat, sorted.slice(0, sorted.length - WINDOW_LIMIT));
  return { messages: sorted.slice(sorted.length - WINDOW_LIMIT), evicted };
}

function forgetChat(s: CacheState, chat: string): Partial<CacheState> {
  restore.delete(chat);
  return {
    ...set(s, "roomMessagesByChat", chat, []),
    ...set(s, "roomMsgHasNewerByChat", chat, false),
    ...set(s, "roomMsgOlderCursorByChat", chat, null),
  };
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
  let state = changed ? { ...s, ...forgetChat(s, chat) } : s;
  if (state.roomMsgHasNewerByChat[chat] && !changed)
    return set(state, "roomMessageLoadByChat", chat, { state: "idle" });
  const merged = headMerge(chat, state.roomMessagesByChat[chat] ?? [], snap.messages ?? []);
  state = { ...state, ...evictedPatch(state, merged.evicted) };
  state = { ...state, ...set(state, "roomMessagesByChat", chat, merged.messages) };
  return {
    ...(changed ? forgetChat(s, chat) : {}),
    ...evictedPatch(s, merged.evicted),
    roomMessagesByChat: state.roomMessagesByChat,
    ...set(state, "roomMsgOlderCursorByChat", chat, snap.next_cursor ?? null),
    ...set(state, "roomMsgHasOlderByChat", chat, !!snap.has_more),
    ...set(state, "roomMsgHasNewerByChat", chat, false),
    ...set(state, "roomMessageLoadByChat", chat, { state: "idle" }),
  };
}

// Messages merged at the head, whatever the reading position (the catch-up).
export function liveMessagesPatch(s: CacheState, chat: string, messages: RoomMessage[]): Partial<CacheState> {
  const merged = headMerge(chat, s.roomMessagesByChat[chat] ?? [], messages);
  const state = { ...s, ...evictedPatch(s, merged.evicted) };
  return { ...evictedPatch(s, merged.evicted), ...set(state, "roomMessagesByChat", chat, merged.messages) };
}

// A live message (an event or the user's own send).
export function liveMessagePatch(s: CacheState, chat: string, message: RoomMessage): Partial<CacheState> | null {
  const window = s.roomMessagesByChat[chat] ?? [];
  const present = window.some((m) => m.id === message.id);
  if (s.roomMsgHasNewerByChat[chat] && !present) return null; // reading older pages: the catch-up brings it
  const merged = headMerge(chat, window, [message]);
  const state = { ...s, ...evictedPatch(s, merged.evicted) };
  return { ...evictedPatch(s, merged.evicted), ...set(state, "roomMessagesByChat", chat, merged.messages) };
}

type Mutation = { kind?: string; message?: RoomMessage; chat_id?: string; message_id?: string };

export function mutationPatch(
  s: CacheState,
  profile: string,
  instance: string,
  sequence: unknown,
  mutation: Mutation,
): Partial<CacheState> | null {
  if (sequence === undefined || sequence === null) return null;
  const inbox = s.inboxByProfile[profile];
  if (inbox && inbox.accountInstance && inbox.accountInstance !== instance) return null;
  const chat = String(mutation.message?.chat_id ?? mutation.chat_id ?? "");
  if (!chat) return null;
  const seq = Number(sequence);
  if (seq <= storedSequence(instance, chat)) return null;
  sequences.set(seqKey(instance, chat), seq);
  const changed = instanceByChat.has(chat) && instanceByChat.get(chat) !== instance;
  instanceByChat.set(chat, instance);
  const state = changed ? { ...s, ...forgetChat(s, chat) } : s;
  const base = changed ? forgetChat(s, chat) : {};
  if (mutation.kind === "delete") {
    const id = String(mutation.message_id ?? "");
    const r = restore.get(chat);
    if (r)
      restore.set(
        chat,
        r.filter((m) => m.id !== id),
      );
    return {
      ...base,
      ...set(
        state,
        "roomMessagesByChat",
        chat,
        (state.roomMessagesByChat[chat] ?? []).filter((m) => m.id !== id),
      ),
    };
  }
  if (mutation.kind === "upsert" && mutation.message) {
    const live = liveMessagePatch(state, chat, mutation.message);
    return { ...base, ...(live ?? {}) };
  }
  return Object.keys(base).length ? base : null;
}
