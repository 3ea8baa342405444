// What the sidebar's badges say aloud when they change. A count is known once
// what it counts was read (the Inbox from the daemon's inbox, the contacts
// from their overview or the daemon's word of a change); the first known
// reading is what the window starts with, every later change is said once.

import { saidTogether } from "../shared/ui/saidTogether";

// A count not yet known is null.
export interface BadgeCounts {
  inbox: number | null;
  contacts: number | null;
}

export const NOTHING_TOLD: BadgeCounts = { inbox: null, contacts: null };

export function badgeAnnouncement(before: BadgeCounts, now: BadgeCounts): string | null {
  const changed = (k: keyof BadgeCounts) => before[k] !== null && now[k] !== null && now[k] !== before[k];
  return (
    saidTogether([
      changed("inbox") ? `Inbox: ${now.inbox} unread` : null,
      changed("contacts") ? `Contacts: ${now.contacts} pending` : null,
    ]) || null
  );
}

// What has been told once `now` is: a count not known keeps what was told.
export const toldCounts = (before: BadgeCounts, now: BadgeCounts): BadgeCounts => ({
  inbox: now.inbox ?? before.inbox,
  contacts: now.contacts ?? before.contacts,
});
