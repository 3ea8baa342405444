import { useMemo } from "react";
import { useStore } from "../../../store";
import { daemonCache } from "../stores/daemonCache";
import { buildInboxItems, inboxCounts, type InboxItem } from "./inboxItems";

export function useInboxItems(profile: string): InboxItem[] {
  const inbox = useStore(daemonCache, (s) => s.inboxByProfile[profile]);
  const rooms = useStore(daemonCache, (s) => s.rooms);
  const peers = useStore(daemonCache, (s) => s.peers);
  return useMemo(() => buildInboxItems(inbox, rooms, peers), [inbox, rooms, peers]);
}

// The Inbox badge: items plus the mentions queued behind them.
export function useInboxUnread(profile: string): number {
  const inbox = useStore(daemonCache, (s) => s.inboxByProfile[profile]);
  return inboxCounts(inbox, useInboxItems(profile)).unread;
}
