// How a screen reader is told of messages that arrive live in the rooms on
// screen, within the window's budget of speech (shared/ui/speechBudget): a
// lone arrival whole; a burst after a quiet spell, how many in each room and
// the first whole; while messages keep coming, how many came in each room.

import type { Wording } from "../shared/ui/speechBudget";
import { saidTogether } from "../shared/ui/saidTogether";

export interface Arrival {
  sender: string;
  gist: string;
}

// The arrivals of one room not yet said: how many, and the first of them (the
// one a saying may say whole; the others are only counted).
export interface RoomNews {
  chat: string;
  title: string;
  count: number;
  first: Arrival;
}

const whole = (a: Arrival) => (a.gist ? `${a.sender}: ${a.gist}` : a.sender);
const counted = (n: number, title: string) => `${n} new message${n === 1 ? "" : "s"} in ${title}`;

// One saying of what waits. `opening`: the first after a quiet spell, which says its first arrival whole.
export function arrivalsSaying(news: readonly RoomNews[], opening: boolean): string | null {
  const rooms = news.filter((r) => r.count > 0);
  if (!rooms.length) return null;
  if (rooms.length === 1 && rooms[0].count === 1) return `New message from ${whole(rooms[0].first)}`;
  return saidTogether(
    rooms.map((r, i) =>
      opening && i === 0 ? `${counted(r.count, r.title)}, the first from ${whole(r.first)}` : counted(r.count, r.title),
    ),
  );
}

// The arrivals waiting, each heard as a room's batch (its title as it was when heard), in their rooms, each
// room under its latest title, rooms in the order they were heard.
export const roomArrivals: Wording<RoomNews> = (news, opening) => {
  const rooms = new Map<string, RoomNews>();
  for (const { chat, title, count, first } of news) {
    const room = rooms.get(chat);
    rooms.set(chat, room ? { ...room, title, count: room.count + count } : { chat, title, count, first });
  }
  return arrivalsSaying([...rooms.values()], opening);
};
