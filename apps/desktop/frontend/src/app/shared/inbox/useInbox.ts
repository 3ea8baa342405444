import { useMemo } from "react";
import { useStore } from "../../../store";
import { inboxCache } from "../stores/inboxCache";
import { peersCache } from "../stores/peersCache";
import { roomsCache } from "../stores/roomsCache";
import { buildInboxItems, inboxCounts, type InboxItem } from "./inboxItems";

export function useInboxItems(profile: string): InboxItem[] {
  const inbox = useStore(inboxCache, (s) => s.inboxByProfile[profile]);
  const rooms = useStore(roomsCache, (s) => s.rooms);
  const peers = useStore(peersCache, (s) => s.peers);
  const open = useStore(roomsCache, (s) => s.openQuestionsByTask);
  return useMemo(() => buildInboxItems(inbox, rooms, peers, open), [inbox, rooms, peers, open]);
}

// The Inbox badge: items plus the mentions queued behind them.
export function useInboxUnread(profile: string): number {
  const inbox = useStore(inboxCache, (s) => s.inboxByProfile[profile]);
  return inboxCounts(inbox, useInboxItems(profile)).unread;
}
