// The agent page's runtime setup card and its Errors tab.

import { useEffect, useState } from "react";
import type { PeerStatus } from "../../bindings";
import { api, errorText } from "../../api";
import { hydratePeers, peerKey } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";
import { draftFromPeer } from "./AgentForm";
import { templateOf } from "../shared/agents/agentDraft";
import { activeRooms, errorHistory, type LogEntry } from "./agentModel";
import { readiness, readinessText } from "../shared/agents/readiness";
import { checkText, useRuntimeCheck } from "./runtimeCheck";

const keyOf = (s: PeerStatus) => peerKey(s.peer.profile, s.peer.scope);

// An attached agent's state, in the words Home's picker uses.
function attachedText(s: PeerStatus): string {
  const r = readiness(s);
  return r.kind === "attached" ? readinessText(r) : "Attached · not running now";
}

export function RuntimeSetupCard({ s, onEdit }: { s: PeerStatus; onEdit: () => void }) {
  const setup = s.peer.host_sessions.find((h) => h.runtime?.mode === "owned");
  const probe = useRuntimeCheck();
  const check = probe.check;
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const spawn = setup?.runtime.spawn;
  const incomplete = !!setup && (!spawn?.command || !(spawn.cwd || s.peer.cwd));
  const attention = s.state === "failed" || s.state === "degraded" || incomplete;
  const sandboxed = !!spawn?.sandbox?.enabled;
  const rooms = activeRooms(s).length;
  // An agent without a runtime of Zel's may still be driven by a coding session attached to it.
  const attachedOnly = !setup && s.peer.host_sessions.some((h) => h.runtime?.mode === "attach-inbox");

  const disable = async () => {
    if (!setup) return;
    setBusy(true);
    setError(null);
    try {
      await api.disableRuntimeTemplate(targetOf(keyOf(s)), setup.id);
      await hydratePeers().catch(() => {});
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="card runtime-setup" aria-label="Runtime setup">
      <h3>Runtime setup</h3>
      <p className="muted">Set up a coding agent so it can start work in rooms.</p>
      {!setup ? (
        <p>{attachedOnly ? attachedText(s) : "Provider not set"}</p>
      ) : attention ? (
        <p className="warn">This setup needs attention before the agent can start work.</p>
      ) : (
        <p>Ready to start work in rooms.</p>
      )}
      {setup && sandboxed && (
        <p className="muted">
          Each active room uses its own microVM (about 300 MB idle).{" "}
          <span>
            {rooms} active room{rooms === 1 ? "" : "s"}
          </span>
        </p>
      )}
      <div className="row">
        <button className="btn" onClick={onEdit}>
          Edit
        </button>
        {setup && (
          <button
            className="btn"
            disabled={check.state === "starting" || check.state === "stopping"}
            onClick={() => (check.state === "running" ? probe.stop() : void probe.start(templateOf(draftFromPeer(s))))}
          >
            {check.state === "running" ? "Stop test" : "Test"}
          </button>
        )}
        {setup && (
          <button className="btn" disabled={busy} onClick={() => void disable()}>
            Disable
          </button>
        )}
      </div>
      {(check.state === "starting" || check.state === "running" || check.state === "stopping") && (
        <p className="muted" role="status">
          {checkText(check)}
        </p>
      )}
      {check.state === "done" &&
        (check.ok ? (
          <p role="status">{checkText(check)}</p>
        ) : (
          <p className="alert" role="alert">
            {checkText(check)}
          </p>
        ))}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {setup && (
        <details>
          <summary>Technical details</summary>
          <pre>{JSON.stringify(setup.runtime, null, 2)}</pre>
        </details>
      )}
    </section>
  );
}

// Enough of the daemon's log to reach back over its rotation window.
export const HISTORY_BYTES = 512 * 1024;

export function ErrorsTab({ s }: { s: PeerStatus }) {
  const [history, setHistory] = useState<LogEntry[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    let current = true;
    api.readLog("daemon", HISTORY_BYTES).then(
      (tail) => current && setHistory(errorHistory(tail.text, s)),
      (e) => current && setFailure(errorText(e)),
    );
    return () => {
      current = false;
    };
  }, [keyOf(s), attempt]); // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <section>
      <p>
        {s.state === "failed"
          ? "This agent has failed. Restart its runtime, then check Activity if it fails again."
          : s.state === "degraded"
            ? "This agent is degraded. Check Activity for the failing subsystem."
            : "No active errors."}
      </p>
      {s.warning && <p className="warn">{s.warning}</p>}
      <h3>History</h3>
      <p className="muted">
        Warnings and errors from this agent's event log (newest first; kept across restarts up to the log's rotation
        window).
      </p>
      {failure ? (
        <p className="alert" role="alert">
          {failure}{" "}
          <button
            className="btn small"
            onClick={() => {
              setFailure(null);
              setAttempt(attempt + 1);
            }}
          >
            Retry
          </button>
        </p>
      ) : history === null ? (
        <p className="muted" aria-busy="true">
          Loading…
        </p>
      ) : !history.length ? (
        <p className="empty">No errors recorded in the log window.</p>
      ) : (
        <ul role="list" className="list error-history">
          {history.map((e, i) => (
            <li key={i} className="list-row compact">
              <span className={`pill ${e.level === "error" ? "state-failed" : "state-reconnecting"}`}>{e.level}</span>
              <code className="row-main">{e.text}</code>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
