// What the local agents are doing: their activity lines, the permissions they
// ask for, their runtime gauges, and when their usage figures changed.

import type { RuntimeGaugeSnapshot, Target } from "../../../bindings";
import { api } from "../../../api";
import { targetOf } from "../session/target";
import { loadGeneration, single, sliceStore } from "./cacheSlices";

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

// An agent's permission requests as the daemon holds them, newest first.
export function hydrateRuntimePermissions(peer: string, target: Target = targetOf(peer)): Promise<void> {
  return single(`permissions:${peer}`, async () => {
    const generation = loadGeneration();
    const list = await api.runtimePermissions(target);
    if (generation !== loadGeneration()) return;
    const newest = [...list].sort((a, b) => (b.request?.created_at ?? 0) - (a.request?.created_at ?? 0));
    activityCache.set((s) => ({ runtimePermissionsByPeer: { ...s.runtimePermissionsByPeer, [peer]: newest } }));
  });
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
