// What a room calls one of its agents: its name, else its handle, else the
// scope of its peer key.

import type { PeerStatus } from "../../bindings";

export const agentLabel = (peers: Record<string, PeerStatus>, peer: string) =>
  peers[peer]?.peer.agent_name || peers[peer]?.peer.handle || peer.split("/").pop() || peer;
