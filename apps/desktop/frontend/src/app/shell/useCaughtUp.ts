// Whether the window has caught up with the daemon: false from the daemon
// going away until, once it is back, its new event stream has answered and
// the window has read again what the gap hid (the stream's account state comes
// first), then nothing changed for SETTLE_MS; or, when no new stream answers
// (the stream outlived a missed probe), RETURN_WAIT_MS after it came back.
// A page that starts catches up the same way: the core hands it the account
// state first, then it reads what it shows. Meanwhile a count moves by steps
// that are no news: the asks read again on the way back, then the stream's
// inbox; at a start, the kept inbox and the events after it.

import { useEffect, useState } from "react";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";

export const SETTLE_MS = 600;
export const RETURN_WAIT_MS = 10_000;

interface Away {
  // The stream's catch-ups counted when the daemon went away; whether it is back.
  streams: number;
  back: boolean;
}

// `changes`: what the caller tells, as text; each change waits the settling out again.
export function useCaughtUp(changes: string): boolean {
  const state = useStore(accountCache, (s) => s.connStatus.state);
  const streams = useStore(accountCache, (s) => s.streamEpoch);
  const [away, setAway] = useState<Away | null>(() => ({ streams, back: true }));
  const [seen, setSeen] = useState({ state, online: state === "Online" });
  if (state !== seen.state) {
    setSeen({ state, online: seen.online || state === "Online" });
    if (state === "Online") {
      if (away && !away.back) setAway({ ...away, back: true });
    } else if (seen.online && (!away || away.back)) setAway({ streams, back: false });
  }
  const back = !!away?.back;
  useEffect(() => {
    if (!back) return;
    const t = setTimeout(() => setAway(null), RETURN_WAIT_MS);
    return () => clearTimeout(t);
  }, [back]);
  const streamed = !!away?.back && streams > away.streams;
  useEffect(() => {
    if (!streamed) return;
    const t = setTimeout(() => setAway(null), SETTLE_MS);
    return () => clearTimeout(t);
  }, [streamed, changes]);
  return away === null;
}
