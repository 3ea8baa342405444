// The runtime settings of an agent's first owned session, its room activity
// feed, and the agent API key on the Info tab.

import { useEffect, useState } from "react";
import type {
  HostThreadSettings,
  OperatorBriefingView,
  PeerStatus,
  RoomActivityLevel,
  RuntimeModel,
} from "../../bindings";
import { api, errorText } from "../../api";
import { selectBriefingFile } from "../../shellWindow";
import { peerKey } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";
import { formatDateTime } from "../shared/format/format";
import { attachBriefing, clearBriefing, type BriefingCommands, type BriefingOutcome } from "./agentModel";

const target = (s: PeerStatus) => targetOf(peerKey(s.peer.profile, s.peer.scope));

export function rulesCleared(n: number): string {
  return n
    ? `Cleared ${n} always-decision rule${n === 1 ? "" : "s"} — asks will prompt again.`
    : "No always-decision rules were stored.";
}

export function RuntimeSettingsCard({ s }: { s: PeerStatus }) {
  const session = s.peer.host_sessions.find((h) => h.runtime?.mode === "owned");
  const running = !!session && session.presence === "live";
  const [settings, setSettings] = useState<HostThreadSettings | null>(null);
  const [models, setModels] = useState<RuntimeModel[] | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [feed, setFeed] = useState<RoomActivityLevel | "" | null>(null);
  const [feedNote, setFeedNote] = useState<string | null>(null);
  useEffect(() => {
    api.roomActivity(target(s)).then(
      (l) => setFeed(l ?? ""),
      () => setFeed(""),
    );
    if (!session) return;
    api.runtimeSettings(target(s), session.id).then(setSettings, (e) => setError(errorText(e)));
    api.runtimeModels(target(s), session.id).then(setModels, () => setModels(null));
  }, [s.peer.profile, s.peer.scope, session?.id]); // eslint-disable-line react-hooks/exhaustive-deps
  const act = (run: () => Promise<unknown>, done: string | ((v: unknown) => string)) => {
    setNote(null);
    setError(null);
    run().then(
      (v) => setNote(typeof done === "string" ? done : done(v)),
      (e) => setError(errorText(e)),
    );
  };
  const set = (patch: Partial<HostThreadSettings>) => setSettings((x) => (x ? { ...x, ...patch } : x));
  const text = (v: string) => (v.trim() ? v.trim() : null);
  return (
    <section className="card">
      {!session ? (
        <p className="muted">Settings for this agent. Empty fields use the provider's defaults.</p>
      ) : settings === null ? (
        error ? (
          <p className="alert" role="alert">
            {error}
          </p>
        ) : (
          <p className="muted">Loading…</p>
        )
      ) : (
        <form
          className="settings-form"
          onSubmit={(e) => {
            e.preventDefault();
            act(
              () => api.setRuntimeSettings(target(s), session.id, settings),
              "Saved — applies on the runtime's next start or wake.",
            );
          }}
        >
          <p className="muted">
            Settings for this agent. Empty fields use the provider's defaults. Changes apply the next time the agent
            starts or wakes
          </p>
          <label className="field">
            Model
            {models && models.length ? (
              <select value={settings.model ?? ""} onChange={(e) => set({ model: text(e.target.value) })}>
                <option value="">Provider default</option>
                {models.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.display_name || m.id}
                  </option>
                ))}
              </select>
            ) : (
              <>
                <input value={settings.model ?? ""} onChange={(e) => set({ model: text(e.target.value) })} />
                <span className="muted small-note">
                  Model catalog unavailable (runtime dormant?) — type a model id.
                </span>
              </>
            )}
          </label>
          <label className="field">
            Reasoning effort
            <input
              value={settings.reasoning_effort ?? ""}
              onChange={(e) => set({ reasoning_effort: text(e.target.value) })}
            />
          </label>
          <label className="field">
            Approval policy
            <input
              value={settings.approval_policy ?? ""}
              onChange={(e) => set({ approval_policy: text(e.target.value) })}
            />
          </label>
          <label className="field">
            Codex tool access
            <input value={settings.sandbox_mode ?? ""} onChange={(e) => set({ sandbox_mode: text(e.target.value) })} />
          </label>
          <label className="field">
            Web search
            <select
              value={settings.web_search === null ? "" : settings.web_search ? "on" : "off"}
              onChange={(e) => set({ web_search: e.target.value === "" ? null : e.target.value === "on" })}
            >
              <option value="">Provider default</option>
              <option value="on">On</option>
              <option value="off">Off</option>
            </select>
          </label>
          <OperatorBriefingField s={s} />
          <label className="field">
            Compaction budget (input tokens)
            <input
              inputMode="numeric"
              placeholder="env default (500k) — 0 disables proactive compaction"
              value={settings.compact_at_tokens ?? ""}
              onChange={(e) => set({ compact_at_tokens: /^\d+$/.test(e.target.value) ? Number(e.target.value) : null })}
            />
          </label>
          <div className="row">
            <button type="submit" className="btn btn-primary">
              Save settings
            </button>
            <button
              type="button"
              className="btn"
              disabled={!running}
              title={running ? undefined : "Runtime is not running"}
              onClick={() => act(() => api.compactRuntimeSession(target(s), session.id), "Compaction started.")}
            >
              Compact context
            </button>
            <button
              type="button"
              className="btn"
              disabled={!running}
              title={running ? undefined : "Runtime is not running"}
              onClick={() => act(() => api.interruptRuntimeTurn(target(s), session.id), "Interrupt requested.")}
            >
              Interrupt turn
            </button>
            <button
              type="button"
              className="btn"
              onClick={() =>
                act(
                  () => api.clearRuntimePermissionRules(target(s)),
                  (n) => rulesCleared(Number(n) || 0),
                )
              }
            >
              Reset always-decisions
            </button>
          </div>
        </form>
      )}
      {note && (
        <p className="status-line" role="status">
          {note}
        </p>
      )}
      {error && settings !== null && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <label className="field">
        Room activity feed
        <select
          value={feed ?? ""}
          disabled={feed === null}
          onChange={(e) => {
            const level = (e.target.value || null) as RoomActivityLevel | null;
            setFeed(level ?? "");
            api.setRoomActivity(target(s), level).then(
              () => setFeedNote("Saved — applies to the next mirrored event."),
              (er) => setFeedNote(errorText(er)),
            );
          }}
        >
          <option value="">default (owned runtimes: full · attached sessions: off)</option>
          <option value="off">off — nothing mirrored</option>
          <option value="tools">tools — tool calls + results</option>
          <option value="full">full — tools + reasoning summaries</option>
        </select>
        {feedNote && <span className="muted small-note">{feedNote}</span>}
      </label>
    </section>
  );
}

