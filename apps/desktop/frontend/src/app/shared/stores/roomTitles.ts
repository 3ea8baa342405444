// A room's title by id, from the account's rooms and the local agents' own
// chats, for screens that hold only the id (a session's binding, a
// permission request).

import { useCallback } from "react";
import { useStore } from "../../../store";
import { roomTitle } from "../rooms/roomList";
import { peersCache } from "./peersCache";
import { roomDirectory } from "./roomsCache";

// A room neither list knows keeps its id: it is all there is to tell it by.
export function useRoomTitles(): (id: string) => string {
  const rooms = useStore(roomDirectory, (s) => s.rooms);
  const chats = useStore(peersCache, (s) => s.chatsByPeer);
  return useCallback(
    (id: string) => {
      const room =
        rooms.find((r) => String(r.id) === id) ??
        Object.values(chats)
          .flat()
          .find((c) => String(c.id) === id);
      return room ? roomTitle(room) : id;
    },
    [rooms, chats],
  );
}
