// Daemon events on their way into the window's cache. They are applied at a
// frame, within a time budget, so a burst costs a few renders and the page
// keeps answering clicks; what does not fit waits for a later frame. While
// events keep coming, applies are spaced out: each one draws the open room
// again, whatever the number of events it brings, so the next waits
// DRAW_SPACING times as long as the last took with the drawing it set off
// (FLUSH_GAP_MS at least; half MAX_LAG_MS at most, so that nothing waits till
// it is cut back), and the page is free for input most of the time while its
// room draws; what the user waits on (`urgent`: the answer to their read, their
// own send) waits FLUSH_GAP_MS at most. A queue
// that falls too far behind is cut back (see `overflow`) instead of replayed
// event by event.

export const FRAME_BUDGET_MS = 8;
export const FLUSH_GAP_MS = 100;
export const DRAW_SPACING = 4;
export const MAX_BACKLOG = 5000;
export const MAX_LAG_MS = 2000;
// Events applied per store update within a frame.
const CHUNK = 50;

export interface BatcherOptions {
  // Applies events in order (one store update).
  apply: (events: unknown[]) => void;
  // Runs `flush` once, at the first frame after `delayMs`.
  schedule: (flush: () => void, delayMs: number) => void;
  // Calls `done` once what an apply set off has been drawn: the page's next task.
  drawn?: (done: () => void) => void;
  // What the user waits on, which the spacing does not hold back.
  urgent?: (event: unknown) => boolean;
  // Called with the whole backlog once it holds more than `maxBacklog` events
  // or its oldest waited longer than `maxLagMs`; returns what stays queued.
  overflow: (backlog: unknown[]) => unknown[];
  now?: () => number;
  budgetMs?: number;
  gapMs?: number;
  maxBacklog?: number;
  maxLagMs?: number;
}

// Takes each event; `waiting()`: what is queued, not yet applied; `held()`: how
// many events the queue holds (it lets go of each as it is applied).
export type Batcher = ((event: unknown) => void) & { waiting: () => unknown[]; held: () => number };

export function eventBatcher(opts: BatcherOptions): Batcher {
  const now = opts.now ?? (() => performance.now());
  const budget = opts.budgetMs ?? FRAME_BUDGET_MS;
  const gap = opts.gapMs ?? FLUSH_GAP_MS;
  const maxBacklog = opts.maxBacklog ?? MAX_BACKLOG;
  const maxLag = opts.maxLagMs ?? MAX_LAG_MS;
  let queue: unknown[] = [];
  let arrived: number[] = []; // when each queued event came
  let head = 0; // queue[0..head) is applied
  // When the flush asked for runs (Infinity: none is), and which of the flushes asked for that is.
  let due = Infinity;
  let asked = 0;
  let lastFlush = -Infinity;
  // What the last flush took, its drawing with it; the next is scheduled once that is known.
  let lastCost = 0;
  let drawing = false;
  const drawn = opts.drawn ?? ((done: () => void) => setTimeout(done, 0));
  const urgent = opts.urgent ?? (() => false);
  let urgentWaiting = 0;

  const cutBack = (at: number) => {
    const kept = opts.overflow(queue.slice(head));
    queue = kept;
    // What stays is as current as the re-reads the cut started.
    arrived = kept.map(() => at);
    head = 0;
    urgentWaiting = kept.filter(urgent).length;
  };

  const flush = () => {
    due = Infinity;
    const start = now();
    lastFlush = start;
    if (queue.length - head > maxBacklog || (head < queue.length && start - arrived[head] > maxLag)) cutBack(start);
    while (head < queue.length) {
      const end = Math.min(queue.length, head + CHUNK);
      const chunk = queue.slice(head, end);
      // Applied, it is the store's: a flood's backlog does not keep its applied part alive.
      queue.fill(undefined, head, end);
      head = end;
      urgentWaiting -= chunk.filter(urgent).length;
      opts.apply(chunk);
      if (now() - start >= budget) break;
    }
    if (head === queue.length) {
      queue = [];
      arrived = [];
      head = 0;
    } else if (head > 4096) {
      queue = queue.slice(head);
      arrived = arrived.slice(head);
      head = 0;
    }
    drawing = true;
    drawn(() => {
      drawing = false;
      lastCost = now() - start;
      if (head < queue.length) wake();
    });
  };

  const wake = () => {
    if (drawing) return;
    // Never so long that what waits would be cut back as fallen behind: one costly drawing (a
    // hostile formula) would hold every event after it that long, then cost a read of it all.
    const spacing = urgentWaiting > 0 ? gap : Math.min(maxLag / 2, Math.max(gap, DRAW_SPACING * lastCost));
    const at = Math.max(now(), lastFlush + spacing);
    if (at >= due) return;
    due = at;
    const flushNo = ++asked;
    opts.schedule(() => flushNo === asked && flush(), at - now());
  };

  const push = (event: unknown) => {
    queue.push(event);
    arrived.push(now());
    if (urgent(event)) urgentWaiting++;
    // Bounded even while no frame comes (a hidden window's frames wait).
    if (queue.length - head > maxBacklog * 2) cutBack(now());
    wake();
  };
  return Object.assign(push, { waiting: () => queue.slice(head), held: () => queue.length - head });
}

// The next frame after `delayMs` while the page is shown, else a timer; a
// page hidden after asking for a frame gets none, so a slower timer stands
// behind it.
export function nextFrame(flush: () => void, delayMs = 0): void {
  if (delayMs > 0) {
    setTimeout(() => nextFrame(flush), delayMs);
    return;
  }
  if (typeof requestAnimationFrame !== "function" || document.visibilityState !== "visible") {
    setTimeout(flush, 16);
    return;
  }
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    flush();
  };
  requestAnimationFrame(once);
  setTimeout(once, 250);
}

