// Which agents sit in which agent room, remembered in local storage per
// service and user, so a window knows the rooms' agents before their
// participants load, and every window follows the others' updates.

import { useEffect } from "react";
import { createStore, useStore } from "../../../store";

export const MEMBERSHIP_PREFIX = "zel-agent-room-membership-v1:";
export const MAX_AGENTS_PER_ROOM = 32;
export const MAX_ROOMS = 5000;

export interface Membership {
  version: 1;
  rooms: Record<string, string[]>;
}

export const emptyMembership = (): Membership => ({ version: 1, rooms: {} });

export function membershipKey(baseUrl: string, userId: string): string {
  return MEMBERSHIP_PREFIX + encodeURIComponent(baseUrl) + ":" + encodeURIComponent(userId);
}

const agentList = (ids: string[]) => [...new Set(ids.filter(Boolean))].sort().slice(0, MAX_AGENTS_PER_ROOM);

// A stored value that is not ours (another version, a broken entry) counts as
// nothing known; a room entry that is not a list of texts is dropped alone.
export function parseMembership(text: string | null): Membership {
  if (!text) return emptyMembership();
  try {
    const v = JSON.parse(text);
    if (!v || v.version !== 1 || typeof v.rooms !== "object" || !v.rooms || Array.isArray(v.rooms))
      return emptyMembership();
    const rooms: Record<string, string[]> = {};
    for (const [room, ids] of Object.entries(v.rooms).slice(-MAX_ROOMS))
      if (Array.isArray(ids) && ids.every((x) => typeof x === "string")) rooms[room] = agentList(ids as string[]);
    return { version: 1, rooms };
  } catch {
    return emptyMembership();
  }
}

// The room moves to the newest end; past the limit the longest-unchanged rooms go.
export function withRoom(m: Membership, room: string, agents: string[]): Membership {
  const ids = agentList(agents);
  const held = m.rooms[room];
  if (held && held.length === ids.length && held.every((x, i) => x === ids[i])) return m;
  const rooms = { ...m.rooms };
  delete rooms[room];
  rooms[room] = ids;
  const keys = Object.keys(rooms);
  for (const old of keys.slice(0, Math.max(0, keys.length - MAX_ROOMS))) delete rooms[old];
  return { version: 1, rooms };
}

export const membership = createStore({ key: "", value: emptyMembership() });
// One object for "nothing known for this account": a selector must return the
// same value while nothing changed, or React renders again and again.
const noMembership: Membership = Object.freeze({ version: 1, rooms: Object.freeze({}) }) as Membership;

function load(key: string) {
  let text: string | null = null;
  try {
    text = key ? localStorage.getItem(key) : null;
  } catch {
    // storage denied: nothing remembered this session
  }
  membership.set({ key, value: parseMembership(text) });
}

// Records the agents seen in a room (known participants that are agents).
export function rememberRoomAgents(room: string, agents: string[]): void {
  const { key, value } = membership.get();
  if (!key) return;
  const next = withRoom(value, room, agents);
  if (next === value) return;
  membership.set({ value: next });
  try {
    localStorage.setItem(key, JSON.stringify(next));
  } catch {
    // full or denied: kept for this window only
  }
}

// Keeps the store on the current account's key and follows other windows.
export function useAgentRoomMembership(baseUrl: string, userId: string): Membership {
  const key = baseUrl && userId ? membershipKey(baseUrl, userId) : "";
  useEffect(() => {
    load(key);
    const onStorage = (e: StorageEvent) => {
      if (e.key === key || e.key === null) load(key);
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [key]);
  return useStore(membership, (s) => (s.key === key ? s.value : noMembership));
}

export const agentIdsOf = (participants: { id: string; kind: string }[]) =>
  participants.filter((p) => p.kind.toLowerCase() === "agent").map((p) => p.id);

// Known participants win; the remembered agents stand in until they load.
export function roomAgents(
  rooms: string[],
  participantsByChat: Record<string, { id: string; kind: string }[]>,
  remembered: Membership,
): Record<string, { id: string }[]> {
  const out: Record<string, { id: string }[]> = {};
  for (const room of rooms) {
    const known = participantsByChat[room];
    if (known) out[room] = known;
    else if (remembered.rooms[room]) out[room] = remembered.rooms[room].map((id) => ({ id }));
  }
  return out;
}

// Remembers the agents of every listed room whose participants are known; a
// new list (by identity) looks again.
export function useRememberRoomAgents(
  rooms: string[],
  participantsByChat: Record<string, { id: string; kind: string }[]>,
  key: string,
): void {
  useEffect(() => {
    if (!key) return;
    for (const room of rooms) {
      const known = participantsByChat[room];
      if (known) rememberRoomAgents(room, agentIdsOf(known));
    }
  }, [rooms, participantsByChat, key]);
}
