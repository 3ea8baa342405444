// What the local agents are doing: their activity lines, the permissions they
// ask for, their runtime gauges, and when their usage figures changed.

import type { RuntimeGaugeSnapshot, Target } from "../../../bindings";
import { api } from "../../../api";
import { targetOf } from "../session/target";
import { loadGeneration, single, sliceStore, wholeCache } from "./cacheSlices";
import { endPermissionRead, permissionReadPatch, readStillCurrent, startPermissionRead } from "./permissionReads";

export const activityCache = sliceStore("activity");

// A gauge as the store keeps it: one per session, with the time it came.
export function gaugeOf(g: RuntimeGaugeSnapshot, receivedAt: number) {
  return {
    session: String(g.session),
    room: g.room,
    rateLimits: g.rate_limits,
    contextTokens: g.context_tokens,
    compactBudget: g.compact_budget ?? 0,
    receivedAt,
  };
}

// An agent's permission requests as the daemon holds them, newest first, in
// its list and in its profile's inbox. One read an agent at a time; one asked
// meanwhile runs after it, since the running one may have been answered
// before what the new one must see.
const permissionLoads = new Map<string, { running: Promise<void>; queued: Promise<void> | null }>();

export function hydrateRuntimePermissions(peer: string, target: Target = targetOf(peer)): Promise<void> {
  const held = permissionLoads.get(peer);
  if (!held) return startPermissionLoad(peer, target);
  held.queued ??= held.running.then(
    () => startPermissionLoad(peer, target),
    () => startPermissionLoad(peer, target),
  );
  return held.queued;
}

function startPermissionLoad(peer: string, target: Target): Promise<void> {
  const entry = { running: readPermissions(peer, target), queued: null as Promise<void> | null };
  permissionLoads.set(peer, entry);
  const done = () => {
    if (permissionLoads.get(peer) === entry && !entry.queued) permissionLoads.delete(peer);
  };
  entry.running.then(done, done);
  return entry.running;
}

async function readPermissions(peer: string, target: Target): Promise<void> {
  const generation = loadGeneration();
  const read = startPermissionRead(peer);
  try {
    const list = await api.runtimePermissions(target);
    // An answer that is no list says nothing about the asks: what is held stays.
    if (generation !== loadGeneration() || !readStillCurrent(read) || !Array.isArray(list)) return;
    wholeCache.set((s) => permissionReadPatch(s, peer, list, read.touched));
  } finally {
    endPermissionRead(peer, read);
  }
}

// An agent's last gauges; a live gauge that came during the read is kept over the read one.
export function hydrateRuntimeGauges(peer: string, target: Target = targetOf(peer)): Promise<void> {
  return single(`gauges:${peer}`, async () => {
    const generation = loadGeneration();
    const startedAt = Date.now();
    let list: RuntimeGaugeSnapshot[];
    try {
      list = await api.runtimeGauges(target);
    } catch {
      return;
    }
    if (generation !== loadGeneration()) return;
    activityCache.set((s) => {
      const held = s.runtimeGaugesByPeer[peer] ?? [];
      const live = held.filter((g) => (g as { receivedAt?: number }).receivedAt! >= startedAt);
      const read = list.map((g) => gaugeOf(g, startedAt)).filter((g) => !live.some((l) => l.session === g.session));
      return { runtimeGaugesByPeer: { ...s.runtimeGaugesByPeer, [peer]: [...live, ...read] } };
    });
  });
}
