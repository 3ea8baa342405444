// What a screen reader is told when something new asks for the user, each
// item once, within the window's budget of speech (shared/ui/speechBudget): a
// lone item by what it is and its text; a burst after a quiet spell, how many
// of each kind and the first whole; while items keep coming, how many of each
// kind came, so that no ask goes by unheard. The inbox the window starts with
// is not news; what arrives after it is, asks that came before it included.

import type { InboxItem } from "../shared/inbox/inboxItems";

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

// The kinds as the Inbox names them, the asks that wait on a decision first.
const KINDS: readonly (readonly [InboxItem["kind"], string, string])[] = [
  ["permission", "permission request", "permission requests"],
  ["request", "question", "questions"],
  ["mention", "mention", "mentions"],
];

// "3 new permission requests, 1 question and 2 mentions in the Inbox"
export function itemsCounted(items: readonly InboxItem[]): string {
  const parts = KINDS.map(([kind, one, many]) => [items.filter((it) => it.kind === kind).length, one, many] as const)
    .filter(([n]) => n > 0)
    .map(([n, one, many], i) => `${n} ${i === 0 ? "new " : ""}${n === 1 ? one : many}`);
  const listed = parts.length > 1 ? `${parts.slice(0, -1).join(", ")} and ${parts.at(-1)}` : parts[0];
  return `${listed} in the Inbox`;
}

// One saying of the new items waiting, oldest first. `opening`: the first after a quiet spell, which says
// its first item whole.
export function newItemsSaying(items: readonly InboxItem[], opening: boolean): string | null {
  if (!items.length) return null;
  if (items.length === 1) return itemSaying(items[0]);
  return opening ? `${itemsCounted(items)}, the first: ${itemSaying(items[0])}` : itemsCounted(items);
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
