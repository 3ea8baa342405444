// What a decision on an agent's ask says once it is taken, wherever it was
// taken (the Inbox's pane, a room's permission requests), and what is said
// when the daemon does not take it. In the Inbox the next item's controls only
// come (and start their wait) after these words, so a second press meant to
// check the first one lands on them.

import type { RuntimePermissionOutcome, RuntimePermissionRequest } from "../../../bindings";
import type { InboxItem } from "./inboxItems";

export const NOTICE_MS = 2000;
// Words the user did not expect (an ask gone before their decision reached
// it) stay long enough to be found and read, not only glanced at.
export const UNEXPECTED_MS = 5000;

// The outcomes the user picks (the agent's page also offers "Deny always").
export type Outcome = Extract<RuntimePermissionOutcome, "allow_once" | "allow_always" | "deny_once" | "deny_always">;

const DECIDED: Record<RuntimePermissionOutcome, string> = {
  allow_once: "Allowed once",
  allow_always: "Always allowed",
  deny_once: "Denied",
  deny_always: "Always denied",
  cancelled: "Cancelled",
  expired: "Expired",
};

// Said when the daemon holds the ask no more: answered elsewhere, withdrawn, or gone with a restart.
// Where the ask is not in sight, its words say which it was (goneNotice, askGoneNotice).
export const NOT_PENDING = "This request was already answered or withdrawn.";
const GONE = "Already answered or withdrawn";

// What an ask would do: what it runs, else how the agent put it.
export const askSubject = (request: RuntimePermissionRequest) => request.action || request.description;

// What the item was about: for an ask, what it would run.
function subjectOf(item: InboxItem): string {
  return (item.kind === "permission" && askSubject(item.record.request)) || item.preview;
}

export const askDecidedNotice = (request: RuntimePermissionRequest, outcome: Outcome) =>
  `${DECIDED[outcome]}: ${askSubject(request)}`;
export const decidedNotice = (item: InboxItem, outcome: Outcome) => `${DECIDED[outcome]}: ${subjectOf(item)}`;
export const askGoneNotice = (request: RuntimePermissionRequest) => `${GONE}: ${askSubject(request)}`;
export const goneNotice = (item: InboxItem) => `${GONE}: ${subjectOf(item)}`;
export const answeredNotice = (item: InboxItem) => `Answered: ${subjectOf(item)}`;
// `outcome`: how the daemon says the ask was settled, when it said.
export const resolvedElsewhereNotice = (item: InboxItem, outcome?: RuntimePermissionOutcome | null) =>
  outcome && outcome in DECIDED
    ? `Resolved elsewhere (${DECIDED[outcome].toLowerCase()}): ${subjectOf(item)}`
    : `Resolved elsewhere: ${subjectOf(item)}`;
