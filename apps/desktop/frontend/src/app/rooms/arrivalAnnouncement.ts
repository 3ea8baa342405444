// What a screen reader is told of messages that arrive live in the rooms on
// screen, within what a listener can follow. A reader says about five words a
// second; the window plans for half that, since the listener also hears what
// they move through and many slow their reader down. After a quiet spell the
// first arrival is said whole (a burst: how many, and the first whole); while
// messages keep coming, only how many came in each room, at most every few
// seconds, and never sooner than the last saying takes at that pace. Every
// arrival is counted in exactly one saying.

import { GATHER_MS } from "../shared/ui/Sayings";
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

export const READER_WORDS_PER_S = 5;
export const PLANNED_WORDS_PER_S = READER_WORDS_PER_S / 2;
// Counts of a busy room come at most this often.
export const COUNT_EVERY_MS = 5000;

export const wordsOf = (text: string) => text.split(/\s+/).filter(Boolean).length;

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

// How long after a saying the next may come.
export const restAfter = (text: string | null) =>
  text ? Math.max(COUNT_EVERY_MS, (1000 * wordsOf(text)) / PLANNED_WORDS_PER_S) : 0;

// What waits to be said, and when the next saying may come.
export interface Speech {
  news: RoomNews[];
  // When the waiting news is due (null: nothing waits).
  due: number | null;
  opening: boolean;
  // No saying before this.
  restUntil: number;
}

export const QUIET: Speech = { news: [], due: null, opening: false, restUntil: -Infinity };

// `count` arrivals heard at `now` in a room, the first of them `first`.
export function heard(s: Speech, chat: string, title: string, count: number, first: Arrival, now: number): Speech {
  if (count <= 0) return s;
  const at = s.news.findIndex((r) => r.chat === chat);
  const news =
    at < 0
      ? [...s.news, { chat, title, count, first }]
      : s.news.map((r, i) => (i === at ? { ...r, title, count: r.count + count } : r));
  if (s.due !== null) return { ...s, news };
  // After a quiet spell, arrivals that come within GATHER_MS of the first are said together.
  const opening = now >= s.restUntil;
  return { ...s, news, opening, due: opening ? now + GATHER_MS : s.restUntil };
}

// The saying due at `now` (null when nothing is due yet), and what follows it.
export function spoken(s: Speech, now: number): { text: string | null; speech: Speech } {
  if (s.due === null || now < s.due) return { text: null, speech: s };
  const text = arrivalsSaying(s.news, s.opening);
  return { text, speech: { news: [], due: null, opening: false, restUntil: now + restAfter(text) } };
}