type QueuedEvent = { kind?: { kind?: unknown } & Record<string, unknown> };

// The room an event of a room's messages belongs to; null for other events.
function roomOf(e: unknown): string | null {
  const { kind } = (e ?? {}) as QueuedEvent;
  switch (kind?.kind) {
    case "room_message":
      return String(kind.chat_id ?? "");
    case "room_message_mutation": {
      const m = (kind.mutation ?? {}) as { message?: { chat_id?: unknown }; chat_id?: unknown };
      return String(m.message?.chat_id ?? m.chat_id ?? "");
    }
    case "room_head_snapshot":
      return String(((kind.snapshot ?? {}) as { chat_id?: unknown }).chat_id ?? "");
    default:
      return null;
  }
}

export interface CutOptions {
  // Whether the page holds this room's messages.
  shown: (chat: string) => boolean;
  // What takes the place of a room's dropped events in the queue: a gap in its model.
  gap: (chat: string) => unknown;
  // Events of the room were dropped: its head is read again.
  readHead: (chat: string) => void;
  // Events the cut drops, before it returns: what they say beyond the window (mentions) is taken from them.
  dropped?: (events: unknown[]) => void;
  // Reads everything again, as after a gap in the daemon's stream.
  resync: () => void;
  maxBacklog?: number;
}

// What no read after a resync brings back: these stay through a cut of
// everything, as they do through the shell's outbox cut (its list, with the
// reasons kind by kind, is the same). Dropped messages and their changes give
// their mentions to the Inbox on the way out (`dropped`).
export const ONLY_LIVE = new Set([
  "agent_questions_asked",
  "agent_questions_resolved",
  "agent_question_reply_accepted",
  "runtime_permission_requested",
  "runtime_permission_resolved",
  "inbox_snapshot",
  "inbox_attention_changed",
  "inbound",
  "stats_changed",
  "discovery_changed",
  "experiments_changed",
  "deployment_changed",
  "notification_preferences_changed",
  "contacts_changed",
  "account_auth_changed",
  "work_items",
  "task_lane_changed",
  "room_board",
  "room_plan",
  "room_artifacts",
  "activity",
  "runtime_gauges",
  "chat_added",
  "chat_removed",
  "peer_removed",
]);

const isDaemonEvent = (e: unknown) => !!(e as QueuedEvent)?.kind && typeof (e as QueuedEvent).kind === "object";

// Whether a cut may drop the event: a room's head, or a new message, which a
// head read brings again. A mutation stays: it changes what is held.
function droppable(e: unknown): boolean {
  const kind = (e as QueuedEvent).kind?.kind;
  return kind === "room_head_snapshot" || kind === "room_message";
}

// How a backlog past the bound is cut. Each room whose messages the page holds
// drops its queued messages and heads, takes a gap in their place and reads
// its head again: one request instead of thousands of merges into its window.
// Its newest queued message stays, so the room list still moves (the model
// holds it back until the head read answers). Other rooms' messages only touch
// the room list and stay, and so does what is not a daemon event (a read's
// answer on its way into the store). Should the rest alone still be past the
// bound, every event goes and the page reads everything again.
export function roomBacklogCut(opts: CutOptions): (backlog: unknown[]) => unknown[] {
  const maxBacklog = opts.maxBacklog ?? MAX_BACKLOG;
  return (backlog) => {
    const newest = new Map<string, number>(); // room -> index of its newest queued message, or -1
    backlog.forEach((e, i) => {
      const chat = roomOf(e);
      if (!chat || !opts.shown(chat) || !droppable(e)) return;
      const message = (e as QueuedEvent).kind?.kind === "room_message";
      newest.set(chat, message ? i : (newest.get(chat) ?? -1));
    });
    // The gap goes after the room's last dropped event: a read asked before
    // any dropped event (its ask waits in this queue too) must not close it.
    const gapAt = new Map<string, number>(); // room -> index the gap follows, or precedes when nothing is dropped
    backlog.forEach((e, i) => {
      const chat = roomOf(e);
      if (chat === null || !newest.has(chat) || !droppable(e)) return;
      if (newest.get(chat) !== i || !gapAt.has(chat)) gapAt.set(chat, i);
    });
    const kept: unknown[] = [];
    const dropped: unknown[] = [];
    backlog.forEach((e, i) => {
      const chat = roomOf(e);
      if (chat === null || !newest.has(chat) || !droppable(e)) {
        kept.push(e);
        return;
      }
      const last = gapAt.get(chat) === i;
      if (newest.get(chat) === i) {
        if (last) kept.push(opts.gap(chat));
        kept.push(e);
        return;
      }
      dropped.push(e);
      if (last) kept.push(opts.gap(chat));
    });
    if (kept.filter(isDaemonEvent).length > maxBacklog) {
      const onlyLive = (e: unknown) => isDaemonEvent(e) && ONLY_LIVE.has(String((e as QueuedEvent).kind?.kind));
      // What stays has a bound of its own, half the backlog's: past it the newest win.
      let room = Math.floor(maxBacklog / 2);
      const live = new Set<unknown>();
      for (let i = backlog.length - 1; i >= 0 && room > 0; i--) {
        if (onlyLive(backlog[i])) {
          live.add(backlog[i]);
          room--;
        }
      }
      const stays = (e: unknown) => !isDaemonEvent(e) || live.has(e);
      opts.dropped?.([...dropped, ...kept.filter((e) => !stays(e))]);
      opts.resync();
      return backlog.filter(stays);
    }
    opts.dropped?.(dropped);
    for (const chat of newest.keys()) opts.readHead(chat);
    return kept;
  };
}
