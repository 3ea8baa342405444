// What the detail pane says once its item has gone, before the next item shows:
// the next item's controls only come (and start their wait) after it, so a
// second press meant to check the first one lands on these words.

import type { InboxItem } from "../shared/inbox/inboxItems";

export const NOTICE_MS = 2000;

export type Outcome = "allow_once" | "allow_always" | "deny_once";

const DECIDED: Record<Outcome, string> = {
  allow_once: "Allowed once",
  allow_always: "Always allowed",
  deny_once: "Denied",
};

// What the item was about: for an ask, what it would run.
function subjectOf(item: InboxItem): string {
  return item.kind === "permission" ? item.record.request.action || item.preview : item.preview;
}

export const decidedNotice = (item: InboxItem, outcome: Outcome) => `${DECIDED[outcome]}: ${subjectOf(item)}`;
export const answeredNotice = (item: InboxItem) => `Answered: ${subjectOf(item)}`;
export const resolvedElsewhereNotice = (item: InboxItem) => `Resolved elsewhere: ${subjectOf(item)}`;
