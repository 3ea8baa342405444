// The account's room directory, its folders, and what each room shows beside
// its messages: participants, board, plan, artifacts and work items.

import type { RoomOrg, RoomRecoveryStatus } from "../../../bindings";
import { api } from "../../../api";
import { coalescedStore } from "../../../store";
import { loadGeneration, single, sliceStore } from "./cacheSlices";

export const roomsCache = sliceStore("rooms");
// The room directory for lists and screens: a live stream moves a room with
// every message, and these redraw a few times a second at most.
export const roomDirectory = coalescedStore(roomsCache, 250);
export { EMPTY_ORG } from "./cacheState";

export function hydrateRooms(profile: string, reason: "startup" | "reconnect" | string = "startup"): Promise<void> {
  return single(`rooms:${profile}`, async () => {
    const generation = loadGeneration();
    const recovery = (r: RoomRecoveryStatus) =>
      roomsCache.set((s) => ({
        roomDirectoryRecoveryByProfile: { ...s.roomDirectoryRecoveryByProfile, [profile]: r },
      }));
    try {
      const cached = await api.accountRoomSnapshot(profile);
      if (generation !== loadGeneration()) return;
      roomsCache.set({ rooms: cached.rooms });
      recovery({
        state: "refreshing",
        detail: "",
        completed_rooms: 0,
        total_rooms: cached.rooms.length,
      } as RoomRecoveryStatus);
    } catch {
      // The cached directory is only a head start.
    }
    try {
      const fresh = await api.refreshAccountRooms(profile, reason as never);
      if (generation !== loadGeneration()) return;
      roomsCache.set({ rooms: fresh.rooms });
      recovery(fresh.recovery);
    } catch (e) {
      if (generation === loadGeneration())
        recovery({
          state: "error",
          detail: e instanceof Error && e.message ? e.message : "Unable to refresh recent rooms",
          completed_rooms: 0,
          total_rooms: 0,
        } as unknown as RoomRecoveryStatus);
      throw e;
    }
  });
}

export function hydrateRoomOrg(profile: string): Promise<void> {
  return single(`room-org:${profile}`, async () => {
    const generation = loadGeneration();
    const org = await api.roomOrg(profile);
    if (generation === loadGeneration()) roomsCache.set({ roomOrg: org });
  });
}

// Shown at once; when saving fails, the organisation is read again (the new one
// stays if that fails too) and the failure is passed on.
export async function setRoomOrg(profile: string, org: RoomOrg): Promise<void> {
  roomsCache.set({ roomOrg: org });
  try {
    await api.setRoomOrg(profile, org);
  } catch (e) {
    await hydrateRoomOrg(profile).catch(() => {});
    throw e;
  }
}
