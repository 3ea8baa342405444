// Streams of news played through the window's budget of speech: what is said,
// and when, and whether the budget held.

import {
  COUNT_EVERY_MS,
  heard,
  PLANNED_WORDS_PER_S,
  QUIET,
  spoken,
  wordsOf,
  type Speech,
  type Wording,
} from "../app/shared/ui/speechBudget";

// News heard: [when (ms), its source's wording, the items].
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type News = [number, Wording<any>, readonly unknown[]];

export interface Saying {
  at: number;
  text: string;
}

export function play(stream: readonly News[]): Saying[] {
  let speech: Speech = QUIET;
  const said: Saying[] = [];
  const sayDue = (until: number) => {
    while (speech.due !== null && speech.due <= until) {
      const at = speech.due;
      const out = spoken(speech, at);
      speech = out.speech;
      if (out.text) said.push({ at, text: out.text });
    }
  };
  for (const [at, wording, items] of [...stream].sort((a, b) => a[0] - b[0])) {
    sayDue(at);
    speech = heard(speech, wording, items, at);
  }
  sayDue(Infinity);
  return said;
}

// Where the budget was broken: a saying sooner than COUNT_EVERY_MS or than the last one takes at the planned
// pace after it, or more words than that pace allows from the first saying to the end of the last.
export function overBudget(said: readonly Saying[]): string[] {
  const over: string[] = [];
  for (let i = 1; i < said.length; i++) {
    const rest = Math.max(COUNT_EVERY_MS, (1000 * wordsOf(said[i - 1].text)) / PLANNED_WORDS_PER_S);
    if (said[i].at - said[i - 1].at < rest) over.push(`${said[i].text} at ${said[i].at}, ${rest} ms not past`);
  }
  if (said.length) {
    const words = said.reduce((n, s) => n + wordsOf(s.text), 0);
    const span = (said.at(-1)!.at - said[0].at) / 1000 + wordsOf(said.at(-1)!.text) / PLANNED_WORDS_PER_S;
    if (words / span > PLANNED_WORDS_PER_S + 1e-9) over.push(`${words} words in ${span} s`);
  }
  return over;
}
