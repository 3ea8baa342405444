// What a screen reader is told of news, politely, in a region of its own that
// is there, empty, from the start. Each saying is a paragraph of its own, added
// to the region: WebKit tells assistive technology of an element that a live
// region gains, not of text that changes inside one. The last few stay, so
// that two sayings close together (a render may take both) are both told.

import { useCallback, useState } from "react";

// News that comes within this long of the first after a quiet spell is said together.
export const GATHER_MS = 400;
// Sayings the region holds: the newest.
export const SAYINGS_HELD = 3;

export interface Said {
  text: string;
  turn: number;
}

export function useSaying(): [readonly Said[], (text: string | null) => void] {
  const [said, setSaid] = useState<readonly Said[]>([]);
  const say = useCallback((text: string | null) => {
    if (text) setSaid((held) => [...held, { text, turn: (held.at(-1)?.turn ?? 0) + 1 }].slice(-SAYINGS_HELD));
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
