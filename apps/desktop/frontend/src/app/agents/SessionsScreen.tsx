// The Sessions section: every host session of every local agent, read only.

import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { statusKey } from "../shared/stores/peersCache";
import { useLocalAgentPeers } from "../shared/agents/localAgents";
import { currentProfile } from "../shared/session/signIn";
import { useRoomTitles } from "../shared/stores/roomTitles";
import { useDaemonOffline } from "../shared/stores/connection";
import { OfflineAgentsNote, stateText } from "./agentState";

export default function SessionsScreen() {
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const agents = useLocalAgentPeers(profile);
  const offline = useDaemonOffline();
  const title = useRoomTitles();
  const rows = agents.flatMap((s) => s.peer.host_sessions.map((h) => ({ key: `${statusKey(s)}/${h.id}`, s, h })));
  return (
    <div className="screen">
      <header className="screen-head">
        <h1>Sessions</h1>
      </header>
      <p className="muted">Live host sessions across your local agents — room ↔ process ↔ state.</p>
      <OfflineAgentsNote offline={offline} />
      {!rows.length ? (
        <p className="empty">No active sessions yet.</p>
      ) : (
        <table className="table">
          <thead>
            <tr>
              <th>Agent</th>
              <th>Room</th>
              <th>PID</th>
              <th>Process</th>
              <th>Binding</th>
              <th>Connection</th>
            </tr>
          </thead>
          <tbody>
            {rows.map(({ key, s, h }) => (
              <tr key={key}>
                <td>{s.peer.agent_name || s.peer.handle || s.peer.scope}</td>
                <td>{h.room ? title(h.room) : "—"}</td>
                <td>{h.host_pid || "—"}</td>
                <td>{offline ? "unknown" : h.presence}</td>
                <td>{h.binding === "bound" && h.room ? title(h.room) : "Parked template"}</td>
                <td>{stateText(s, offline)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
