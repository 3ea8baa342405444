// The kinds of agent the compact manager adds directly, and the requests each
// one sends. They reuse the guided form's draft so a Codex runtime added here
// is launched exactly as one created there.

import type { EnsureOpts, RuntimeProbeResult, RuntimeTemplateOpts } from "../../bindings";
import { ensureOptsOf, isAbsolutePath, newDraft, templateOf } from "../shared/agents/agentDraft";

export type AgentKind = "cli" | "claude" | "codex";

export const AGENT_KINDS: { kind: AgentKind; label: string }[] = [
  { kind: "cli", label: "Command-line session" },
  { kind: "claude", label: "Claude Code" },
  { kind: "codex", label: "Codex runtime" },
];

// Values are the runtime's own approval policies; empty keeps its default.
export const APPROVALS: { value: string; label: string }[] = [
  { value: "", label: "Approval default" },
  { value: "never", label: "No prompts" },
  { value: "on-request", label: "Ask before actions" },
  { value: "on-failure", label: "Ask after failures" },
  { value: "untrusted", label: "Treat actions as untrusted" },
];

export const ENVIRONMENTS: { value: string; label: string }[] = [{ value: "", label: "Environment default" }];

export const HOST_SESSION = "default";

export interface AddAgentInput {
  kind: AgentKind;
  cwd: string;
  model: string;
  approval: string;
  environment: string;
}

export function newAddAgentInput(cwd = ""): AddAgentInput {
  return { kind: "codex", cwd, model: "", approval: "", environment: "" };
}

export function addAgentProblem(input: AddAgentInput): string | null {
  return isAbsolutePath(input.cwd.trim()) ? null : "Working directory must be absolute.";
}

// A Codex runtime in the working directory, on the guided form's defaults.
export function codexTemplate(cwd: string): RuntimeTemplateOpts {
  return templateOf({ ...newDraft(), hostSession: HOST_SESSION, cwd });
}

// The peer's scope and name are left to the daemon, which derives the scope
// from the working directory.
export function addAgentOpts(input: AddAgentInput, profile: string): EnsureOpts {
  const opts = ensureOptsOf({ ...newDraft(), hostSession: HOST_SESSION, cwd: input.cwd }, profile);
  if (input.kind === "codex") {
    opts.runtime_thread = {
      ...opts.runtime_thread,
      model: input.model.trim() || null,
      approval_policy: input.approval || null,
      sandbox_mode: input.environment || null,
    };
    return opts;
  }
  if (input.kind === "claude")
    return {
      ...opts,
      host: "claude",
      agent_session_provider: "claude",
      runtime_transport: "pty",
      runtime_spawn_command: "claude",
      runtime_auth_mode: "inherit",
      runtime_codex: null,
    };
  // A command-line session is a plain peer in that directory: no runtime of
  // its own, the daemon's generic host.
  return {
    ...opts,
    host: "",
    agent_session_provider: "",
    host_session: "",
    runtime_mode: "",
    runtime_transport: "",
    runtime_spawn_command: "",
    runtime_spawn_cwd: "",
    runtime_env_allowlist: [],
    runtime_auth_mode: "",
    runtime_codex: null,
  };
}

export const probeText = (r: RuntimeProbeResult) => `${r.ok ? "✓" : "✗"} ${r.message}`;
