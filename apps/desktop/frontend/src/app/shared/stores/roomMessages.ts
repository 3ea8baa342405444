// Loading a room's message window: the cached and the fresh head, older pages
// and the way back to the newest messages.

import type { RoomMessage, RoomMessagePage } from "../../../bindings";
import { api } from "../../../api";
import { sliceStore, wholeCache } from "./cacheSlices";
import { byTime } from "./messageRun";
import {
  awaitFirstHead,
  awaitingHead,
  cachedHeadPatch,
  CATCH_UP_PAGES,
  catchUpPlan,
  caughtUpPatch,
  currentGeneration,
  eventsLost,
  momentNow,
  headMoveCount,
  headSnapshotPatch,
  instanceOf,
  isSeeking,
  liveMessagePatch,
  newerFromRestorePatch,
  discardNewerRestore,
  notePageAnswer,
  olderFromDaemonPatch,
  olderFromRestorePatch,
  oldestHeld,
  PAGE_SIZE,
  RESTORE_CHAT_LIMIT,
  seekProgress,
  set,
  setCatchUpPlan,
  setSeekProgress,
  storedSequence,
  unique,
  WINDOW_LIMIT,
} from "./roomWindow";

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
    wholeCache.set((s) => ({
      ...set(s, "roomMessageLoadByChat", chat, { state: shown ? "refreshing" : "loading" }),
      ...awaitFirstHead(s, chat),
    }));
    try {
      const cached = await api.roomMessageSnapshot(profile, chat);
      if (start === currentGeneration()) wholeCache.set((s) => cachedHeadPatch(s, profile, cached) ?? {});
    } catch {
      // The cached head is only a head start.
    }
    if (!refresh) return;
    try {
      const asked = momentNow();
      const fresh = await api.refreshRoomMessages(profile, chat, reason as never);
      if (start !== currentGeneration()) return;
      wholeCache.set((s) => ({
        ...(headSnapshotPatch(s, profile, fresh, asked) ?? {}),
        ...set(s, "roomHeadConfirmedByChat", chat, true),
      }));
      // Asked before the latest gap began, or older than a mutation since: once more
      // (not for an answer that names another room, which would ask forever).
      if (awaitingHead(chat) && String(fresh.chat_id ?? chat) === chat) readOpenRoomsAgain(chat, reason);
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

// The rooms on screen in this window; a room view follows its room while shown.
const openRooms = new Map<string, { chat: string; profile: string; views: number }>();

export function followOpenRoom(chat: string, profile: string): () => void {
  const key = `${profile}:${chat}`;
  const open = openRooms.get(key) ?? { chat, profile, views: 0 };
  open.views++;
  openRooms.set(key, open);
  return () => {
    if (--open.views === 0) openRooms.delete(key);
  };
}

// Reads the head of the open rooms again (of the one room `chat` when given
// and open): after a reconnect, a resync, or events that had to be dropped.
// Asked again while a load of that room runs, it reads once after it.
const rereadsQueued = new Set<string>();
export function readOpenRoomsAgain(chat?: string, reason = "reconnect"): void {
  for (const [key, open] of openRooms) {
    if ((chat !== undefined && open.chat !== chat) || rereadsQueued.has(key)) continue;
    rereadsQueued.add(key);
    void (inFlight.get(key) ?? Promise.resolve())
      .catch(() => {})
      .then(() => {
        rereadsQueued.delete(key);
        return hydrateRoomMessages(open.chat, open.profile, reason);
      });
  }
}

// Events of a room were dropped (of every room held, when the daemon's stream
// had a gap): what is held waits for a head read asked from now on before it
// grows again, and the open rooms read theirs.
export function roomEventsLost(chat?: string): void {
  const s = wholeCache.get();
  for (const c of chat === undefined ? Object.keys(s.roomMessagesByChat) : [chat]) eventsLost(s, c);
  readOpenRoomsAgain(chat);
}

// Older messages, a page at a time: from the restore cache first, else from
// the daemon by the cursor of the oldest message held, else (the cursor was
// lost with messages the restore cache had to drop) by walking back from the head.
export function loadMoreRoomMessages(chat: string, profile: string): Promise<void> {
  return inTurn(chat, () => loadOlder(chat, profile));
}

// A room's page loads run one after another: each goes on from where the one
// before left the window (two at once would read the same page, or leave a hole).
const pagingByChat = new Map<string, Promise<void>>();
function inTurn(chat: string, load: () => Promise<void>): Promise<void> {
  const turn = (pagingByChat.get(chat) ?? Promise.resolve()).catch(() => {}).then(load);
  const done = turn.catch(() => {});
  pagingByChat.set(chat, done);
  void done.then(() => pagingByChat.get(chat) === done && pagingByChat.delete(chat));
  return turn;
}

async function loadOlder(chat: string, profile: string): Promise<void> {
  const restored = olderFromRestorePatch(wholeCache.get(), chat);
  if (restored) {
    wholeCache.set(restored);
    return;
  }
  if (isSeeking(chat)) return seekOlder(chat, profile);
  const s = wholeCache.get();
  const cursor = s.roomMsgOlderCursorByChat[chat] ?? null;
  const page = s.roomMsgPageByChat[chat] ?? 1;
  const total = s.roomMsgTotalPagesByChat[chat] ?? 0;
  if (!cursor && !(page < total)) return;
  const guard = staleGuard(chat);
  const requested = cursor ? 1 : page + 1;
  // The page goes on below this message: once the window started over elsewhere, it would leave a hole.
  const from = oldestHeld(s, chat)?.id;
  const asked = momentNow();
  const answer: RoomMessagePage = await api.roomMessages(profile, chat, query(cursor ?? "", requested));
  if (guard(answer) || oldestHeld(wholeCache.get(), chat)?.id !== from) return;
  notePageAnswer(chat, answer.account_instance || instanceOf(chat) || `human/${profile}`);
  wholeCache.set((st) => ({
    ...olderFromDaemonPatch(
      st,
      chat,
      answer.messages,
      { cursor: answer.next_cursor ?? null, hasMore: !!answer.has_more },
      asked,
    ),
    ...set(st, "roomMsgPageByChat", chat, requested),
    ...set(st, "roomMsgTotalPagesByChat", chat, answer.total_pages),
  }));
}

// Pages a walk back from the head may take per call; the walk goes on from there next time.
const SEEK_PAGES = 2 * CATCH_UP_PAGES + (RESTORE_CHAT_LIMIT + WINDOW_LIMIT) / PAGE_SIZE;

async function seekOlder(chat: string, profile: string): Promise<void> {
  const guard = staleGuard(chat);
  let cursor = seekProgress(chat);
  for (let i = 0; i < SEEK_PAGES; i++) {
    const asked = momentNow();
    const answer = cursor
      ? await api.roomMessages(profile, chat, query(cursor, 1))
      : await api.refreshRoomMessages(profile, chat, "direct_open" as never);
    if (guard(answer) || !isSeeking(chat)) return;
    const oldest = (wholeCache.get().roomMessagesByChat[chat] ?? [])[0];
    const reached = !oldest || answer.messages.some((m) => byTime(m, oldest) < 0);
    if (reached || !answer.has_more || !answer.next_cursor) {
      wholeCache.set((st) =>
        olderFromDaemonPatch(
          st,
          chat,
          answer.messages,
          { cursor: answer.next_cursor ?? null, hasMore: !!answer.has_more },
          asked,
        ),
      );
      return;
    }
    cursor = answer.next_cursor;
    setSeekProgress(chat, cursor);
  }
}

const query = (cursor: string, page: number) =>
  ({
    page,
    page_size: PAGE_SIZE,
    message_type: "",
    since: "",
    cursor,
    cache_only: false,
  }) as never;

// Whether an answer must be dropped: the account or the chat's account
// instance changed meanwhile, or its sequence is older than the stored one,
// or a newer one was stored meanwhile.
function staleGuard(chat: string) {
  const start = currentGeneration();
  const instance = instanceOf(chat);
  const seqBefore = storedSequence(instance, chat);
  return (answer: { account_instance?: string; last_included_mutation_sequence?: number }) => {
    const answerInstance = answer.account_instance || instance;
    return (
      start !== currentGeneration() ||
      answerInstance !== (instanceOf(chat) || answerInstance) ||
      Number(answer.last_included_mutation_sequence ?? 0) < seqBefore ||
      storedSequence(instance, chat) !== seqBefore
    );
  };
}

// Newer messages after reading older pages, a page at a time: from the
// restore cache, else caught up from the head (at most CATCH_UP_PAGES pages
// back per call; a walk that has not met the window yet goes on next call).
export function loadNewerRoomMessages(chat: string, profile: string): Promise<void> {
  return inTurn(chat, () => loadNewer(chat, profile));
}

async function loadNewer(chat: string, profile: string): Promise<void> {
  if (!wholeCache.get().roomMsgHasNewerByChat[chat]) return;
  const kept = newerFromRestorePatch(wholeCache.get(), chat);
  if (kept) {
    wholeCache.set(kept);
    return;
  }
  const start = currentGeneration();
  const instance = instanceOf(chat);
  const newest = (wholeCache.get().roomMessagesByChat[chat] ?? []).at(-1);
  const after = (list: RoomMessage[]) => list.filter((m) => !newest || byTime(newest, m) < 0);
  const meets = (answer: { messages: RoomMessage[]; has_more: boolean }) =>
    !newest || !answer.has_more || answer.messages.some((m) => byTime(m, newest) <= 0);
  let plan = catchUpPlan(chat);
  let met = false;
  if (!plan) {
    const headMovesAtStart = headMoveCount(chat);
    const seqBefore = storedSequence(instance, chat);
    const head = await api.refreshRoomMessages(profile, chat, "direct_open" as never);
    if (
      start !== currentGeneration() ||
      (head.account_instance && instance && head.account_instance !== instance) ||
      Number(head.last_included_mutation_sequence ?? 0) < storedSequence(instance, chat) ||
      storedSequence(instance, chat) !== seqBefore
    )
      return;
    plan = { cursor: head.next_cursor ?? "", collected: after(head.messages), overflowed: false, headMovesAtStart };
    met = meets(head);
    // Held where mutations reach it while its pages are on their way.
    setCatchUpPlan(chat, plan);
  }
  for (let i = 0; !met && plan.cursor && i < CATCH_UP_PAGES; i++) {
    const page = await api.roomMessages(profile, chat, query(plan.cursor, 1));
    if (
      start !== currentGeneration() ||
      (page.account_instance && instance && page.account_instance !== instance) ||
      Number(page.last_included_mutation_sequence ?? 0) < storedSequence(instance, chat)
    ) {
      setCatchUpPlan(chat, null);
      return;
    }
    if (catchUpPlan(chat) !== plan) return;
    // Only the oldest RESTORE_CHAT_LIMIT are kept: the rest comes with a later catch-up.
    const collected = unique([...after(page.messages), ...plan.collected]);
    plan.overflowed = plan.overflowed || collected.length > RESTORE_CHAT_LIMIT;
    plan.collected = collected.slice(0, RESTORE_CHAT_LIMIT);
    plan.cursor = page.next_cursor ?? "";
    met = meets(page);
  }
  if (!met) {
    setCatchUpPlan(chat, plan.cursor ? plan : null);
    return;
  }
  setCatchUpPlan(chat, null);
  const done = plan;
  const atHead = !done.overflowed && headMoveCount(chat) === done.headMovesAtStart;
  wholeCache.set((st) => caughtUpPatch(st, chat, unique(done.collected), atHead));
}
export function appendRoomMessage(chat: string, message: RoomMessage): void {
  wholeCache.set((s) => liveMessagePatch(s, chat, message) ?? {});
}

export { discardNewerRestore as discardNewerRoomMessagesRestore };
