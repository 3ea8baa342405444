// Which live messages are news: each message the stream brings to a room being
// read that the room's model did not hold before, wherever its time puts it
// (the same second as the newest with a lower id, stamped before messages
// already held, a burst, a steady stream). None is news that a read brought
// first (opening, paging, the head read after a gap), nor the stream's copy
// of a message held already (an edit, the daemon's copy of the composer's
// send), nor the user's own message sent from another window, nor one whose
// delete came first.

import type { RoomMessage } from "../../../bindings";
import type { RoomArrivals } from "./cacheState";
import { heldOf, WINDOW_LIMIT } from "./roomModel";
import type { RoomModel } from "./roomRecords";

// As many as a window shows: however many come between two renders, each is told.
export const ARRIVALS_KEPT = WINDOW_LIMIT;

// The live messages of one batch that are news in a room whose model was
// `before` the batch (none where the room is not being read, nor while it is
// on no screen: no one is there to be told, and a screen that shows it again
// tells only what comes after), each once. `self`: the user's id, when known.
export function arrivalsIn(
  before: RoomModel | undefined,
  messages: readonly RoomMessage[],
  self: string,
): RoomMessage[] {
  if (!before || before.away) return [];
  const candidates = new Set<string>();
  for (const m of messages)
    if (m && typeof m.id === "string" && !(self && m.sender_id === self) && !(m.id in before.deleted))
      candidates.add(m.id);
  const held = candidates.size ? heldOf(before, candidates) : candidates;
  return messages.filter((m) => {
    if (!m || !candidates.has(m.id) || held.has(m.id)) return false;
    // Each once: told twice in the batch, the second is no news.
    held.add(m.id);
    return true;
  });
}

// The arrivals counted on by `arrived`. A flood appends to the kept list in
// place while it has room (a value reads only its own part of it, as far as
// its count), and keeps the newest ARRIVALS_KEPT anew once it holds twice
// that: a batch costs its own arrivals, not a copy of the thousand before.
export function withArrivals(held: RoomArrivals | undefined, arrived: RoomMessage[]): RoomArrivals {
  const before = held ?? { count: 0, recent: [], from: 0 };
  if (!arrived.length) return before;
  const count = before.count + arrived.length;
  const own = before.count - before.from;
  // Appended to only while this value's end is the list's: a value taken from an older one copies.
  if (before.recent.length === own && own + arrived.length <= 2 * ARRIVALS_KEPT) {
    before.recent.push(...arrived);
    return { count, recent: before.recent, from: before.from };
  }
  const recent = before.recent.slice(0, own).concat(arrived).slice(-ARRIVALS_KEPT);
  return { count, recent, from: count - recent.length };
}

// The arrivals after the first `heard` of them, oldest first, as far as they are kept (ARRIVALS_KEPT at most).
export function arrivalsSince(arrivals: RoomArrivals | undefined, heard: number): RoomMessage[] {
  if (!arrivals || arrivals.count <= heard) return [];
  const end = arrivals.count - arrivals.from;
  return arrivals.recent.slice(Math.max(0, heard - arrivals.from, end - ARRIVALS_KEPT), end);
}

// The arrivals once the first `heard` of them were told: those are let go of.
export function arrivalsHeard(arrivals: RoomArrivals, heard: number): RoomArrivals {
  if (heard <= arrivals.from) return arrivals;
  const end = arrivals.count - arrivals.from;
  const recent = arrivals.recent.slice(Math.min(heard - arrivals.from, end), end);
  return { count: arrivals.count, recent, from: arrivals.count - recent.length };
}
