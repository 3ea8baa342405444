// Loading a room's message window: the cached and the fresh head, older pages
// and the way back to the newest messages.

import type { RoomMessage, RoomMessagePage } from "../../../bindings";
import { api } from "../../../api";
import { sliceStore, wholeCache } from "./cacheSlices";
import type { CacheState } from "./cacheState";
import {
  CATCH_UP_PAGES,
  currentGeneration,
  headSnapshotPatch,
  instanceOf,
  liveMessagePatch,
  liveMessagesPatch,
  PAGE_SIZE,
  restoredFor,
  storedSequence,
  takeRestored,
  unique,
  WINDOW_LIMIT,
} from "./roomWindow";

function set<K extends keyof CacheState>(
  s: CacheState,
  key: K,
  chat: string,
  value: CacheState[K] extends Record<string, infer V> ? V : never,
) {
  return { [key]: { ...(s[key] as object), [chat]: value } } as Partial<CacheState>;
}

// The open rooms' message windows.
export const messagesCache = sliceStore("messages");

const inFlight = new Map<string, Promise<void>>();

export function hydrateRoomMessages(
  chat: string,
  profile: string,
  reason = "direct_open",
  refresh = true,
): Promise<void> {
  const key = `${profile}:${chat}`;
  const running = inFlight.get(key);
  if (running) return refresh ? running.then(() => hydrateRoomMessages(chat, profile, reason, refresh)) : running;
  const start = currentGeneration();
  const run = (async () => {
    const shown = (wholeCache.get().roomMessagesByChat[chat] ?? []).length > 0;
    wholeCache.set((s) => set(s, "roomMessageLoadByChat", chat, { state: shown ? "refreshing" : "loading" }));
    try {
      const cached = await api.roomMessageSnapshot(profile, chat);
      if (start === currentGeneration()) wholeCache.set((s) => headSnapshotPatch(s, profile, cached) ?? {});
    } catch {
      // The cached head is only a head start.
    }
    if (!refresh) return;
    try {
      const fresh = await api.refreshRoomMessages(profile, chat, reason as never);
      if (start !== currentGeneration()) return;
      wholeCache.set((s) => ({
        ...(headSnapshotPatch(s, profile, fresh) ?? {}),
        ...set(s, "roomHeadConfirmedByChat", chat, true),
      }));
    } catch (e) {
      if (start === currentGeneration())
        wholeCache.set((s) =>
          set(s, "roomMessageLoadByChat", chat, {
            state: "error",
            error: (e as Error)?.message || "Unable to load conversation",
          }),
        );
    }
  })().finally(() => inFlight.delete(key));
  inFlight.set(key, run);
  return run;
}

// Older messages: from the restore cache first, else the next page from the daemon.
export async function loadMoreRoomMessages(chat: string, profile: string): Promise<void> {
  const s = wholeCache.get();
  const window = s.roomMessagesByChat[chat] ?? [];
  const restored = restoredFor(chat);
  if (restored?.length) {
    takeRestored(chat);
    keepOldest(chat, [...restored, ...window]);
    return;
  }
  const cursor = s.roomMsgOlderCursorByChat[chat] ?? null;
  const page = s.roomMsgPageByChat[chat] ?? 1;
  const total = s.roomMsgTotalPagesByChat[chat] ?? 0;
  if (!cursor && !(page < total)) return;
  const start = currentGeneration();
  const instance = instanceOf(chat);
  const seqBefore = storedSequence(instance, chat);
  const answer: RoomMessagePage = await api.roomMessages(profile, chat, {
    page: cursor ? 1 : page + 1,
    page_size: PAGE_SIZE,
    message_type: "",
    since: "",
    cursor: cursor ?? "",
    cache_only: false,
  } as never);
  const answerInstance = answer.account_instance || instance;
  if (start !== currentGeneration() || answerInstance !== (instanceOf(chat) || answerInstance)) return;
  if (Number(answer.last_included_mutation_sequence ?? 0) < seqBefore || storedSequence(instance, chat) !== seqBefore)
    return;
  const current = wholeCache.get().roomMessagesByChat[chat] ?? [];
  keepOldest(chat, [...answer.messages, ...current]);
  wholeCache.set((st) => ({
    ...set(st, "roomMsgOlderCursorByChat", chat, answer.next_cursor ?? null),
    ...set(st, "roomMsgHasOlderByChat", chat, !!answer.has_more),
    ...set(st, "roomMsgPageByChat", chat, answer.page),
    ...set(st, "roomMsgTotalPagesByChat", chat, answer.total_pages),
  }));
}

// Paging back keeps the oldest WINDOW_LIMIT; the newer end is fetched again by the catch-up.
function keepOldest(chat: string, all: RoomMessage[]): void {
  const sorted = unique(all);
  const trimmed = sorted.length > WINDOW_LIMIT;
  wholeCache.set((s) => ({
    ...set(s, "roomMessagesByChat", chat, trimmed ? sorted.slice(0, WINDOW_LIMIT) : sorted),
    ...(trimmed ? set(s, "roomMsgHasNewerByChat", chat, true) : {}),
  }));
}

// Back to the newest messages after reading older pages.
export async function loadNewerRoomMessages(chat: string, profile: string): Promise<void> {
  if (!wholeCache.get().roomMsgHasNewerByChat[chat]) return;
  const start = currentGeneration();
  const instance = instanceOf(chat);
  const head = await api.refreshRoomMessages(profile, chat, "direct_open" as never);
  if (start !== currentGeneration() || (head.account_instance && instance && head.account_instance !== instance))
    return;
  const shown = new Set((wholeCache.get().roomMessagesByChat[chat] ?? []).map((m) => m.id));
  let collected = [...head.messages];
  let met = collected.some((m) => shown.has(m.id)) || !head.has_more;
  let cursor = head.next_cursor;
  for (let i = 0; !met && cursor && i < CATCH_UP_PAGES; i++) {
    const page = await api.roomMessages(profile, chat, {
      page: 1,
      page_size: PAGE_SIZE,
      message_type: "",
      since: "",
      cursor,
      cache_only: false,
    } as never);
    if (
      start !== currentGeneration() ||
      Number(page.last_included_mutation_sequence ?? 0) < storedSequence(instance, chat)
    )
      return;
    collected = [...page.messages, ...collected];
    met = page.messages.some((m) => shown.has(m.id)) || !page.has_more;
    cursor = page.next_cursor;
  }
  if (!met) return; // the pages never met the window: try again on the next call
  wholeCache.set((st) => ({
    ...(liveMessagesPatch(st, chat, collected) ?? {}),
    ...set(st, "roomMsgHasNewerByChat", chat, false),
    ...set(st, "roomMessageLoadByChat", chat, { state: "idle" }),
  }));
}

export function appendRoomMessage(chat: string, message: RoomMessage): void {
  wholeCache.set((s) => liveMessagePatch(s, chat, message) ?? {});
}
