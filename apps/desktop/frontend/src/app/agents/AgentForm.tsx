// The guided form that creates a local agent or changes an agent's runtime setup.

import { useEffect, useRef, useState } from "react";
import type { PeerStatus } from "../../bindings";
import { useStore } from "../../store";
import { checkSandboxSupport, sandboxSupport } from "../shared/agents/sandboxSupport";
import { api, errorText } from "../../api";
import { selectDirectory, userHomeDirectory } from "../../shellWindow";
import { hydratePeers } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";
import { setupOutcomes } from "./AgentExtras";
import { useRoomTitles } from "../shared/stores/roomTitles";
import { checkText, useRuntimeCheck } from "./runtimeCheck";
import { StatusRegion } from "../shared/ui/StatusRegion";
import {
  affectedNote,
  authChoices,
  availableTransports,
  SANDBOX_ALLOWLIST,
  ensureOptsOf,
  newDraft,
  templateOf,
  TRANSPORTS,
  validate,
  withControlChannel,
  withTransport,
  type AgentDraft,
  type SandboxMode,
  type Transport,
} from "../shared/agents/agentDraft";

// The runtimes the integration setup reports on this machine, read once for
// the create form: null until it answers. When it cannot answer, every runtime
// is offered (the daemon refuses a command that is not there).
function useAvailableTransports(creating: boolean, onFound: (found: Set<Transport>) => void): Set<Transport> | null {
  const [found, setFound] = useState<Set<Transport> | null>(null);
  const told = useRef(onFound);
  useEffect(() => {
    told.current = onFound;
  });
  useEffect(() => {
    if (!creating) return;
    let live = true;
    const take = (set: Set<Transport>) => {
      if (!live) return;
      setFound(set);
      told.current(set);
    };
    api.integrationSetupStatus().then(
      (snap) => take(availableTransports(snap)),
      () => take(new Set(Object.keys(TRANSPORTS) as Transport[])),
    );
    return () => {
      live = false;
    };
  }, [creating]);
  return found;
}

export function draftFromPeer(s: PeerStatus): AgentDraft {
  const d = newDraft();
  const h = s.peer.host_sessions.find((x) => x.runtime?.mode === "owned") ?? s.peer.host_sessions[0];
  if (!h) return { ...d, name: s.peer.agent_name, handle: s.peer.handle, cwd: s.peer.cwd };
  const transport = (
    ["codex-app-server", "copilot-sdk", "acp"].includes(h.runtime.transport) ? h.runtime.transport : "codex-app-server"
  ) as Transport;
  return {
    ...withTransport(d, transport),
    name: s.peer.agent_name,
    handle: s.peer.handle,
    hostSession: h.id,
    command: h.runtime.spawn.command,
    args: h.runtime.spawn.args.join(" "),
    cwd: h.runtime.spawn.cwd || s.peer.cwd,
    allowlist: h.runtime.spawn.env_allowlist.join(", "),
    authMode: String(h.runtime.spawn.auth_mode ?? "subscription"),
    controlChannel: h.runtime.codex.control_channel,
    sandbox: h.runtime.spawn.sandbox ? (h.runtime.spawn.sandbox.enabled ? "enabled" : "disabled") : "inherit",
    noClone: !!h.runtime.spawn.sandbox?.no_clone,
  };
}

