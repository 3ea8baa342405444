// What a screen reader is told when something new asks for the user: what it
// is and its text, each item once. The inbox the window starts with is not
// news; what arrives after it is, asks that came before it included.

import type { InboxItem } from "../shared/inbox/inboxItems";
import { saidTogether } from "../shared/ui/saidTogether";

export function itemSaying(item: InboxItem): string {
  switch (item.kind) {
    case "permission": {
      // The command itself, and what the agent says it is for.
      const { action, description } = item.record.request;
      if (!action) return `Permission: ${item.sender} asks to run ${item.preview}`;
      const why = description && description !== action ? ` (${description})` : "";
      return `Permission: ${item.sender} asks to run ${action}${why}`;
    }
    case "request":
      return `Question: ${item.sender} asks ${item.preview}`;
    case "mention":
      return `Mention: ${item.sender} in ${item.room}: ${item.preview}`;
  }
}

// A burst is said in one go: its first few items, then how many more.
export const ITEMS_SAID = 3;

export function newItemsSaying(items: InboxItem[]): string | null {
  if (!items.length) return null;
  if (items.length === 1) return itemSaying(items[0]);
  const more = items.length - ITEMS_SAID;
  return `${items.length} new items: ${saidTogether([
    ...items.slice(0, ITEMS_SAID).map(itemSaying),
    more > 0 ? `And ${more} more` : null,
  ])}`;
}

// The items one profile's inbox has shown: `settled` once its first snapshot
// was read, whose items were there before the user could be told.
export interface Heard {
  seen: Set<string>;
  settled: boolean;
}

export const nothingHeard = (): Heard => ({ seen: new Set(), settled: false });
// What a page heard before it: its items are no news, and nothing waits for a first snapshot.
export const heardBefore = (ids: readonly string[]): Heard => ({ seen: new Set(ids), settled: true });

// The items to tell of now, oldest first; `heard` takes them in.
export function newlyHeard(heard: Heard, items: InboxItem[], snapshotted: boolean): InboxItem[] {
  const fresh = items.filter((it) => !heard.seen.has(it.id));
  for (const it of fresh) heard.seen.add(it.id);
  if (!heard.settled && snapshotted) {
    heard.settled = true;
    return [];
  }
  return fresh.reverse();
}
