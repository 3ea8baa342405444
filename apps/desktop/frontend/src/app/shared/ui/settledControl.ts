// A control that takes a decision the user cannot take back answers only once
// it has stood still under the user's eyes: a click meant for the item before
// (the second press of a double click, a press as the list moved) must not
// decide the item that took its place. Browsers guard their own prompts so.
//
// Two waits, one per way a press comes. A key (or a screen reader's press)
// goes to the focused control whatever its place: it counts once the control
// has shown its item for the wait, and a move of the layout alone changes
// nothing for it. A pointer presses whatever is under it: a control that
// moved (and so may have come under the pointer) waits again from the move.

import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type RefObject,
} from "react";

// How long a decision control must have been on screen, at its place, for the item it shows.
export const SETTLE_MS = 600;
// Any change of how much of the control shows its box is reported: with the
// box as the root, a move of a pixel or more changes that.
const SHOWN_STEPS = Array.from({ length: 101 }, (_, i) => i / 100);

// Tells `moved` whenever the layout may have moved or resized the control,
// without looking at it on a timer: an intersection observer whose root is
// the viewport cut down to the control's box reports a move however it comes
// (a scroll, an item above that grew or went), a resize observer a change of
// its size, and a resize of the window (which moves the root with it) is
// listened to. Each report the control answers by watching its new place.
// A control its list has scrolled out of sight shows nothing at its place
// wherever it goes, so how much of it is in sight at all is watched too: it
// tells when the control is scrolled back into view.
function watchPlace(el: HTMLElement, moved: () => void): () => void {
  let shown: IntersectionObserver | undefined;
  let watchedAt = "";
  const watch = () => {
    shown?.disconnect();
    shown = undefined;
    watchedAt = placeOf(el);
    const r = el.getBoundingClientRect();
    if (!r.width || !r.height) return; // not drawn: the resize observer tells when it is
    const view = document.documentElement;
    const insets = [r.top, view.clientWidth - (r.left + r.width), view.clientHeight - (r.top + r.height), r.left];
    // The first report says how much shows here; any other says it is elsewhere.
    let here: number | undefined;
    shown = new IntersectionObserver(
      ([entry]) => {
        if (here === undefined) here = entry.intersectionRatio;
        else if (entry.intersectionRatio !== here) changed();
      },
      { rootMargin: insets.map((inset) => `${-Math.floor(inset)}px`).join(" "), threshold: SHOWN_STEPS },
    );
    shown.observe(el);
  };
  const changed = () => {
    moved();
    if (placeOf(el) !== watchedAt) watch();
  };
  const sized = new ResizeObserver(changed);
  sized.observe(el);
  let inSight: number | undefined;
  const sight = new IntersectionObserver(
    ([entry]) => {
      const was = inSight;
      inSight = entry.intersectionRatio;
      if (was !== undefined && was !== inSight) changed();
    },
    { threshold: SHOWN_STEPS },
  );
  sight.observe(el);
  window.addEventListener("resize", changed);
  watch();
  return () => {
    shown?.disconnect();
    sight.disconnect();
    sized.disconnect();
    window.removeEventListener("resize", changed);
  };
}

// Where the control stands: "" while it is not drawn or the window is hidden.
function placeOf(el: HTMLElement | null): string {
  if (!el || !el.isConnected || document.visibilityState === "hidden") return "";
  const r = el.getBoundingClientRect();
  return `${Math.round(r.left)},${Math.round(r.top)},${Math.round(r.width)},${Math.round(r.height)}`;
}

// The handlers that see a press begin: spread on the control with `guard` on its click.
export interface PressHandlers<T extends HTMLElement> {
  onMouseDown: (event: ReactMouseEvent<T>) => void;
  onKeyDown: (event: ReactKeyboardEvent<T>) => void;
  onKeyUp: (event: ReactKeyboardEvent<T>) => void;
  onBlur: () => void;
}

export interface SettledControl<T extends HTMLElement> {
  ref: RefObject<T | null>;
  // Whether an activation now would count, the pointer's too (the stricter of the two waits).
  armed: boolean;
  // The handler, run only for an activation while armed; each one that runs
  // starts the wait again.
  guard: <E>(act: (event: E) => void) => (event: E) => void;
  press: PressHandlers<T>;
}

// The keys that activate a button.
const activates = (key: string) => key === "Enter" || key === " ";

// How a press comes: a pointer's click counts its clicks, a key's (or a screen reader's) none.
type Way = "pointer" | "key";
const wayOf = (event: unknown): Way => ((event as { detail?: number } | null)?.detail ? "pointer" : "key");

