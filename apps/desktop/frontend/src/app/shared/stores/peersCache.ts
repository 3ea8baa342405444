// The local agents the daemon runs: their status and order, their direct
// messages, and the chats each holds.

import type { PeerStatus } from "../../../bindings";
import { api, errorText } from "../../../api";
import { loadGeneration, single, sliceStore } from "./cacheSlices";

export const peersCache = sliceStore("peers");

export function peerKey(profile: string, scope: string): string {
  return `${profile || "default"}/${scope}`;
}
export function statusKey(s: PeerStatus): string {
  return peerKey(s.peer.profile, s.peer.scope);
}

export function hydratePeers(): Promise<void> {
  return single("peers", async () => {
    const generation = loadGeneration();
    if (peersCache.get().peerInventory !== "ready") peersCache.set({ peerInventory: "loading" });
    try {
      const list = await api.listPeers();
      if (generation !== loadGeneration()) return;
      const peers: Record<string, PeerStatus> = {};
      for (const p of list) peers[statusKey(p)] = p;
      peersCache.set({ peers, peerOrder: list.map(statusKey), peerInventory: "ready", peerInventoryFailure: null });
    } catch (e) {
      if (peersCache.get().peerInventory !== "ready")
        peersCache.set({ peerInventory: "error", peerInventoryFailure: e });
      throw e;
    }
  });
}

export function hydrateAgentRooms(profile?: string): Promise<void> {
  return single(`agent-rooms:${profile ?? "*"}`, async () => {
    const generation = loadGeneration();
    const { peers } = peersCache.get();
    const targets = Object.entries(peers).filter(([, p]) => profile === undefined || p.peer.profile === profile);
    const results = await Promise.allSettled(
      targets.map(([, p]) => api.chats({ profile: p.peer.profile, scope: p.peer.scope, handle: "" })),
    );
    if (generation !== loadGeneration()) return;
    const chatsByPeer = { ...peersCache.get().chatsByPeer };
    const agentChatsFailedByPeer = { ...peersCache.get().agentChatsFailedByPeer };
    results.forEach((r, i) => {
      const key = targets[i][0];
      if (r.status === "fulfilled") {
        chatsByPeer[key] = r.value;
        delete agentChatsFailedByPeer[key];
      } else agentChatsFailedByPeer[key] = errorText(r.reason);
    });
    peersCache.set({ chatsByPeer, agentChatsFailedByPeer });
  });
}
