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
  // Once per window: entering Rooms with nothing selected opens the newest room.
  entered: false,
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

// A room with a title is about some work and opens on Work; an untitled one is a conversation.
export function roomTabFor(chatId: string): RoomTab {
  const title = (r: { id: unknown; title?: string | null }) => (String(r.id) === chatId ? (r.title ?? "").trim() : "");
  const named =
    roomsCache.get().rooms.some((r) => title(r)) ||
    Object.values(peersCache.get().chatsByPeer).some((chats) => chats.some((c) => title(c)));
  return named ? "work" : "chat";
}

// Opens a room in the Rooms section, from any screen; without a tab, on the one its title calls for.
export function openRoom(chatId: string, tab: RoomTab = roomTabFor(chatId), scrollTo: string | null = null): void {
  roomsView.set((s) => ({ selected: chatId, tab, scrollTo, beside: s.beside === chatId ? null : s.beside }));
  setSection("chat", managedSettings.get().status);
}

// An agent's room is where its work shows: it opens on Work, titled or not.
export function openAgentRoom(chatId: string): void {
  openRoom(chatId, "work");
}

// A room beside the open one; with none open, it becomes the open one.
export function openSplitRoom(chatId: string): void {
  const { selected } = roomsView.get();
  if (!selected) selectRoom(chatId);
  else if (selected !== chatId) roomsView.set({ beside: chatId });
}

// The chat a notification or the core asks for: the account's rooms for the
// account's own peer ("human/…"), else that agent's rooms.
export function requestOpenChat(peer: string, chatId: string): void {
  if (!chatId) return;
  roomsView.set((s) => ({
    selected: chatId,
    tab: "chat",
    scrollTo: null,
    list: peer.startsWith("human/") ? "my" : "agent",
    beside: s.beside === chatId ? null : s.beside,
  }));
  setDrawerOpen(false);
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
