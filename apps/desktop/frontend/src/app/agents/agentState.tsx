// An agent's state as the screens show it: the daemon's word for it, or, while
// the daemon is out of reach, that nobody can tell.

import type { PeerStatus } from "../../bindings";

export const OFFLINE_AGENTS =
  "Daemon offline — agents show as they were last seen; their states are unknown until it is back.";
const UNKNOWN_TITLE = "The daemon is offline, so this agent's state is unknown.";

export const stateText = (s: PeerStatus, offline: boolean): string => (offline ? "unknown" : s.state);

export function StatePill({ s, offline }: { s: PeerStatus; offline: boolean }) {
  return offline ? (
    <span className="pill state-unknown" title={UNKNOWN_TITLE}>
      unknown
    </span>
  ) : (
    <span className={`pill state-${s.state}`}>{s.state}</span>
  );
}

export function OfflineAgentsNote({ offline }: { offline: boolean }) {
  return offline ? (
    <p className="list-note" role="status">
      {OFFLINE_AGENTS}
    </p>
  ) : null;
}