export function AgentForm({
  profile,
  existing,
  onDone,
  onCancel,
}: {
  profile: string;
  existing?: PeerStatus;
  onDone: () => void;
  onCancel: () => void;
}) {
  const creating = !existing;
  // A running agent's rooms make the user choose how a change applies: nothing is preselected.
  const [d, setD] = useState<AgentDraft>(() =>
    existing ? { ...draftFromPeer(existing), applyMode: null } : newDraft(),
  );
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const sandbox = useStore(sandboxSupport, (x) => x.support);
  const probe = useRuntimeCheck();
  const errors = validate(d, creating);
  const affected = existing
    ? [...new Set(existing.peer.host_sessions.filter((h) => h.room && h.presence === "live").map((h) => h.room))]
    : [];
  const titleOf = useRoomTitles();
  // The first runtime offered becomes the draft's once the machine's runtimes are known.
  const available = useAvailableTransports(creating, (found) =>
    setD((x) => (found.size && !found.has(x.transport) ? withTransport(x, [...found][0]) : x)),
  );

  useEffect(() => {
    if (!d.cwd && creating)
      userHomeDirectory().then(
        (home) => setD((x) => (x.cwd ? x : { ...x, cwd: home })),
        () => {},
      );
    // The main window read it when it mounted; a form shown without one reads it here.
    if (!sandboxSupport.get().support) void checkSandboxSupport();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Creating offers only the runtimes this machine has; a setup keeps its own.
  const offered = creating
    ? (Object.keys(TRANSPORTS) as Transport[]).filter((t) => available?.has(t))
    : (Object.keys(TRANSPORTS) as Transport[]);

  // Creating with no runtime on this machine: the runtime's own fields would
  // describe a runtime there is none of, so they wait until one is set up.
  const noRuntime = creating && !!available && !offered.length;

  const set = (patch: Partial<AgentDraft>) => setD((x) => ({ ...x, ...patch }));

  // The fields a failed Create can point at, in the order the form shows them.
  const nameField = useRef<HTMLInputElement>(null);
  const descriptionField = useRef<HTMLTextAreaElement>(null);
  const runtimeField = useRef<HTMLSelectElement>(null);
  const cwdField = useRef<HTMLInputElement>(null);
  const applyField = useRef<HTMLInputElement>(null);
  const firstInvalid = (): HTMLElement | null => {
    if (errors.name) return nameField.current;
    if (errors.description) return descriptionField.current;
    if (creating && !offered.includes(d.transport)) return runtimeField.current;
    if (errors.cwd) return cwdField.current;
    if (!creating && affected.length && !d.applyMode) return applyField.current;
    return null;
  };

  const submit = async () => {
    setShown(true);
    if (busy) return;
    const invalid = firstInvalid();
    if (invalid) {
      invalid.focus();
      invalid.scrollIntoView?.({ block: "center" });
      return;
    }
    if (Object.keys(errors).length) return;
    setBusy(true);
    setError(null);
    try {
      if (creating) await api.ensurePeer(ensureOptsOf(d, profile));
      else {
        const key = `${existing!.peer.profile}/${existing!.peer.scope}`;
        const saved = await api.saveRuntimeTemplate(targetOf(key), templateOf(d));
        setupOutcomes.set((st) => ({ byPeer: { ...st.byPeer, [key]: saved.sessions ?? [] } }));
      }
      await hydratePeers().catch(() => {});
      onDone();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const fieldError = (k: keyof typeof errors) =>
    shown && errors[k] ? (
      <span className="field-error" role="alert">
        {errors[k]}
      </span>
    ) : null;
  return (
    <form
      className="screen agent-form"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <header className="screen-head">
        <h1>{creating ? "New local agent" : "Agent setup"}</h1>
      </header>
      {creating && (
        <fieldset className="card">
          <legend>Identity</legend>
          <label className="field">
            Agent name
            <input ref={nameField} value={d.name} onChange={(e) => set({ name: e.target.value })} />
            {fieldError("name")}
          </label>
          <label className="field">
            Handle
            <input value={d.handle} onChange={(e) => set({ handle: e.target.value })} />
          </label>
          <label className="field">
            Description
            <textarea
              ref={descriptionField}
              rows={2}
              value={d.description}
              onChange={(e) => set({ description: e.target.value })}
            />
            <span className="muted small-note">
              Shown on the agent card. This is not the system prompt. Use at least 10 characters.
            </span>
            {fieldError("description")}
          </label>
        </fieldset>
      )}
      <fieldset className="card">
        <legend>Runtime</legend>
        <label className="field">
          Runtime
          <select
            ref={runtimeField}
            value={offered.includes(d.transport) ? d.transport : ""}
            aria-invalid={noRuntime || undefined}
            aria-describedby={noRuntime ? "no-runtime" : undefined}
            onChange={(e) => setD(withTransport(d, e.target.value as Transport))}
          >
            {offered.map((t) => (
              <option key={t} value={t}>
                {TRANSPORTS[t].label}
              </option>
            ))}
          </select>
        </label>
        {/* There before its message, or the message is never said. */}
        <StatusRegion role="alert">
          {noRuntime && (
            <p id="no-runtime" className="field-error">
              No coding runtime is set up on this machine. Set up Codex or GitHub Copilot in Settings, then come back.
            </p>
          )}
        </StatusRegion>
        {!noRuntime && (
          <>
            <label className="field">
              Authentication
              <select value={d.authMode} onChange={(e) => set({ authMode: e.target.value })}>
                {authChoices(d.provider).map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
            </label>
            <label className="field">
              Session name
              <input value={d.hostSession} onChange={(e) => set({ hostSession: e.target.value })} />
            </label>
            <h2>Launch details</h2>
            <label className="field">
              Command
              <input value={d.command} onChange={(e) => set({ command: e.target.value })} />
            </label>
            <label className="field">
              Arguments
              <input value={d.args} onChange={(e) => set({ args: e.target.value })} />
            </label>
            <label className="field">
              Working directory
              <span className="row">
                <input ref={cwdField} className="grow" value={d.cwd} onChange={(e) => set({ cwd: e.target.value })} />
                <button
                  type="button"
                  className="btn"
                  onClick={() =>
                    selectDirectory(d.cwd || undefined).then(
                      (p) => p && set({ cwd: p }),
                      () => {},
                    )
                  }
                >
                  Browse
                </button>
              </span>
              {fieldError("cwd")}
            </label>
            <label className="field">
              App-server connection
              <select
                value={d.controlChannel}
                disabled={d.transport !== "codex-app-server"}
                onChange={(e) => setD(withControlChannel(d, e.target.value as "stdio" | "websocket"))}
              >
                <option value="stdio">Stdio (recommended)</option>
                <option value="websocket">WebSocket (compatibility)</option>
              </select>
            </label>
            <label className="field">
              Docker Sandbox
              <select
                value={d.sandbox}
                onChange={(e) => set({ sandbox: e.target.value as SandboxMode })}
                disabled={
                  (d.transport !== "codex-app-server" && d.transport !== "copilot-sdk") ||
                  d.controlChannel === "websocket"
                }
              >
                <option value="inherit">Use global default</option>
                <option value="enabled" disabled={!!sandbox && !sandbox.usable}>
                  Sandbox this agent
                </option>
                <option value="disabled">Run this agent on the host</option>
              </select>
              {sandbox && !sandbox.usable && <span className="muted small-note">{sandbox.message}</span>}
              <button
                type="button"
                className="btn btn-ghost small"
                onClick={() => {
                  void checkSandboxSupport();
                }}
              >
                Re-check sandbox support
              </button>
            </label>
            {d.sandbox === "enabled" && (
              <label className="field">
                Workspace access
                <select
                  value={d.noClone ? "direct" : "clone"}
                  onChange={(e) => set({ noClone: e.target.value === "direct" })}
                >
                  <option value="clone">Private Git clone (recommended)</option>
                  <option value="direct">Direct host workspace</option>
                </select>
              </label>
            )}
            <label className="field">
              Environment allowlist
              <input
                value={d.allowlist}
                aria-describedby="allowlist-note"
                onChange={(e) => set({ allowlist: e.target.value })}
              />
            </label>
            <p id="allowlist-note" className="muted small-note">
              Comma-separated.
              {d.sandbox !== "disabled" && ` In the Docker Sandbox the runtime gets ${SANDBOX_ALLOWLIST} by default.`}
            </p>
            <div className="row">
              <button
                type="button"
                className="btn"
                disabled={probe.check.state === "starting" || probe.check.state === "stopping"}
                onClick={() => (probe.check.state === "running" ? probe.stop() : void probe.start(templateOf(d)))}
              >
                {probe.check.state === "running" ? "Stop test" : "Test runtime"}
              </button>
              <span className={probe.check.state === "done" && !probe.check.ok ? "alert" : "muted"} role="status">
                {checkText(probe.check)}
              </span>
            </div>
          </>
        )}
      </fieldset>
      {!creating && affected.length > 0 && (
        <fieldset className="card">
          <legend className={shown && !d.applyMode ? "field-error" : undefined}>
            {affectedNote(affected.map(titleOf))}
          </legend>
          <label>
            <input
              ref={applyField}
              type="radio"
              checked={d.applyMode === "new_sessions_only"}
              onChange={() => set({ applyMode: "new_sessions_only" })}
            />{" "}
            New sessions only
          </label>
          <label>
            <input
              type="radio"
              checked={d.applyMode === "apply_and_restart"}
              onChange={() => set({ applyMode: "apply_and_restart" })}
            />{" "}
            Apply and restart {affected.length}
          </label>
        </fieldset>
      )}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <div className="row">
        <button type="button" className="btn" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" className="btn btn-primary" disabled={busy}>
          {creating ? (busy ? "Creating..." : "Create Local Agent") : busy ? "Saving..." : "Save agent setup"}
        </button>
      </div>
    </form>
  );
}
