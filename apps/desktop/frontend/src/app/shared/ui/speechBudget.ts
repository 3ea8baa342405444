// What a window tells a screen reader of news that comes live (messages that
// arrive in the rooms on screen, new Inbox items), within what a listener can
// follow. A reader says about five words a second; the window plans for half
// that, since the listener also hears what they move through and many slow
// their reader down. After a quiet spell the first news is said whole (a burst:
// how much, and the first whole); while news keeps coming, only how much came,
// at most every few seconds, and never sooner than the last saying takes at
// that pace. Every piece of news is counted in exactly one saying. The news of
// every source a window has shares this one budget: a listener has one pair of
// ears.

import { GATHER_MS } from "./Sayings";
import { saidTogether } from "./saidTogether";

export const READER_WORDS_PER_S = 5;
export const PLANNED_WORDS_PER_S = READER_WORDS_PER_S / 2;
// Counts come at most this often.
export const COUNT_EVERY_MS = 5000;

export const wordsOf = (text: string) => text.split(/\s+/).filter(Boolean).length;

// How long after a saying the next may come.
export const restAfter = (text: string | null) =>
  text ? Math.max(COUNT_EVERY_MS, (1000 * wordsOf(text)) / PLANNED_WORDS_PER_S) : 0;

// How a source words the news of it that waits, oldest first, in one saying. `opening`: the first saying
// after a quiet spell, which says the first of it whole; else how much came. Null: nothing to say of it.
export type Wording<T> = (news: readonly T[], opening: boolean) => string | null;

// One piece of news and the wording of its source.
export interface Heard<T = unknown> {
  wording: Wording<T>;
  item: T;
}

// What waits to be said, and when the next saying may come.
export interface Speech {
  news: readonly Heard[];
  // When the waiting news is due (null: nothing waits).
  due: number | null;
  opening: boolean;
  // No saying before this.
  restUntil: number;
}

export const QUIET: Speech = { news: [], due: null, opening: false, restUntil: -Infinity };

// News of one source heard at `now`.
export function heard<T>(s: Speech, wording: Wording<T>, items: readonly T[], now: number): Speech {
  if (!items.length) return s;
  const news = [...s.news, ...items.map((item) => ({ wording, item }) as Heard)];
  if (s.due !== null) return { ...s, news };
  // After a quiet spell, what comes within GATHER_MS of the first is said together.
  const opening = now >= s.restUntil;
  return { ...s, news, opening, due: opening ? now + GATHER_MS : s.restUntil };
}

// Whether news of this wording waits to be said.
export const waits = (s: Speech, wording: Wording<never>) => s.news.some((n) => n.wording === wording);

// One saying of what waits: each source's news in its own words, the source heard first first; only the
// first that says something opens.
export function sayingOf(news: readonly Heard[], opening: boolean): string | null {
  const bySource = new Map<Wording<unknown>, unknown[]>();
  for (const n of news) {
    const items = bySource.get(n.wording) ?? [];
    items.push(n.item);
    bySource.set(n.wording, items);
  }
  const parts: string[] = [];
  for (const [wording, items] of bySource) {
    const text = wording(items, opening && !parts.length);
    if (text) parts.push(text);
  }
  return saidTogether(parts) || null;
}

// The saying due at `now` (null when nothing is due yet), and what follows it.
export function spoken(s: Speech, now: number): { text: string | null; speech: Speech } {
  if (s.due === null || now < s.due) return { text: null, speech: s };
  const text = sayingOf(s.news, s.opening);
  return { text, speech: { news: [], due: null, opening: false, restUntil: now + restAfter(text) } };
}
