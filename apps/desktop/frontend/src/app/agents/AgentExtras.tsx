// Smaller parts of the agent page: the link to the agent on the service, the
// per-room results of saving its runtime setup, and its tracked work.

import { useEffect, useState } from "react";
import type { PeerStatus, RuntimeTemplateSessionOutcome, WorkItem } from "../../bindings";
import { api, errorText } from "../../api";
import { createStore, useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { peerKey } from "../shared/stores/peersCache";
import { roomDirectory, roomsCache } from "../shared/stores/roomsCache";
import { targetOf } from "../shared/session/target";
import { LinkFailureNote, useOpenLink } from "../shared/ui/OpenLink";

const keyOf = (s: PeerStatus) => peerKey(s.peer.profile, s.peer.scope);

// The agent's page on the service its account signed in to.
export function agentServiceUrl(baseUrl: string, agentId: string): string | null {
  if (!baseUrl || !agentId) return null;
  try {
    const url = new URL(`agents/${encodeURIComponent(agentId)}`, baseUrl.endsWith("/") ? baseUrl : `${baseUrl}/`);
    return url.protocol === "https:" || url.protocol === "http:" ? url.href : null;
  } catch {
    return null;
  }
}

export function AgentInOrvo({ s }: { s: PeerStatus }) {
  const baseUrl = useStore(accountCache, (st) => st.accountsByProfile[s.peer.profile]?.base_url ?? "");
  const link = useOpenLink();
  const url = agentServiceUrl(baseUrl, s.peer.agent_id);
  if (!url) return null;
  return (
    <>
      <button className="btn btn-ghost" onClick={() => void link.open(url)}>
        Agent in Orvo
      </button>
      <LinkFailureNote failure={link.failure} className="alert small-note" />
    </>
  );
}

// The last setup save's outcome per room, kept until the next save of that agent.
export const setupOutcomes = createStore({ byPeer: {} as Record<string, RuntimeTemplateSessionOutcome[]> });

export function outcomeText(o: RuntimeTemplateSessionOutcome, room: string): string {
  if (o.state === "restart_failed") return `${room}: restart failed — ${o.message}`;
  return `${room}: ${o.state}`;
}

export function SetupOutcomes({ s }: { s: PeerStatus }) {
  const outcomes = useStore(setupOutcomes, (st) => st.byPeer[keyOf(s)]);
  const rooms = useStore(roomDirectory, (st) => st.rooms);
  if (!outcomes?.length) return null;
  const title = (id: string) => rooms.find((r) => String(r.id) === id)?.title || id || "(no room)";
  return (
    <ul className="list" role="status" aria-label="Setup results">
      {outcomes.map((o) => (
        <li
          key={`${o.host_session}:${o.room}`}
          className={o.state === "restart_failed" ? "list-row compact alert" : "list-row compact"}
        >
          {outcomeText(o, title(o.room))}
        </li>
      ))}
    </ul>
  );
}

const STATUS_TEXT: Record<string, string> = { pending: "Pending", in_progress: "In progress", completed: "Completed" };

// The agent's tracked tasks across its rooms; read again when a room's list changes.
export function WorkTab({ s }: { s: PeerStatus }) {
  const key = keyOf(s);
  const lanes = useStore(roomsCache, (st) => st.workItemsByLane);
  const laneStamp = Object.keys(lanes)
    .filter((l) => l.startsWith(`${key}\0`))
    .map((l) => lanes[l]?.length ?? 0)
    .join(",");
  const [items, setItems] = useState<WorkItem[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    api.listWorkItems(targetOf(key), null).then(
      (list) => {
        if (!current) return;
        setItems(list.items);
        setError(null);
      },
      (e) => current && setError(errorText(e)),
    );
    return () => {
      current = false;
    };
  }, [key, laneStamp]);
  if (error && items === null)
    return (
      <p className="alert" role="alert">
        {error}
      </p>
    );
  if (items === null)
    return (
      <p className="muted" aria-busy="true">
        Loading…
      </p>
    );
  if (!items.length) return <p className="empty">No work items.</p>;
  return (
    <ul role="list" className="list">
      {items.map((w) => (
        <li key={w.id} className="list-row compact">
          <span className="row-main">
            <span className="row-title">{w.subject}</span>
            {w.detail && <span className="row-sub">{w.detail}</span>}
          </span>
          <span className="pill">{STATUS_TEXT[w.status] ?? w.status}</span>
        </li>
      ))}
    </ul>
  );
}
