// A load trace for every room opened in the Rooms section, by the kind of room.

import { peersCache } from "../shared/stores/peersCache";
import { roomsCache } from "../shared/stores/roomsCache";
import { startTrace } from "../shared/trace/loadTrace";
import { roomsView } from "../shared/stores/roomsState";

export function roomKind(chatId: string): "human" | "agent" | "unknown" {
  if (roomsCache.get().rooms.some((r) => String(r.id) === chatId)) return "human";
  if (Object.values(peersCache.get().chatsByPeer).some((chats) => chats?.some((c) => String(c.id) === chatId)))
    return "agent";
  return "unknown";
}

export function traceRoomOpenings(): () => void {
  let shown = roomsView.get().selected;
  return roomsView.subscribe(() => {
    const selected = roomsView.get().selected;
    if (selected === shown) return;
    shown = selected;
    if (selected) startTrace({ kind: "room", room: roomKind(selected) });
  });
}
