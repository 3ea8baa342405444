// The room list: groups from the local organisation, the merged agent rooms,
// the rooms removed on this device, and the wording of leave and delete.

import type { ChatRoom, Participant, RoomOrg } from "../../../bindings";

export interface RoomGroup {
  key: string; // "__pinned", a folder id or "__recent"
  title: string;
  folder: boolean;
  rooms: ChatRoom[];
}

export const RECENT = "__recent";
export const PINNED = "__pinned";

export function groupRooms(rooms: ChatRoom[], org: RoomOrg): RoomGroup[] {
  const folders = new Set(org.folders.map((f) => f.id));
  const pinned = new Set(org.pinned);
  const folderOf = (r: ChatRoom) => {
    const f = org.assignments[String(r.id)];
    return f && folders.has(f) ? f : null;
  };
  const pinnedFirst = (list: ChatRoom[]) => [
    ...list.filter((r) => pinned.has(String(r.id))),
    ...list.filter((r) => !pinned.has(String(r.id))),
  ];
  const groups: RoomGroup[] = [];
  const top = rooms.filter((r) => pinned.has(String(r.id)) && !folderOf(r));
  if (top.length) groups.push({ key: PINNED, title: "Pinned", folder: false, rooms: top });
  for (const f of org.folders)
    groups.push({
      key: f.id,
      title: f.name,
      folder: true,
      rooms: pinnedFirst(rooms.filter((r) => folderOf(r) === f.id)),
    });
  const rest = rooms.filter((r) => !pinned.has(String(r.id)) && !folderOf(r));
  if (rest.length) groups.push({ key: RECENT, title: "Recent", folder: false, rooms: rest });
  return groups;
}

// Agent chats of several local agents, one row per room, newest first.
export function mergeAgentRooms(lists: ChatRoom[][]): ChatRoom[] {
  const byId = new Map<string, ChatRoom>();
  for (const list of lists)
    for (const room of list) {
      const held = byId.get(String(room.id));
      if (!held || room.updated_at > held.updated_at) byId.set(String(room.id), room);
    }
  return [...byId.values()].sort((a, b) => (a.updated_at < b.updated_at ? 1 : a.updated_at > b.updated_at ? -1 : 0));
}

// The room Rooms opens on when nothing is selected: the newest agent chat that
// is not hidden; else, once the agent rooms are in, the newest of my rooms;
// null while the answer may still change (agent rooms loading) or when there
// is nothing to open.
export function roomToEnter(
  agentRooms: ChatRoom[],
  hidden: string[],
  rooms: ChatRoom[],
  agentRoomsLoaded: boolean,
): string | null {
  const agent = agentRooms.find((r) => !hidden.includes(String(r.id)));
  if (agent) return String(agent.id);
  if (!agentRoomsLoaded || !rooms.length) return null;
  const newest = rooms.reduce((a, b) => ((b.updated_at ?? "") > (a.updated_at ?? "") ? b : a));
  return String(newest.id);
}

// The profile's agents whose chats failed to load and were not dismissed, by name.
export function unavailableAgents(
  failed: Record<string, string>,
  peers: Record<string, { peer: { profile: string; scope: string; agent_name: string; handle: string } }>,
  profile: string,
  dismissed: string[],
): { key: string; name: string; error: string }[] {
  return Object.entries(failed).flatMap(([key, error]) => {
    const p = peers[key]?.peer;
    if (!p || (p.profile || "default") !== (profile || "default") || dismissed.includes(key)) return [];
    return [{ key, name: p.agent_name || p.handle.replace(/^@/, "") || p.scope, error }];
  });
}

// Organisation changes: each returns the new whole organisation.
export const orgOps = {
  pin: (org: RoomOrg, ids: string[]): RoomOrg => ({
    ...org,
    pinned: [...org.pinned, ...ids.filter((id) => !org.pinned.includes(id))],
  }),
  unpin: (org: RoomOrg, ids: string[]): RoomOrg => ({ ...org, pinned: org.pinned.filter((id) => !ids.includes(id)) }),
  move: (org: RoomOrg, ids: string[], folder: string | null): RoomOrg => {
    const assignments = { ...org.assignments };
    for (const id of ids) {
      if (folder) assignments[id] = folder;
      else delete assignments[id];
    }
    return { ...org, assignments };
  },
  addFolder: (org: RoomOrg, id: string, name: string): RoomOrg => ({ ...org, folders: [...org.folders, { id, name }] }),
  renameFolder: (org: RoomOrg, id: string, name: string): RoomOrg => ({
    ...org,
    folders: org.folders.map((f) => (f.id === id ? { ...f, name } : f)),
  }),
  deleteFolder: (org: RoomOrg, id: string): RoomOrg => ({
    ...org,
    folders: org.folders.filter((f) => f.id !== id),
    assignments: Object.fromEntries(Object.entries(org.assignments).filter(([, f]) => f !== id)),
    collapsed: org.collapsed.filter((c) => c !== id),
  }),
  toggleCollapsed: (org: RoomOrg, key: string): RoomOrg => ({
    ...org,
    collapsed: org.collapsed.includes(key) ? org.collapsed.filter((c) => c !== key) : [...org.collapsed, key],
  }),
};

// Agent rooms removed from the list (shared with the archived rooms of Home).
export const ARCHIVED_KEY = "zel-archived-rooms";
export function readArchived(): string[] {
  try {
    const v = JSON.parse(localStorage.getItem(ARCHIVED_KEY) ?? "[]");
    return Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : [];
  } catch {
    return [];
  }
}
export function writeArchived(ids: string[]): void {
  try {
    localStorage.setItem(ARCHIVED_KEY, JSON.stringify([...new Set(ids)]));
  } catch {
    // Holds for this window only.
  }
}

export interface RoomRole {
  owned: boolean;
  observeOnly: boolean;
}

export function roomRole(participants: Participant[] | undefined, self: string): RoomRole {
  const me = participants?.find((p) => p.id === self);
  return { owned: me?.role === "owner", observeOnly: !!participants && !me };
}

// The confirmation of leaving or deleting rooms; observe-only rooms are skipped.
export function leaveDialog(roles: RoomRole[], filesStored: boolean) {
  const acted = roles.filter((r) => !r.observeOnly);
  const owned = acted.filter((r) => r.owned).length;
  const n = acted.length;
  let title: string;
  if (n === 1) title = owned ? "Delete room?" : "Leave room?";
  else if (owned) title = `Delete ${owned} owned room${owned > 1 ? "s" : ""} and leave the rest?`;
  else title = `Leave ${n} rooms?`;
  const many = n > 1;
  return {
    count: n,
    title,
    note: owned ? "Deleting an owned room removes it for every participant." : null,
    buttons: filesStored
      ? {
          deleteFiles: many ? "Continue & delete files" : "Leave & delete",
          keepFiles: many ? "Continue, keep files" : "Leave, keep files",
        }
      : null,
  };
}

export function joinFailures(failed: { name: string; reason: string }[]): string | null {
  if (!failed.length) return null;
  return `${failed.length} participant(s) from the source room could not join the new room: ${failed.map((f) => `${f.name} (${f.reason})`).join(", ")}`;
}

export const roomTitle = (r: Pick<ChatRoom, "title"> | undefined) => r?.title || "Untitled";
