// What a room's Work tab shows: the shared board, the agents' lanes and their
// work items, and the room's files, read into the store; and the reloads a
// `task_lane_changed` event asks for.

import type { Artifact, PeerStatus, RoomBoard, RoomWorkLane, WorkItemList } from "../../../bindings";
import { api, errorText, IpcFailure } from "../../../api";
import { targetOf } from "../session/target";
import type { CacheState } from "./cacheState";
import { loadGeneration, single, wholeCache } from "./cacheSlices";
import { roomsCache } from "./roomsCache";

type Dict<T> = Record<string, T>;

export const laneKey = (peer: string, room: string) => `${peer}\0${room}`;

// Bumped by events for a lane, a room's lanes, a room's board or its files: a
// read that was running meanwhile drops its result, the event being newer.
const laneEvents = new Map<string, number>();
const roomLaneEvents = new Map<string, number>();
const boardEvents = new Map<string, number>();
const artifactEvents = new Map<string, number>();
const count = (m: Map<string, number>, key: string) => m.get(key) ?? 0;
const bump = (m: Map<string, number>, key: string) => m.set(key, count(m, key) + 1);

export function noteWorkItemsEvent(peer: string, room: string): void {
  bump(laneEvents, laneKey(peer, room));
  bump(roomLaneEvents, room);
}
export function noteBoardEvent(chat: string): void {
  bump(boardEvents, chat);
}
export function noteArtifactsEvent(chat: string): void {
  bump(artifactEvents, chat);
}
export function resetWorkCounters(): void {
  laneEvents.clear();
  roomLaneEvents.clear();
  boardEvents.clear();
  artifactEvents.clear();
}

// A `work_items` event: items and source for the lane, and the peer's active lane in that room.
export function workItemsPatch(s: CacheState, peer: string, room: string, list: WorkItemList): Partial<CacheState> {
  const key = laneKey(peer, room);
  const items = Array.isArray(list.items) ? list.items : [];
  const source = list.source ?? null;
  const lanes = s.roomWorkLanesByChat[room];
  const active = lanes?.findIndex((l) => l.peer_id === peer && l.active) ?? -1;
  return {
    workItemsByLane: { ...s.workItemsByLane, [key]: items },
    workSourceByLane: { ...s.workSourceByLane, [key]: source },
    ...(lanes && active >= 0
      ? {
          roomWorkLanesByChat: {
            ...s.roomWorkLanesByChat,
            [room]: lanes.map((l, i) => (i === active ? { ...l, items, source } : l)),
          },
        }
      : {}),
  };
}

// A peer's work items in one room (`coalesce`: join a read already running).
export function hydrateWorkItems(room: string, peer: string, coalesce = true): Promise<void> {
  const run = async () => {
    const generation = loadGeneration();
    const key = laneKey(peer, room);
    const before = count(laneEvents, key);
    const list = await api.listWorkItems(targetOf(peer), room);
    if (generation !== loadGeneration() || before !== count(laneEvents, key)) return;
    roomsCache.set((s) => ({
      workItemsByLane: { ...s.workItemsByLane, [key]: list.items ?? [] },
      workSourceByLane: { ...s.workSourceByLane, [key]: list.source ?? null },
    }));
  };
  return coalesce ? single(`work-items:${peer}\0${room}`, run) : run();
}

// A daemon older than room lanes answers their read with "not found": each
// agent with a session bound to the room is asked for its own list instead,
// one lane an agent, named by the agent's key (the daemon gave it no id).
export async function lanesFromWorkItems(
  chat: string,
  peers: Record<string, PeerStatus>,
  read: (peer: string) => Promise<WorkItemList>,
): Promise<RoomWorkLane[]> {
  const bound = Object.keys(peers).filter((k) => peers[k].peer.host_sessions.some((h) => h.room === chat));
  return Promise.all(
    bound.map(async (peer) => {
      const list = await read(peer);
      return { peer_id: peer, lane_id: peer, active: true, items: list.items, source: list.source };
    }),
  );
}

// Which host sessions are bound to a room: a read keyed by it is not joined by
// one that would see other bindings.
export function bindingKey(chat: string, peers: Record<string, PeerStatus>): string {
  return Object.entries(peers)
    .flatMap(([k, p]) => p.peer.host_sessions.filter((h) => h.room === chat).map((h) => `${k}:${h.id}:${h.binding}`))
    .sort()
    .join(",");
}

export function hydrateRoomWorkLanes(
  profile: string,
  chat: string,
  coalesce = true,
  binding = bindingKey(chat, wholeCache.get().peers),
): Promise<void> {
  const run = async () => {
    const generation = loadGeneration();
    const before = count(roomLaneEvents, chat);
    const fresh = () => generation === loadGeneration() && before === count(roomLaneEvents, chat);
    const store = (lanes: RoomWorkLane[]) => {
      if (!fresh()) return;
      roomsCache.set((s) => {
        const errors = { ...s.roomWorkLanesErrorByChat };
        delete errors[chat];
        return { roomWorkLanesByChat: { ...s.roomWorkLanesByChat, [chat]: lanes }, roomWorkLanesErrorByChat: errors };
      });
    };
    const failed = (e: unknown) => {
      if (generation === loadGeneration())
        roomsCache.set((s) => ({ roomWorkLanesErrorByChat: { ...s.roomWorkLanesErrorByChat, [chat]: errorText(e) } }));
      throw e;
    };
    let lanes: RoomWorkLane[];
    try {
      lanes = await api.listRoomWorkLanes(profile, chat);
    } catch (e) {
      if (!(e instanceof IpcFailure && e.err.kind === "NotFound")) return failed(e);
      try {
        lanes = await lanesFromWorkItems(chat, wholeCache.get().peers, (peer) =>
          api.listWorkItems(targetOf(peer), chat),
        );
      } catch (e2) {
        return failed(e2);
      }
    }
    store(lanes);
  };
  return coalesce ? single(`room-lanes:${profile}:${chat}:${binding}`, run) : run();
}

