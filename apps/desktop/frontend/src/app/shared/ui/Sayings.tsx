// What a screen reader is told of news, politely, in a region of its own that
// is there, empty, from the start. Each saying is a paragraph of its own, added
// to the region: WebKit tells assistive technology of an element that a live
// region gains, not of text that changes inside one. The last few stay, so
// that two sayings close together (a render may take both) are both told, and
// each goes a while after: a reader browsing the page later finds no trail of
// old news (what was said was taken when the region gained it).

import { useCallback, useEffect, useRef, useState } from "react";

// News that comes within this long of the first after a quiet spell is said together.
export const GATHER_MS = 400;
// Sayings the region holds: the newest, each for SAYING_KEPT_MS at most.
export const SAYINGS_HELD = 3;
export const SAYING_KEPT_MS = 5000;

export interface Said {
  text: string;
  turn: number;
}

export function useSaying(): [readonly Said[], (text: string | null) => void] {
  const [said, setSaid] = useState<readonly Said[]>([]);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const held = timers.current;
    return () => held.forEach(clearTimeout);
  }, []);
  const turns = useRef(0);
  const say = useCallback((text: string | null) => {
    if (!text) return;
    const turn = ++turns.current;
    setSaid((held) => [...held, { text, turn }].slice(-SAYINGS_HELD));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setSaid((held) => held.filter((s) => s.turn !== turn));
    }, SAYING_KEPT_MS);
    timers.current.add(timer);
  }, []);
  return [said, say];
}

export function Sayings({ said }: { said: readonly Said[] }) {
  return (
    <div role="status" className="sr-only">
      {said.map((s) => (
        <p key={s.turn}>{s.text}</p>
      ))}
    </div>
  );
}