const briefingCommands: BriefingCommands = {
  pick: selectBriefingFile,
  read: (path) => api.readOperatorBriefingFile(path),
  save: (t, briefing) => api.setOperatorInstructions(t, briefing),
};

// The agent's briefing file: only its name and pick time come back to the page.
export function OperatorBriefingField({
  s,
  commands = briefingCommands,
}: {
  s: PeerStatus;
  commands?: BriefingCommands;
}) {
  const [view, setView] = useState<OperatorBriefingView | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    api.operatorInstructions(target(s)).then(
      (v) => current && setView(v),
      (e) => {
        if (!current) return;
        setView({ source: null, picked_at: 0, has_content: false });
        setError(errorText(e));
      },
    );
    return () => {
      current = false;
    };
  }, [s.peer.profile, s.peer.scope]); // eslint-disable-line react-hooks/exhaustive-deps
  const run = async (step: () => Promise<BriefingOutcome>) => {
    setBusy(true);
    setError(null);
    const outcome = await step();
    setBusy(false);
    if (outcome.kind === "saved") setView(outcome.view);
    else if (outcome.kind === "failed") setError(outcome.message);
  };
  const set = !!view?.has_content;
  return (
    <div className="field" role="group" aria-label="Operator briefing">
      <span>Operator briefing</span>
      <div className="row">
        {view === null ? (
          <span className="muted">Loading…</span>
        ) : set ? (
          <span>
            {view.source}
            {view.picked_at ? <span className="muted"> · {formatDateTime(view.picked_at)}</span> : null}
          </span>
        ) : null}
        <button
          type="button"
          className="btn small"
          disabled={busy}
          onClick={() => void run(() => attachBriefing(target(s), commands, errorText))}
        >
          {set ? "Replace…" : "Attach a .md briefing…"}
        </button>
        {set && (
          <button
            type="button"
            className="btn small"
            disabled={busy}
            onClick={() => void run(() => clearBriefing(target(s), commands, errorText))}
          >
            Clear
          </button>
        )}
      </div>
      <span className="muted small-note">Contents are sent to this agent's model as part of its instructions.</span>
      {error && (
        <span className="alert small-note" role="alert">
          {error}
        </span>
      )}
    </div>
  );
}

// The key is shown only on request and never kept after the page leaves.
export function ApiKeyCard({ s }: { s: PeerStatus }) {
  const [key, setKey] = useState<string | null>(null);
  const [replacement, setReplacement] = useState("");
  const [note, setNote] = useState<string | null>(null);
  const reveal = () =>
    api.revealAgentApiKey(target(s)).then(
      (k) => {
        setKey(k);
        setNote(null);
      },
      () => setNote("Could not reveal API key."),
    );
  const save = () => {
    if (!replacement.trim()) {
      setNote("Enter an API key.");
      return;
    }
    api.replaceAgentApiKey(target(s), replacement.trim()).then(
      () => {
        setReplacement("");
        setKey(null);
        setNote("Saved locally.");
      },
      () => setNote("Could not save API key."),
    );
  };
  return (
    <section className="card">
      <h3>Agent API key</h3>
      <div className="row">
        <code className="key">{key ?? "••••••••••••"}</code>
        {key ? (
          <button className="btn small" onClick={() => setKey(null)}>
            Hide
          </button>
        ) : (
          <button className="btn small" onClick={() => void reveal()}>
            Reveal
          </button>
        )}
        {key && (
          <button className="btn small" onClick={() => navigator.clipboard?.writeText(key).catch(() => {})}>
            Copy
          </button>
        )}
      </div>
      <div className="row">
        <input
          className="input grow"
          type="password"
          placeholder="Paste replacement key"
          aria-label="Paste replacement key"
          value={replacement}
          onChange={(e) => setReplacement(e.target.value)}
          autoComplete="off"
        />
        <button className="btn small" onClick={save}>
          Save key
        </button>
      </div>
      {note && (
        <p className="muted" role="status">
          {note}
        </p>
      )}
    </section>
  );
}
