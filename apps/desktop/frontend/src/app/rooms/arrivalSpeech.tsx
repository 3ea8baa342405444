// One voice for the arrivals of every room a window shows, so that two rooms
// side by side share one budget of speech, in one polite region of its own.
// `mentionsApart`: a message that mentions the user is told by the window's
// Inbox announcements ("Mention: …"), not again as an arrival.

import { createContext, useCallback, useEffect, useMemo, useRef, type ReactNode } from "react";
import { Sayings, useSaying, type Said } from "../shared/ui/Sayings";
import { heard, QUIET, spoken, type Arrival, type Speech } from "./arrivalAnnouncement";

export interface Speaker {
  // `count` arrivals in a room, the first of them `first` (the rest are only counted).
  hear: (chat: string, title: string, count: number, first: Arrival) => void;
  mentionsApart: boolean;
}

export const SpeakerContext = createContext<Speaker | null>(null);

export function useSpeaker(mentionsApart: boolean): [readonly Said[], Speaker] {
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
    (chat: string, title: string, count: number, first: Arrival) => {
      speech.current = heard(speech.current, chat, title, count, first, performance.now());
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
  return [said, useMemo(() => ({ hear, mentionsApart }), [hear, mentionsApart])];
}

export function ArrivalSpeech({ mentionsApart = false, children }: { mentionsApart?: boolean; children: ReactNode }) {
  const [said, speaker] = useSpeaker(mentionsApart);
  return (
    <SpeakerContext.Provider value={speaker}>
      {children}
      <Sayings said={said} />
    </SpeakerContext.Provider>
  );
}
