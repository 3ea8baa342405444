// The Inbox's new items said within the window's budget of speech, for streams
// of items as agents and people bring them: the first whole after a quiet
// spell, then counts by kind; every item in exactly one saying (an ask is never
// gone by unheard); no saying sooner than the last one takes at the planned
// pace; the rooms' arrivals in the same budget.

import { describe, expect, it } from "vitest";
import { overBudget, play, type News, type Saying } from "../../test/speech";
import type { InboxItem } from "../shared/inbox/inboxItems";
import { roomArrivals } from "../rooms/arrivalAnnouncement";
import { newItemsSaying } from "./inboxAnnouncement";

const AGENT = "Claude (desktop)";

function ask(n: number): InboxItem {
  const action = `rm -rf /tmp/build-${n}`;
  return {
    kind: "permission",
    id: `work/orvo-desktop\0perm-${n}`,
    chatId: "c-launch",
    room: "Desktop launch",
    time: n,
    sender: AGENT,
    preview: action,
    peerKey: "work/orvo-desktop",
    record: {
      request: { id: `perm-${n}`, chat_id: "c-launch", action, description: "" },
      status: "pending",
    } as unknown as Extract<InboxItem, { kind: "permission" }>["record"],
  };
}
const question = (n: number) =>
  ({ kind: "request", id: `q-${n}`, room: "Desktop launch", sender: AGENT, preview: "Ship it?" }) as InboxItem;
const mention = (n: number) =>
  ({ kind: "mention", id: `m-${n}`, room: "Desktop launch", sender: "Grace", preview: "sign off" }) as InboxItem;

// Items heard at once: [when (ms), the items].
const inbox = (at: number, ...items: InboxItem[]): News => [at, newItemsSaying, items];
const asks = (from: number, count: number) => Array.from({ length: count }, (_, i) => ask(from + i));
// One ask every `every` ms.
const trickle = (count: number, every: number, from = 0): News[] =>
  Array.from({ length: count }, (_, i) => inbox(from + i * every, ask(i + 1)));

const WHOLE = `Permission: ${AGENT} asks to run rm -rf /tmp/build-`;

// How many items of each kind the sayings tell of: whole, or counted.
function told(said: readonly Saying[]): Record<InboxItem["kind"], number> {
  const out = { permission: 0, request: 0, mention: 0 };
  for (const { text } of said) {
    if (!text.includes(" in the Inbox")) {
      if (text.startsWith("Permission: ")) out.permission++;
      else if (text.startsWith("Question: ")) out.request++;
      else if (text.startsWith("Mention: ")) out.mention++;
      continue;
    }
    const count = text.slice(0, text.indexOf(" in the Inbox"));
    const of = (re: RegExp) => Number(re.exec(count)?.[1] ?? 0);
    out.permission += of(/(\d+) (?:new )?permission requests?\b/);
    out.request += of(/(\d+) (?:new )?questions?\b/);
    out.mention += of(/(\d+) (?:new )?mentions?\b/);
  }
  return out;
}

describe("the Inbox's new items said", () => {
  it.each<[string, News[], Saying[]]>([
    ["one ask, whole", [inbox(0, ask(1))], [{ at: 400, text: `${WHOLE}1` }]],
    [
      "a burst of 12 asks at once: how many, and the first whole",
      [inbox(0, ...asks(1, 12))],
      [{ at: 400, text: `12 new permission requests in the Inbox, the first: ${WHOLE}1` }],
    ],
    [
      "an agent asking 12 times in 2 s: the first whole, the others counted once it is heard",
      trickle(12, 180),
      [
        { at: 400, text: `3 new permission requests in the Inbox, the first: ${WHOLE}1` },
        // After the 18 words before, at 2.5 a second.
        { at: 400 + 7200, text: "9 new permission requests in the Inbox" },
      ],
    ],
    [
      "a steady trickle, one every 2 s: counted every 5 s, one alone whole",
      trickle(7, 2000),
      [
        { at: 400, text: `${WHOLE}1` },
        { at: 5400, text: "2 new permission requests in the Inbox" },
        { at: 10_400, text: "3 new permission requests in the Inbox" },
        { at: 15_400, text: `${WHOLE}7` },
      ],
    ],
    [
      "a quiet spell, then one: whole again",
      [inbox(0, ask(1)), inbox(1000, ask(2), ask(3)), inbox(30_000, ask(4))],
      [
        { at: 400, text: `${WHOLE}1` },
        { at: 5400, text: "2 new permission requests in the Inbox" },
        { at: 30_400, text: `${WHOLE}4` },
      ],
    ],
    [
      "kinds together: each counted by the Inbox's name for it, the asks first",
      [inbox(0, mention(1), question(1), ask(1), ask(2))],
      [
        {
          at: 400,
          text: "2 new permission requests, 1 question and 1 mention in the Inbox, the first: Mention: Grace in Desktop launch: sign off",
        },
      ],
    ],
    [
      "a room's burst and asks at once: one saying, in one budget",
      [
        [
          0,
          roomArrivals,
          [{ chat: "c-launch", title: "Desktop launch", count: 3, first: { sender: AGENT, gist: "m1" } }],
        ],
        inbox(100, ask(1), ask(2)),
        inbox(2000, ask(3)),
      ],
      [
        {
          at: 400,
          text: `3 new messages in Desktop launch, the first from ${AGENT}: m1. 2 new permission requests in the Inbox`,
        },
        // After the 19 words before, at 2.5 a second.
        { at: 400 + 7600, text: `${WHOLE}3` },
      ],
    ],
  ])("%s", (_case, stream, said) => {
    expect(play(stream)).toEqual(said);
  });

  it.each([
    ["a burst of 12 asks at once", [inbox(0, ...asks(1, 12))]],
    ["an agent asking 12 times in 2 s", trickle(12, 180)],
    ["one ask every 300 ms for a minute", trickle(200, 300)],
    ["one every 2 s for a minute", trickle(30, 2000)],
    [
      "every kind, interleaved, for 30 s",
      Array.from({ length: 60 }, (_, i) => inbox(i * 500, [ask, question, mention][i % 3](i))),
    ],
  ])("%s: each item told once, by its kind, within what a listener can follow", (_case, stream) => {
    const said = play(stream);
    const items = stream.flatMap(([, , items]) => items as InboxItem[]);
    const kinds = { permission: 0, request: 0, mention: 0 };
    for (const it of items) kinds[it.kind]++;
    expect(told(said)).toEqual(kinds);
    expect(overBudget(said)).toEqual([]);
    // One item whole in each saying at most: the one that opens, or one alone.
    for (const { text } of said) expect(text.split(/Permission: |Question: |Mention: /).length).toBeLessThanOrEqual(2);
  });
});
