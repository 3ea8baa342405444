// The speech budget of live arrivals: what is said, and when, for histories of
// arrivals in the rooms on screen. Every arrival is counted once; no saying
// comes sooner than the last one takes at the planned pace, counts no more
// often than COUNT_EVERY_MS.

import { describe, expect, it } from "vitest";
import { overBudget, play as played, type News } from "../../test/speech";
import { COUNT_EVERY_MS, PLANNED_WORDS_PER_S, READER_WORDS_PER_S, restAfter, wordsOf } from "../shared/ui/speechBudget";
import { arrivalsSaying, roomArrivals, type Arrival } from "./arrivalAnnouncement";

const TITLES: Record<string, string> = { r1: "Desktop launch", r2: "Long reading" };

// Arrivals: [when (ms), room, how many]; each is "m<n>" from Grace, n counting over all.
type Arrive = [number, string, number];

function play(arrivals: Arrive[]): { at: number; text: string }[] {
  let n = 0;
  return played(
    arrivals.map(([at, chat, count]): News => {
      const first: Arrival = { sender: "Grace", gist: `m${n + 1}` };
      n += count;
      return [at, roomArrivals, [{ chat, title: TITLES[chat], count, first }]];
    }),
  );
}

// What the sayings count: "New message from …" one, "N new messages in …" N.
const countedIn = (text: string) =>
  text.startsWith("New message from ")
    ? 1
    : [...text.matchAll(/(\d+) new messages? in /g)].reduce((n, m) => n + Number(m[1]), 0);

const steady = (perSecond: number, seconds: number, chat = "r1"): Arrive[] =>
  Array.from({ length: perSecond * seconds }, (_, i) => [Math.round((1000 * i) / perSecond), chat, 1]);

describe("arrivals said", () => {
  it.each<[string, Arrive[], { at: number; text: string }[]]>([
    ["one message, whole", [[0, "r1", 1]], [{ at: 400, text: "New message from Grace: m1" }]],
    [
      "a burst: how many, and the first whole",
      [[0, "r1", 30]],
      [{ at: 400, text: "30 new messages in Desktop launch, the first from Grace: m1" }],
    ],
    [
      "what comes within the gather, together",
      [
        [0, "r1", 1],
        [399, "r1", 1],
      ],
      [{ at: 400, text: "2 new messages in Desktop launch, the first from Grace: m1" }],
    ],
    [
      "what comes while the last saying is heard: counted when it is over",
      [
        [0, "r1", 1],
        [1000, "r1", 3],
        [2000, "r2", 1],
      ],
      [
        { at: 400, text: "New message from Grace: m1" },
        { at: 400 + COUNT_EVERY_MS, text: "3 new messages in Desktop launch. 1 new message in Long reading" },
      ],
    ],
    [
      "one message after a count, whole",
      [
        [0, "r1", 1],
        [1000, "r1", 1],
      ],
      [
        { at: 400, text: "New message from Grace: m1" },
        { at: 400 + COUNT_EVERY_MS, text: "New message from Grace: m2" },
      ],
    ],
    [
      "after a quiet spell, the first whole again",
      [
        [0, "r1", 1],
        [20_000, "r1", 2],
      ],
      [
        { at: 400, text: "New message from Grace: m1" },
        { at: 20_400, text: "2 new messages in Desktop launch, the first from Grace: m2" },
      ],
    ],
  ])("%s", (_case, arrivals, said) => {
    expect(play(arrivals)).toEqual(said);
  });

  it("waits as long as a long saying takes at the planned pace", () => {
    const long = "New message from Grace: " + Array.from({ length: 30 }, (_, i) => `w${i}`).join(" ");
    expect(restAfter(long)).toBe((1000 * wordsOf(long)) / PLANNED_WORDS_PER_S);
    expect(restAfter("1 new message in Desktop launch")).toBe(COUNT_EVERY_MS);
  });

  it.each([
    ["5 a second for 20 s", steady(5, 20)],
    ["20 a second for 20 s in two rooms", [...steady(10, 20), ...steady(10, 20, "r2")].sort((a, b) => a[0] - b[0])],
    ["one every 3 s for a minute", steady(1, 60).filter((_, i) => i % 3 === 0)],
  ])("%s: every arrival counted once, within what a listener can follow", (_case, arrivals) => {
    const said = play(arrivals);
    const arrived = arrivals.reduce((n, [, , count]) => n + count, 0);
    expect(said.reduce((n, s) => n + countedIn(s.text), 0)).toBe(arrived);
    expect(overBudget(said)).toEqual([]);
    expect(PLANNED_WORDS_PER_S).toBeLessThan(READER_WORDS_PER_S);
  });
});

describe("arrivals worded", () => {
  it.each<[string, { chat: string; title: string; arrivals: Arrival[] }[], boolean, string | null]>([
    ["nothing", [], true, null],
    [
      "one",
      [{ chat: "r1", title: "Launch", arrivals: [{ sender: "Grace", gist: "ship it" }] }],
      false,
      "New message from Grace: ship it",
    ],
    [
      "one without words",
      [{ chat: "r1", title: "Launch", arrivals: [{ sender: "Ken", gist: "" }] }],
      true,
      "New message from Ken",
    ],
    [
      "a burst after quiet",
      [
        {
          chat: "r1",
          title: "Launch",
          arrivals: [
            { sender: "Grace", gist: "Ship it tonight?" },
            { sender: "Ken", gist: "" },
          ],
        },
      ],
      true,
      "2 new messages in Launch, the first from Grace: Ship it tonight?",
    ],
    [
      "two rooms while busy",
      [
        {
          chat: "r1",
          title: "Launch",
          arrivals: [
            { sender: "Grace", gist: "a" },
            { sender: "Ken", gist: "b" },
          ],
        },
        { chat: "r2", title: "Ops", arrivals: [{ sender: "Ken", gist: "c" }] },
      ],
      false,
      "2 new messages in Launch. 1 new message in Ops",
    ],
    [
      "two rooms after quiet, the first whole ending in its own stop",
      [
        {
          chat: "r1",
          title: "Launch",
          arrivals: [
            { sender: "Grace", gist: "Ship it tonight?" },
            { sender: "Ken", gist: "" },
          ],
        },
        { chat: "r2", title: "Ops", arrivals: [{ sender: "Ken", gist: "c" }] },
      ],
      true,
      "2 new messages in Launch, the first from Grace: Ship it tonight? 1 new message in Ops",
    ],
  ])("%s", (_case, news, opening, said) => {
    const waiting = news.map(({ chat, title, arrivals }) => ({
      chat,
      title,
      count: arrivals.length,
      first: arrivals[0],
    }));
    expect(arrivalsSaying(waiting, opening)).toBe(said);
  });
});
