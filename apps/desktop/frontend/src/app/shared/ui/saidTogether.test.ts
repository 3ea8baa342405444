import { expect, it } from "vitest";
import { saidTogether } from "./saidTogether";

it.each([
  [[], ""],
  [["Inbox: 2 unread"], "Inbox: 2 unread"],
  [
    ["Question: Codex asks Ship bq tonight?", "Inbox: 1 unread"],
    "Question: Codex asks Ship bq tonight? Inbox: 1 unread",
  ],
  [["Done.", "Next"], "Done. Next"],
  [["It said “ship it!”", "Next"], "It said “ship it!” Next"],
  [["Wait…", "then go"], "Wait… then go"],
  [["a", null, " ", "b"], "a. b"],
])("%j", (parts, said) => {
  expect(saidTogether(parts)).toBe(said);
});
