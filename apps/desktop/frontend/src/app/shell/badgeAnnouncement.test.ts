import { expect, it } from "vitest";
import { badgeAnnouncement, NOTHING_TOLD, toldCounts, type BadgeCounts } from "./badgeAnnouncement";

const counts = (inbox: number | null, contacts: number | null): BadgeCounts => ({ inbox, contacts });

it.each([
  ["nothing known yet", NOTHING_TOLD, counts(null, null), null],
  ["the first known readings", NOTHING_TOLD, counts(2, 1), null],
  ["the contacts read after the Inbox was told", counts(2, null), counts(2, 1), null],
  ["nothing changed", counts(2, 1), counts(2, 1), null],
  ["a new Inbox item", counts(1, 0), counts(2, 0), "Inbox: 2 unread"],
  ["the last Inbox item read", counts(1, 0), counts(0, 0), "Inbox: 0 unread"],
  ["a contact request", counts(0, 0), counts(0, 1), "Contacts: 1 pending"],
  ["both at once", counts(0, 0), counts(3, 1), "Inbox: 3 unread. Contacts: 1 pending"],
  ["a count no longer known", counts(3, 1), counts(null, 2), "Contacts: 2 pending"],
] as const)("badges: %s", (_case, before, now, said) => {
  expect(badgeAnnouncement(before, now)).toBe(said);
});

it("keeps what was told of a count not known now", () => {
  expect(toldCounts(counts(3, null), counts(null, 1))).toEqual(counts(3, 1));
});
