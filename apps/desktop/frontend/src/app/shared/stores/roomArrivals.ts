// Which live messages are news: one that joins a room's newest run at the
// head, new to the room's model and newer than all it held there. A message a
// read brings (opening, paging, the head read after a gap) is none, nor is
// the daemon's copy of the user's own send, which the composer's copy
// already placed.

import type { RoomMessage } from "../../../bindings";
import type { RoomArrivals } from "./cacheState";
import { holdsMessage, type RoomModel } from "./roomModel";

export const ARRIVALS_KEPT = 50;

// Whether the live message `id`, stepped from `before` into `after`, arrived at the head.
export function arrivedAtHead(before: RoomModel | undefined, after: RoomModel | undefined, id: string): boolean {
  if (!before || !after || after.awaiting || holdsMessage(before, id)) return false;
  const run = after.runs[after.runs.length - 1];
  return !!run?.atHead && run.copies[run.copies.length - 1]?.m.id === id;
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
