// What the sidebar's badges say aloud when they change: the first reading is
// what the window starts with, every later change is said once.

export interface BadgeCounts {
  inbox: number;
  contacts: number;
}

export function badgeAnnouncement(before: BadgeCounts | null, now: BadgeCounts): string | null {
  if (!before) return null;
  const said: string[] = [];
  if (now.inbox !== before.inbox) said.push(`Inbox: ${now.inbox} unread`);
  if (now.contacts !== before.contacts) said.push(`Contacts: ${now.contacts} pending`);
  return said.length ? said.join(". ") : null;
}
