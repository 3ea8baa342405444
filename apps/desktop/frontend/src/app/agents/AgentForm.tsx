// The guided form that creates a local agent or changes an agent's runtime setup.

import { useEffect, useState } from "react";
import type { DockerSandboxSupport, PeerStatus } from "../../bindings";
import { api, errorText } from "../../api";
import { selectDirectory, userHomeDirectory } from "../../shellWindow";
import { hydratePeers } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";
import { setupOutcomes } from "./AgentExtras";
import {
  affectedNote,
  authChoices,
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

export const SANDBOX_TIMEOUT_MS = 15_000;
let sandboxCheck: Promise<DockerSandboxSupport> | null = null;

// Overlapping checks share one request, which gives up after 15 seconds.
export function checkSandboxSupport(): Promise<DockerSandboxSupport> {
  if (sandboxCheck) return sandboxCheck;
  const failed = (message: string): DockerSandboxSupport => ({
    installed: false,
    usable: false,
    executable: "",
    version: "",
    message,
  });
  sandboxCheck = Promise.race([
    api.dockerSandboxSupport(),
    new Promise<never>((_, reject) =>
      setTimeout(
        () => reject(new Error("Docker Sandbox support check timed out after 15 seconds")),
        SANDBOX_TIMEOUT_MS,
      ),
    ),
  ])
    .catch((e) => failed(errorText(e)))
    .finally(() => {
      sandboxCheck = null;
    });
  return sandboxCheck;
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

type Probe =
  | { state: "idle" }
  | { state: "starting" }
  | { state: "running"; pid: number }
  | { state: "stopping" }
  | { state: "done"; ok: boolean; message: string };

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
  const [d, setD] = useState<AgentDraft>(() => (existing ? draftFromPeer(existing) : newDraft()));
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sandbox, setSandbox] = useState<DockerSandboxSupport | null>(null);
  const [probe, setProbe] = useState<Probe>({ state: "idle" });
  const errors = validate(d, creating);
  const affected = existing
    ? [...new Set(existing.peer.host_sessions.filter((h) => h.room && h.presence === "live").map((h) => h.room))]
    : [];

  useEffect(() => {
    if (!d.cwd && creating)
      userHomeDirectory().then(
        (home) => setD((x) => (x.cwd ? x : { ...x, cwd: home })),
        () => {},
      );
    void checkSandboxSupport().then(setSandbox);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const offered = Object.keys(TRANSPORTS) as Transport[];
  const set = (patch: Partial<AgentDraft>) => setD((x) => ({ ...x, ...patch }));

  const testRuntime = async () => {
    if (probe.state === "running") {
      setProbe({ state: "stopping" });
      setProbe({ state: "done", ok: true, message: "Runtime started and stopped cleanly." });
      return;
    }
    setProbe({ state: "starting" });
    try {
      const r = await api.testRuntime(templateOf(d));
      setProbe(
        r.ok
          ? { state: "done", ok: true, message: r.message || "Runtime started and stopped cleanly." }
          : { state: "done", ok: false, message: r.message },
      );
    } catch (e) {
      setProbe({ state: "done", ok: false, message: errorText(e) });
    }
  };

  const submit = async () => {
    setShown(true);
    if (Object.keys(errors).length || busy) return;
    if (!creating && affected.length && !d.applyMode) return;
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
            <input value={d.name} onChange={(e) => set({ name: e.target.value })} />
            {fieldError("name")}
          </label>
          <label className="field">
            Handle
            <input value={d.handle} onChange={(e) => set({ handle: e.target.value })} />
          </label>
          <label className="field">
            Description
            <textarea rows={2} value={d.description} onChange={(e) => set({ description: e.target.value })} />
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
          <select value={d.transport} onChange={(e) => setD(withTransport(d, e.target.value as Transport))}>
            {offered.map((t) => (
              <option key={t} value={t}>
                {TRANSPORTS[t].label}
              </option>
            ))}
          </select>
        </label>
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
        <h3>Launch details</h3>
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
            <input className="grow" value={d.cwd} onChange={(e) => set({ cwd: e.target.value })} />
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
              (d.transport !== "codex-app-server" && d.transport !== "copilot-sdk") || d.controlChannel === "websocket"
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
              setSandbox(null);
              void checkSandboxSupport().then(setSandbox);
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
          <input value={d.allowlist} onChange={(e) => set({ allowlist: e.target.value })} />
        </label>
        <div className="row">
          <button
            type="button"
            className="btn"
            disabled={probe.state === "starting" || probe.state === "stopping"}
            onClick={() => void testRuntime()}
          >
            {probe.state === "running" ? "Stop test" : "Test runtime"}
          </button>
          <span className="muted" role="status">
            {probe.state === "starting"
              ? "Starting a short-lived runtime check..."
              : probe.state === "running"
                ? "Runtime is running. Stop it when the smoke test is done."
                : probe.state === "stopping"
                  ? "Stopping the runtime check..."
                  : probe.state === "done"
                    ? probe.ok
                      ? "Runtime started and stopped cleanly."
                      : `Agent check failed. ${probe.message}`
                    : ""}
          </span>
        </div>
      </fieldset>
      {!creating && affected.length > 0 && (
        <fieldset className="card">
          <legend>{affectedNote(affected)}</legend>
          <label>
            <input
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