// `subject` names what the control decides (the item under it): a new one starts the wait again.
// `ignored` hears of each press the control took for nothing.
export function useSettledControl<T extends HTMLElement>(subject: string, ignored?: () => void): SettledControl<T> {
  const ref = useRef<T>(null);
  // The subject the control has settled for where it stands: with another one under it, it is not armed.
  const [settledFor, setSettledFor] = useState<string | null>(null);
  const live = useRef({
    subject,
    // Settled for the pointer: shown at this place for the wait.
    settledFor: null as string | null,
    // Settled for a key: shown, wherever, for the wait.
    shownFor: null as string | null,
    place: "",
    timer: undefined as ReturnType<typeof setTimeout> | undefined,
    shownTimer: undefined as ReturnType<typeof setTimeout> | undefined,
    // The press under way began while the control was not armed: its click counts for nothing.
    pressRefused: false,
    ignored,
  });
  useEffect(() => {
    live.current.ignored = ignored;
  });

  // The pointer's wait starts again, from where the control stands now. It
  // ends only where it began: a move too small for the observers to tell of
  // (the last fraction of an eased scroll) is found as it ends, and the wait
  // starts again from there.
  const waitHere = useCallback(() => {
    const s = live.current;
    clearTimeout(s.timer);
    s.settledFor = null;
    s.place = placeOf(ref.current);
    const waitedFor = s.subject;
    const arm = () => {
      const here = placeOf(ref.current);
      if (here !== s.place) {
        s.place = here;
        s.timer = setTimeout(arm, SETTLE_MS);
        return;
      }
      s.settledFor = waitedFor;
      setSettledFor(waitedFor);
    };
    s.timer = setTimeout(arm, SETTLE_MS);
  }, []);
  // Both waits start again: the item is new, or the user pressed.
  const wait = useCallback(() => {
    const s = live.current;
    clearTimeout(s.shownTimer);
    s.shownFor = null;
    const waitedFor = s.subject;
    s.shownTimer = setTimeout(() => (s.shownFor = waitedFor), SETTLE_MS);
    waitHere();
  }, [waitHere]);
  const unsettle = useCallback(() => {
    wait();
    setSettledFor(null);
  }, [wait]);
  const moved = useCallback(() => {
    waitHere();
    setSettledFor(null);
  }, [waitHere]);
  // Whether a press that comes this way now would count; a move the observers
  // have not told of yet (they report a frame later) is found here and starts
  // the pointer's wait again.
  const armedNow = useCallback(
    (way: Way) => {
      const s = live.current;
      if (placeOf(ref.current) !== s.place) moved();
      return way === "key" ? s.shownFor === s.subject : s.settledFor === s.subject;
    },
    [moved],
  );
  // A press before the control settled: the user has not had the time to read
  // what it decides, so the time starts again from this press.
  const refuse = useCallback(() => {
    unsettle();
    live.current.ignored?.();
  }, [unsettle]);

  // Before the browser paints the new item: no press can reach the control in between.
  useLayoutEffect(() => {
    live.current.subject = subject;
    wait();
    const s = live.current;
    return () => {
      clearTimeout(s.timer);
      clearTimeout(s.shownTimer);
    };
  }, [subject, wait]);

  useEffect(() => {
    const el = ref.current;
    const stop = el
      ? watchPlace(el, () => {
          if (placeOf(el) !== live.current.place) moved();
        })
      : () => {};
    document.addEventListener("visibilitychange", unsettle);
    return () => {
      stop();
      document.removeEventListener("visibilitychange", unsettle);
    };
  }, [moved, unsettle]);

  const guard = useCallback(
    <E>(act: (event: E) => void) =>
      (event: E) => {
        const s = live.current;
        if (s.pressRefused) {
          s.pressRefused = false;
          return;
        }
        if (!armedNow(wayOf(event))) return refuse();
        unsettle();
        act(event);
      },
    [armedNow, refuse, unsettle],
  );

  const press = useMemo<PressHandlers<T>>(
    () => ({
      // A refused press must not take the focus either: the focus would stay on
      // the control as the next item comes under it, one key from a decision.
      onMouseDown: (event) => {
        const s = live.current;
        s.pressRefused = !armedNow("pointer");
        if (!s.pressRefused) return;
        event.preventDefault();
        refuse();
      },
      onKeyDown: (event) => {
        if (!activates(event.key)) return;
        // A key meant for the item before lands within the wait the new item
        // started, wherever the focus came from: a key once the control has
        // shown this item for the wait is meant for it.
        const s = live.current;
        s.pressRefused = !armedNow("key");
        if (!s.pressRefused) return;
        // Stops the button's own activation (Enter on this key, Space on its release).
        event.preventDefault();
        refuse();
      },
      onKeyUp: (event) => {
        const s = live.current;
        if (!activates(event.key) || !s.pressRefused) return;
        event.preventDefault();
        // The click a released Space would give comes in this same turn; none may be told apart later.
        setTimeout(() => (s.pressRefused = false));
      },
      // A key refused here whose release went elsewhere leaves no click to swallow.
      onBlur: () => {
        live.current.pressRefused = false;
      },
    }),
    [armedNow, refuse],
  );

  return { ref, armed: settledFor === subject, guard, press };
}
