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

// The arrivals of one room not yet said, oldest first.
export interface RoomNews {
  chat: string;
  title: string;
  arrivals: Arrival[];
}

const whole = (a: Arrival) => (a.gist ? `${a.sender}: ${a.gist}` : a.sender);
const counted = (n: number, title: string) => `${n} new message${n === 1 ? "" : "s"} in ${title}`;

// One saying of what waits. `opening`: the first after a quiet spell, which says its first arrival whole.
export function arrivalsSaying(news: readonly RoomNews[], opening: boolean): string | null {
  const rooms = news.filter((r) => r.arrivals.length);
  if (!rooms.length) return null;
  if (rooms.length === 1 && rooms[0].arrivals.length === 1) return `New message from ${whole(rooms[0].arrivals[0])}`;
  return saidTogether(
    rooms.map((r, i) =>
      opening && i === 0
        ? `${counted(r.arrivals.length, r.title)}, the first from ${whole(r.arrivals[0])}`
        : counted(r.arrivals.length, r.title),
    ),
  );
}

// One arrival, with the room it came in (its title as it was when heard).
export interface RoomArrival extends Arrival {
  chat: string;
  title: string;
}

// The arrivals waiting, in their rooms, each room under its latest title, rooms in the order they were heard.
export const roomArrivals: Wording<RoomArrival> = (news, opening) => {
  const rooms = new Map<string, RoomNews>();
  for (const { chat, title, sender, gist } of news) {
    const room = rooms.get(chat) ?? { chat, title, arrivals: [] };
    room.title = title;
    room.arrivals.push({ sender, gist });
    rooms.set(chat, room);
  }
  return arrivalsSaying([...rooms.values()], opening);
};
