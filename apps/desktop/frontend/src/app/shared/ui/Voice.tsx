// One voice for the news a window tells (the arrivals of every room it shows,
// its Inbox's new items), so that they all share one budget of speech, in one
// polite region of its own.

import { createContext, useCallback, useEffect, useMemo, useRef, type ReactNode } from "react";
import { Sayings, useSaying, type Said } from "./Sayings";
import { heard, QUIET, spoken, waits, type Speech, type Wording } from "./speechBudget";

export interface Voice {
  // News of one source, to be told in its wording within the budget.
  hear: <T>(wording: Wording<T>, items: readonly T[]) => void;
  // Whether news of this wording waits to be told.
  waiting: (wording: Wording<never>) => boolean;
}

export const VoiceContext = createContext<Voice | null>(null);

export function usePacedVoice(): [readonly Said[], Voice] {
  const [said, say] = useSaying();
  const speech = useRef<Speech>(QUIET);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const hear = useCallback(
    <T,>(wording: Wording<T>, items: readonly T[]) => {
      speech.current = heard(speech.current, wording, items, performance.now());
      const due = speech.current.due;
      if (due === null || timer.current) return;
      timer.current = setTimeout(
        () => {
          timer.current = null;
          const { text, speech: next } = spoken(speech.current, Math.max(performance.now(), due));
          speech.current = next;
          say(text);
        },
        Math.max(0, due - performance.now()),
      );
    },
    [say],
  );
  const waiting = useCallback((wording: Wording<never>) => waits(speech.current, wording), []);
  return [said, useMemo(() => ({ hear, waiting }), [hear, waiting])];
}

// The window's voice, for everything inside it.
export function WindowVoice({ children }: { children: ReactNode }) {
  const [said, voice] = usePacedVoice();
  return (
    <VoiceContext.Provider value={voice}>
      {children}
      <Sayings said={said} />
    </VoiceContext.Provider>
  );
}
