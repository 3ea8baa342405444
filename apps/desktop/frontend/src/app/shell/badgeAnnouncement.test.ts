import { expect, it } from "vitest";
import { badgeAnnouncement, type BadgeCounts } from "./badgeAnnouncement";

const counts = (inbox: number, contacts: number): BadgeCounts => ({ inbox, contacts });

it.each([
  ["the first reading", null, counts(2, 1), null],
  ["nothing changed", counts(2, 1), counts(2, 1), null],
  ["a new Inbox item", counts(1, 0), counts(2, 0), "Inbox: 2 unread"],
  ["the last Inbox item read", counts(1, 0), counts(0, 0), "Inbox: 0 unread"],
  ["a contact request", counts(0, 0), counts(0, 1), "Contacts: 1 pending"],
  ["both at once", counts(0, 0), counts(3, 1), "Inbox: 3 unread. Contacts: 1 pending"],
] as const)("badges: %s", (_case, before, now, said) => {
  expect(badgeAnnouncement(before, now)).toBe(said);
});