export function hydrateRoomBoard(chat: string, coalesce = true): Promise<void> {
  const run = async () => {
    const generation = loadGeneration();
    const before = count(boardEvents, chat);
    roomsCache.set((s) => ({
      roomBoardLoadByChat: {
        ...s.roomBoardLoadByChat,
        [chat]: { state: s.roomBoardByChat[chat] ? "refreshing" : "loading" },
      },
    }));
    try {
      const board: RoomBoard = await api.getRoomBoard(chat);
      if (generation !== loadGeneration()) return;
      roomsCache.set((s) => ({
        // A board event during the read is newer than the answer.
        ...(before === count(boardEvents, chat) ? { roomBoardByChat: { ...s.roomBoardByChat, [chat]: board } } : {}),
        roomBoardLoadByChat: { ...s.roomBoardLoadByChat, [chat]: { state: "ready" } },
      }));
    } catch (e) {
      if (generation === loadGeneration())
        roomsCache.set((s) => ({
          roomBoardLoadByChat: { ...s.roomBoardLoadByChat, [chat]: { state: "error", error: errorText(e) } },
        }));
      throw e;
    }
  };
  return coalesce ? single(`room-board:${chat}`, run) : run();
}

export function hydrateRoomArtifacts(profile: string, chat: string): Promise<void> {
  return single(`artifacts:${profile}:${chat}`, async () => {
    const generation = loadGeneration();
    const before = count(artifactEvents, chat);
    const files: Artifact[] = await api.artifactList(profile, chat);
    if (generation === loadGeneration() && before === count(artifactEvents, chat))
      roomsCache.set((s) => ({ artifactsByChat: { ...s.artifactsByChat, [chat]: files } }));
  });
}

// The rooms a `task_lane_changed` asks to read again (null: none), and the
// revision then stored for the runtime.
export function laneChangePlan(
  s: CacheState,
  peer: string,
  runtime: string,
  revision: number,
  affected: string[],
): { rooms: string[] | null; stored: number } {
  const held = s.laneRevisionByRuntime[runtime];
  const stored = Math.max(held ?? revision, revision);
  if (held !== undefined && revision <= held) return { rooms: null, stored };
  if (held !== undefined && revision === held + 1) return { rooms: affected.length ? affected : null, stored };
  // Unknown or skipped revisions: every room of the peer's sessions on that
  // runtime, and the rooms the event names, which the peer record may not
  // show yet (a runtime's move to a room can be announced after its lane).
  const sessions = s.peers[peer]?.peer.host_sessions ?? [];
  const bound = sessions.filter((h) => h.runtime?.session_id === runtime && h.room).map((h) => h.room);
  return { rooms: [...new Set([...bound, ...affected])], stored };
}

// Work items and room lanes read again for each room, joining reads already running.
export function reloadLanes(peer: string, rooms: string[]): void {
  const profile = wholeCache.get().peers[peer]?.peer.profile ?? targetOf(peer).profile;
  for (const room of rooms) {
    hydrateWorkItems(room, peer, true).catch(() => {});
    hydrateRoomWorkLanes(profile, room, true).catch(() => {});
  }
}

export function lanesWithoutPeer(s: CacheState, peer: string): Partial<CacheState> {
  const ofPeer = (lane: string) => lane.startsWith(`${peer}\0`);
  const lanes: Dict<RoomWorkLane[]> = {};
  for (const [room, list] of Object.entries(s.roomWorkLanesByChat))
    lanes[room] = list.filter((l) => l.peer_id !== peer);
  return {
    workItemsByLane: Object.fromEntries(Object.entries(s.workItemsByLane).filter(([k]) => !ofPeer(k))),
    workSourceByLane: Object.fromEntries(Object.entries(s.workSourceByLane).filter(([k]) => !ofPeer(k))),
    roomWorkLanesByChat: lanes,
  };
}

export function lanesWithoutRoom(s: CacheState, room: string): Partial<CacheState> {
  const ofRoom = (lane: string) => lane.endsWith(`\0${room}`);
  const lanes = { ...s.roomWorkLanesByChat };
  delete lanes[room];
  const errors = { ...s.roomWorkLanesErrorByChat };
  delete errors[room];
  return {
    workItemsByLane: Object.fromEntries(Object.entries(s.workItemsByLane).filter(([k]) => !ofRoom(k))),
    workSourceByLane: Object.fromEntries(Object.entries(s.workSourceByLane).filter(([k]) => !ofRoom(k))),
    roomWorkLanesByChat: lanes,
    roomWorkLanesErrorByChat: errors,
  };
}
