// A control that takes a decision the user cannot take back answers only once
// it has stood still under the user's eyes: a click meant for the item before
// (the second press of a double click, a press as the list moved) must not
// decide the item that took its place. Browsers guard their own prompts so.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

// How long a decision control must have been on screen, at its place, for the item it shows.
export const SETTLE_MS = 600;
// How often its place is looked at: a move re-arms it at most this late, and a
// press in between finds the move by itself.
const WATCH_MS = 100;

// One ticker looks at every control on screen.
const watchers = new Set<() => void>();
let ticker: ReturnType<typeof setInterval> | undefined;
function watchPlace(check: () => void): () => void {
  watchers.add(check);
  ticker ??= setInterval(() => watchers.forEach((w) => w()), WATCH_MS);
  return () => {
    watchers.delete(check);
    if (watchers.size || ticker === undefined) return;
    clearInterval(ticker);
    ticker = undefined;
  };
}

// Where the control stands: "" while it is not drawn or the window is hidden.
function placeOf(el: HTMLElement | null): string {
  if (!el || !el.isConnected || document.visibilityState === "hidden") return "";
  const r = el.getBoundingClientRect();
  return `${Math.round(r.left)},${Math.round(r.top)},${Math.round(r.width)},${Math.round(r.height)}`;
}

export interface SettledControl<T extends HTMLElement> {
  ref: RefObject<T | null>;
  // Whether an activation now would count.
  armed: boolean;
  // The handler, run only for an activation while armed; each one that runs
  // starts the wait again.
  guard: <E>(act: (event: E) => void) => (event: E) => void;
}

// `subject` names what the control decides (the item under it): a new one starts the wait again.
export function useSettledControl<T extends HTMLElement>(subject: string): SettledControl<T> {
  const ref = useRef<T>(null);
  // The subject the control has settled for: with another one under it, it is not armed.
  const [settledFor, setSettledFor] = useState<string | null>(null);
  const live = useRef({
    subject,
    settledFor: null as string | null,
    place: "",
    timer: undefined as ReturnType<typeof setTimeout> | undefined,
  });

  // The wait starts again, from where the control stands now.
  const wait = useCallback(() => {
    const s = live.current;
    clearTimeout(s.timer);
    s.settledFor = null;
    s.place = placeOf(ref.current);
    const waitedFor = s.subject;
    s.timer = setTimeout(() => {
      s.settledFor = waitedFor;
      setSettledFor(waitedFor);
    }, SETTLE_MS);
  }, []);
  const unsettle = useCallback(() => {
    wait();
    setSettledFor(null);
  }, [wait]);

  // Before the browser paints the new item: no press can reach the control in between.
  useLayoutEffect(() => {
    live.current.subject = subject;
    wait();
    const s = live.current;
    return () => clearTimeout(s.timer);
  }, [subject, wait]);

  useEffect(() => {
    const stop = watchPlace(() => {
      if (placeOf(ref.current) !== live.current.place) unsettle();
    });
    document.addEventListener("visibilitychange", unsettle);
    return () => {
      stop();
      document.removeEventListener("visibilitychange", unsettle);
    };
  }, [unsettle]);

  const guard = useCallback(
    <E>(act: (event: E) => void) =>
      (event: E) => {
        const s = live.current;
        if (placeOf(ref.current) !== s.place) return unsettle();
        if (s.settledFor !== s.subject) return;
        unsettle();
        act(event);
      },
    [unsettle],
  );

  return { ref, armed: settledFor === subject, guard };
}
