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
import { holdsMessage, WINDOW_LIMIT, type RoomModel } from "./roomModel";

// As many as a window shows: however many come between two renders, each is told.
export const ARRIVALS_KEPT = WINDOW_LIMIT;

// The live messages of one batch that are news in a room whose model was
// `before` the batch (none where the room is not being read), each once.
// `self`: the user's id, when known.
export function arrivalsIn(
  before: RoomModel | undefined,
  messages: readonly RoomMessage[],
  self: string,
): RoomMessage[] {
  if (!before) return [];
  const seen = new Set<string>();
  return messages.filter((m) => {
    if (!m || typeof m.id !== "string" || seen.has(m.id)) return false;
    seen.add(m.id);
    return !(self && m.sender_id === self) && !(m.id in before.deleted) && !holdsMessage(before, m.id);
  });
}

export function withArrivals(held: RoomArrivals | undefined, arrived: RoomMessage[]): RoomArrivals {
  const recent = [...(held?.recent ?? []), ...arrived];
  return {
    count: (held?.count ?? 0) + arrived.length,
    recent: recent.length > ARRIVALS_KEPT ? recent.slice(-ARRIVALS_KEPT) : recent,
  };
}

// The arrivals after the first `heard` of them, oldest first, as far as they are kept.
export function arrivalsSince(arrivals: RoomArrivals | undefined, heard: number): RoomMessage[] {
  if (!arrivals || arrivals.count <= heard) return [];
  return arrivals.recent.slice(-Math.min(arrivals.count - heard, arrivals.recent.length));
}
