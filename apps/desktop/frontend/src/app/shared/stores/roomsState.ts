// Which room the Rooms section shows and how its panels stand, plus the
// loaders the room views share.

import type { Participant } from "../../../bindings";
import { errorText } from "../../../api";
import { createStore } from "../../../store";
import { roomsCache } from "./roomsCache";
import { hydrateRoomParticipants, type Priority } from "./participants";
import { peersCache } from "./peersCache";
import { managedSettings } from "../../../policy";
import { setSection } from "./navigation";
import { setDrawerOpen, stampOpened } from "../window/roomsLayout";
import { ROOM_NOT_FOUND } from "../rooms/notFound";

export type RoomTab = "chat" | "work";

export const roomsView = createStore({
  selected: null as string | null,
  beside: null as string | null,
  tab: "chat" as RoomTab,
  list: "my" as "my" | "agent",
  listHidden: false,
  participantsOpen: true,
  scrollTo: null as string | null,
});

// Panel toggles: an opening takes the newest stamp, so it is the last to give way.
export function setParticipantsOpen(open: boolean): void {
  if (open) stampOpened("participants");
  roomsView.set({ participantsOpen: open });
}
export function setListOpen(open: boolean): void {
  if (open) stampOpened("roomList");
  roomsView.set({ listHidden: !open });
}

// Picking a room also puts the drawer away.
export function selectRoom(chatId: string, tab: RoomTab = "chat"): void {
  roomsView.set((s) => ({ selected: chatId, tab, scrollTo: null, beside: s.beside === chatId ? null : s.beside }));
  setDrawerOpen(false);
}

// Opens a room in the Rooms section, from any screen.
export function openRoom(chatId: string, tab: RoomTab = "chat", scrollTo: string | null = null): void {
  roomsView.set({ selected: chatId, tab, scrollTo });
  setSection("chat", managedSettings.get().status);
}

// Opens the Rooms section with its room list out (as a drawer where the window is narrow), from any screen.
export function openRoomList(): void {
  setListOpen(true);
  setDrawerOpen(true);
  setSection("chat", managedSettings.get().status);
}

export const participantErrors = createStore({ byChat: {} as Record<string, string | undefined> });

// A room's participants through the store's scheduler: read now (`force`, as
// after a change the user made), else once per refresh version.
export async function loadParticipants(
  profile: string,
  chatId: string,
  { priority = "foreground", force = true }: { priority?: Priority; force?: boolean } = {},
): Promise<Participant[] | null> {
  try {
    const list =
      (await hydrateRoomParticipants(chatId, profile, priority, force)) ??
      roomsCache.get().participantsByChat[chatId] ??
      null;
    participantErrors.set((s) => ({ byChat: { ...s.byChat, [chatId]: undefined } }));
    return list;
  } catch (e) {
    participantErrors.set((s) => ({ byChat: { ...s.byChat, [chatId]: errorText(e, ROOM_NOT_FOUND) } }));
    return null;
  }
}

// The peer keys of local agents that hold this chat as one of their own.
export function agentOwnersOf(chatId: string, chatsByPeer = peersCache.get().chatsByPeer): string[] {
  return Object.entries(chatsByPeer)
    .filter(([, chats]) => chats.some((c) => String(c.id) === chatId))
    .map(([k]) => k);
}
