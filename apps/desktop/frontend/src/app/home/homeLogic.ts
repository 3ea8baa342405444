// Home's view of the profile's local agents: who can take work now, and what
// an assignment's delivery means for the user.

import type { DeliveryState, PeerStatus } from "../../bindings";
import { peerKey } from "../shared/stores/peersCache";
import { readiness, type Readiness } from "../shared/agents/readiness";
import { localAgentPeers } from "../shared/agents/localAgents";

export { readiness, readinessText, type Readiness } from "../shared/agents/readiness";

export interface LocalAgent {
  id: string; // peer key
  name: string;
  handle: string;
  description: string;
  online: boolean;
  agentId: string;
  readiness: Readiness;
}

export function localAgents(
  peers: Record<string, PeerStatus>,
  order: string[],
  profile: string,
  offline = false,
): LocalAgent[] {
  return localAgentPeers(peers, order, profile).flatMap((s) => {
    const handle = s.peer.handle ? (s.peer.handle.startsWith("@") ? s.peer.handle : `@${s.peer.handle}`) : "";
    return [
      {
        id: peerKey(s.peer.profile, s.peer.scope),
        name: s.peer.agent_name || handle.replace(/^@/, "") || s.peer.scope,
        handle,
        description: [s.peer.host, s.peer.cwd].filter(Boolean).join(" · "),
        online: s.running,
        agentId: s.peer.agent_id,
        readiness: offline ? { kind: "offline", detail: "" } : readiness(s),
      },
    ];
  });
}

// The first three distinct local agents among the recent rooms' participants, in room order.
// Home lists this many recent rooms; Rooms has them all.
export const RECENT_ROOMS_SHOWN = 8;
// Home asks the account rooms for their participants, to know which involve a local agent,
// this many at a time, newest first.
export const PARTICIPANT_READS = 20;

export function recentAgents(
  roomIds: string[],
  participantsByChat: Record<string, { id: string }[]>,
  agents: LocalAgent[],
  max = 3,
): LocalAgent[] {
  const out: LocalAgent[] = [];
  for (const room of roomIds)
    for (const p of participantsByChat[room] ?? []) {
      const a = agents.find((x) => x.agentId && x.agentId === p.id);
      if (a && !out.includes(a)) out.push(a);
      if (out.length === max) return out;
    }
  return out;
}

export function deliveryText(delivery: DeliveryState, uid: string, agent: string): string {
  if (delivery === "bound") return `${agent} is on it. Task ${uid} created.`;
  if (delivery === "prompted")
    return `Task ${uid} created. ${agent} has several live windows; each was asked to pick the room up.`;
  return `Task ${uid} created. Waiting for ${agent}: no session is attached yet, the work is queued in the room.`;
}

export function idleNote(agents: LocalAgent[]): { title: string; body: string } | null {
  if (agents.some((a) => a.readiness.kind === "offline"))
    return {
      title: "Daemon offline",
      body: "Agents can't start work until the daemon is back. Start it from the banner at the top, then assign work.",
    };
  if (!agents.length)
    return {
      title: "No agents yet",
      body: "Create an agent, then describe work above. Zel opens a room and gets it started.",
    };
  const ready = agents.filter((a) => a.readiness.kind !== "setup").length;
  if (!ready) return { title: "Agents need setup", body: "Complete agent setup before assigning work." };
  return {
    title: "Your agents are idle",
    body: `${ready} of ${agents.length} can start right now. Describe the work above, then select Assign work.`,
  };
}
