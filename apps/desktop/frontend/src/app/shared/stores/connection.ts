// What the views need of the daemon connection: whether the daemon is out of
// reach, and a way to read again once it is back.

import { useEffect, useEffectEvent, useRef } from "react";
import { useStore } from "../../../store";
import { accountCache } from "./accountCache";

// The daemon is out of reach (its last probe failed); not while still connecting at start.
export const useDaemonOffline = (): boolean => useStore(accountCache, (s) => s.connStatus.state === "Offline");

// Moves on each time the daemon comes back.
export const useOnlineEpoch = (): number => useStore(accountCache, (s) => s.onlineEpoch);

// Runs `again` each time the daemon comes back after the view mounted.
export function useWhenBack(again: () => void): void {
  const epoch = useOnlineEpoch();
  const seen = useRef(epoch);
  const run = useEffectEvent(again);
  useEffect(() => {
    if (epoch === seen.current) return;
    seen.current = epoch;
    run();
  }, [epoch]);
}
