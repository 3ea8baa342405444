import { useMemo } from "react";
import { useStore } from "../../../store";
import { inboxCache } from "../stores/inboxCache";
import { peersCache } from "../stores/peersCache";
import { roomsCache } from "../stores/roomsCache";
import { inboxView } from "./inboxItems";

// One profile's inbox as every view shows it: the Inbox list, its badge and Home's lines.
export function useInbox(profile: string): ReturnType<typeof inboxView> {
  const inbox = useStore(inboxCache, (s) => s.inboxByProfile[profile]);
  const handled = useStore(inboxCache, (s) => s.inboxHandledByProfile[profile]);
  const rooms = useStore(roomsCache, (s) => s.rooms);
  const peers = useStore(peersCache, (s) => s.peers);
  const openQuestions = useStore(roomsCache, (s) => s.openQuestionsByTask);
  return useMemo(
    () => inboxView({ inbox, handled, rooms, peers, openQuestions }),
    [inbox, handled, rooms, peers, openQuestions],
  );
}
