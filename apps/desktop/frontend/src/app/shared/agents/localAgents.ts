// The local agents of a profile: the peers the daemon runs for that account,
// in the order they arrived. Every screen that lists or counts agents uses
// this one rule, so their lists and counts agree.

import { useMemo } from "react";
import type { PeerStatus } from "../../../bindings";
import { useStore } from "../../../store";
import { peersCache } from "../stores/peersCache";

const profileOf = (profile: string | null | undefined) => profile || "default";

export function localAgentPeers(peers: Record<string, PeerStatus>, order: string[], profile: string): PeerStatus[] {
  const seen = new Set<string>();
  return order.flatMap((key) => {
    const s = peers[key];
    if (!s || seen.has(key) || profileOf(s.peer.profile) !== profileOf(profile)) return [];
    seen.add(key);
    return [s];
  });
}

export function useLocalAgentPeers(profile: string): PeerStatus[] {
  const peers = useStore(peersCache, (s) => s.peers);
  const order = useStore(peersCache, (s) => s.peerOrder);
  return useMemo(() => localAgentPeers(peers, order, profile), [peers, order, profile]);
}
