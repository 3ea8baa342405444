import { memo } from "react";
import type { ChatRoom, PeerStatus } from "../bindings";
import { identityColourClass } from "../identityColors";
import { useStore } from "../store";
import { daemonCache } from "./daemonCache";

const STATE_LABELS: Record<string, string> = {
  starting: "Starting", connected: "Connected", reconnecting: "Reconnecting",
  degraded: "Degraded", failed: "Failed", stopped: "Stopped",
};

function initials(text: string): string {
  const words = text.replace(/[@_\-./]+/g, " ").trim().split(/\s+/);
  return (words[0]?.[0] ?? "?").toUpperCase() + (words[1]?.[0] ?? "").toUpperCase();
}

// Rows re-render only when their own record changed: a burst of events for one
// peer leaves the other rows alone.
const PeerRow = memo(function PeerRow({ id, status }: { id: string; status: PeerStatus }) {
  const name = status.peer.agent_name || status.peer.handle || status.peer.scope;
  return (
    <li className="list-row" data-peer={id}>
      <span className={`avatar ${identityColourClass(id)}`} aria-hidden>{initials(name)}</span>
      <span className="row-main">
        <span className="row-title">{name}</span>
        <span className="row-sub">{status.warning || id}</span>
      </span>
      <span className={`pill state-${status.state}`}>{STATE_LABELS[status.state] ?? status.state}</span>
    </li>
  );
});

const RoomRow = memo(function RoomRow({ room }: { room: ChatRoom }) {
  const title = room.title || "Untitled";
  return (
    <li className="list-row" data-room={String(room.id)}>
      <span className={`avatar square ${identityColourClass(String(room.id))}`} aria-hidden>#</span>
      <span className="row-main">
        <span className="row-title">{title}</span>
        <span className="row-sub">{room.last_message_at ? `Last message ${new Date(room.last_message_at).toLocaleString()}` : "No messages yet"}</span>
      </span>
    </li>
  );
});

function SkeletonRows() {
  return (
    <ul className="list" aria-hidden>
      {[0, 1, 2].map((i) => <li key={i} className="list-row skeleton"><span className="avatar" /><span className="row-main"><span className="bar" /><span className="bar short" /></span></li>)}
    </ul>
  );
}

export function HomeScreen() {
  const peers = useStore(daemonCache, (s) => s.peers);
  const order = useStore(daemonCache, (s) => s.peerOrder);
  const inventory = useStore(daemonCache, (s) => s.peerInventory);
  const rooms = useStore(daemonCache, (s) => s.rooms);
  const recovery = useStore(daemonCache, (s) => Object.values(s.roomDirectoryRecoveryByProfile)[0]);
  const roomsLoading = !rooms.length && (!recovery || recovery.state === "refreshing");
  return (
    <div className="screen">
      <header className="screen-head">
        <h1>Home</h1>
      </header>
      <div className="cards">
        <section className="card" aria-labelledby="agents-title">
          <h2 id="agents-title">Agents <span className="count">{order.length}</span></h2>
          {inventory === "loading" && !order.length ? <SkeletonRows />
            : inventory === "error" && !order.length ? <p className="empty error" role="alert">Zel couldn’t read your agents. They will load once the daemon answers.</p>
            : !order.length ? <p className="empty">No local agents yet. Add one from a coding agent with <code>zel</code>.</p>
            : <ul className="list" data-testid="peer-list">{order.filter((k) => peers[k]).map((k) => <PeerRow key={k} id={k} status={peers[k]} />)}</ul>}
        </section>
        <section className="card" aria-labelledby="rooms-title">
          <h2 id="rooms-title">Rooms <span className="count">{rooms.length}</span></h2>
          {roomsLoading ? <SkeletonRows />
            : recovery?.state === "error" && !rooms.length ? <p className="empty error" role="alert">{recovery.detail || "Unable to refresh recent rooms"}</p>
            : !rooms.length ? <p className="empty">You are not in any rooms yet.</p>
            : <ul className="list" data-testid="room-list">{rooms.map((r) => <RoomRow key={String(r.id)} room={r} />)}</ul>}
        </section>
      </div>
    </div>
  );
}
