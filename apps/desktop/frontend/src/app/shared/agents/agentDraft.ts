// The agent form: its draft, the runtime transports and what choosing one
// implies, validation, and the requests built from a valid draft.

import type {
  EnsureOpts,
  HostSandboxSpawn,
  IntegrationSetupSnapshot,
  RuntimeTemplateApplyMode,
  RuntimeTemplateOpts,
} from "../../../bindings";

export type Transport = "codex-app-server" | "copilot-sdk" | "acp";
export type SandboxMode = "inherit" | "enabled" | "disabled";

export interface AgentDraft {
  name: string;
  handle: string;
  description: string;
  provider: string;
  hostSession: string;
  transport: Transport;
  command: string;
  args: string;
  cwd: string;
  allowlist: string;
  authMode: string;
  controlChannel: "stdio" | "websocket";
  sandbox: SandboxMode;
  noClone: boolean;
  applyMode: RuntimeTemplateApplyMode | null;
  affectedRooms: string[];
}

export const TRANSPORTS: Record<
  Transport,
  { label: string; command: string; provider: string; allowlist: string; auth: string }
> = {
  "codex-app-server": { label: "Codex", command: "codex", provider: "codex", allowlist: "PATH", auth: "subscription" },
  "copilot-sdk": {
    label: "GitHub Copilot",
    command: "copilot",
    provider: "copilot",
    allowlist: "PATH, COPILOT_HOME, COPILOT_CLI_PATH",
    auth: "subscription",
  },
  acp: { label: "Codex compatible", command: "codex-acp", provider: "codex", allowlist: "PATH", auth: "inherit" },
};

// The transports whose coding tool the integration setup found on this machine,
// in the table's order.
export function availableTransports(snapshot: IntegrationSetupSnapshot): Set<Transport> {
  const found = new Set(
    snapshot.providers.filter((p) => p.detected && p.observed.kind !== "hostMissing").map((p) => p.provider),
  );
  return new Set((Object.keys(TRANSPORTS) as Transport[]).filter((t) => found.has(TRANSPORTS[t].provider as never)));
}

// The variables a sandboxed runtime sees when its allowlist names none.
export const SANDBOX_ALLOWLIST = "PATH, HOME";

export function authChoices(provider: string): { value: string; label: string }[] {
  if (provider === "copilot") return [{ value: "subscription", label: "GitHub token with Copilot access" }];
  if (provider === "codex")
    return [
      { value: "subscription", label: "ChatGPT subscription (expected)" },
      { value: "api_key", label: "OpenAI API key (expected)" },
      { value: "inherit", label: "Existing Codex login or provider" },
    ];
  return [{ value: "inherit", label: "Runtime-managed credentials" }];
}

export function newDraft(): AgentDraft {
  return {
    name: "",
    handle: "",
    description: "",
    provider: "codex",
    hostSession: "codex-1",
    transport: "codex-app-server",
    command: "codex",
    args: "",
    cwd: "",
    allowlist: "PATH",
    authMode: "subscription",
    controlChannel: "stdio",
    sandbox: "inherit",
    noClone: false,
    applyMode: "new_sessions_only",
    affectedRooms: [],
  };
}

// Transport, control channel and sandbox constrain one another.
export function withTransport(d: AgentDraft, transport: Transport): AgentDraft {
  const t = TRANSPORTS[transport];
  const next = { ...d, transport, command: t.command, provider: t.provider, allowlist: t.allowlist, authMode: t.auth };
  if (transport !== "codex-app-server") next.controlChannel = "stdio";
  if (transport !== "codex-app-server" && transport !== "copilot-sdk") next.sandbox = "disabled";
  return next;
}

export function withControlChannel(d: AgentDraft, channel: "stdio" | "websocket"): AgentDraft {
  if (d.transport !== "codex-app-server") return { ...d, controlChannel: "stdio" };
  return { ...d, controlChannel: channel, sandbox: channel === "websocket" ? "disabled" : d.sandbox };
}

export function isAbsolutePath(p: string): boolean {
  return p.startsWith("/") || p.startsWith("\\\\") || /^[A-Za-z]:[\\/]/.test(p);
}

export const MIN_DESCRIPTION = 10;

export function validate(d: AgentDraft, creating: boolean): Partial<Record<"name" | "description" | "cwd", string>> {
  const errors: Partial<Record<"name" | "description" | "cwd", string>> = {};
  if (creating) {
    if (!d.name.trim()) errors.name = "Agent name is required.";
    const desc = d.description.trim();
    if (!desc) errors.description = "Description is required.";
    else if ([...desc].length < MIN_DESCRIPTION)
      errors.description = `Description must be at least ${MIN_DESCRIPTION} characters.`;
  }
  const cwd = d.cwd.trim();
  if (!cwd) errors.cwd = "Working directory is required. Choose the project workspace the runtime will use.";
  else if (!isAbsolutePath(cwd)) errors.cwd = "Working directory must be an absolute path.";
  return errors;
}

export const splitList = (text: string) =>
  text
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean);
export const splitArgs = (text: string) => text.split(/\s+/).filter(Boolean);

export function slug(text: string): string {
  return text
    .toLowerCase()
    .replace(/^@/, "")
    .replace(/[^a-z0-9._-]+/g, "-")
    .replace(/^-+|-+$/g, "");
}

function sandboxSpec(d: AgentDraft): HostSandboxSpawn | null {
  if (d.sandbox === "inherit") return null;
  return { enabled: d.sandbox === "enabled", name: "", agent: "", kits: [], no_clone: d.noClone };
}

export function templateOf(d: AgentDraft): RuntimeTemplateOpts {
  return {
    host_session: d.hostSession.trim() || "codex-1",
    provider: d.provider,
    transport: d.transport,
    spawn_command: d.command.trim(),
    spawn_args: splitArgs(d.args),
    spawn_cwd: d.cwd.trim(),
    env_allowlist: splitList(d.allowlist),
    auth_mode: d.authMode,
    runtime_version: "",
    sandbox: sandboxSpec(d),
    codex: { control_channel: d.controlChannel, disposition_tools_version: 0 },
    apply_mode: d.applyMode ?? "new_sessions_only",
  };
}

export function ensureOptsOf(d: AgentDraft, profile: string): EnsureOpts {
  const t = templateOf(d);
  return {
    profile,
    scope: slug(d.handle) || slug(d.name),
    cwd: t.spawn_cwd,
    agent_name: d.name.trim(),
    agent_description: d.description.trim(),
    host: d.provider,
    team_name: "",
    teammate_name: "",
    host_pid: 0,
    agent_session_provider: d.provider,
    agent_session_id: "",
    agent_session_path: "",
    auto_session: false,
    room: "",
    host_session: t.host_session,
    runtime_mode: "owned",
    runtime_transport: t.transport,
    runtime_spawn_command: t.spawn_command,
    runtime_spawn_args: t.spawn_args,
    runtime_spawn_cwd: t.spawn_cwd,
    runtime_env_allowlist: t.env_allowlist,
    runtime_auth_mode: t.auth_mode,
    runtime_version: "",
    runtime_thread: {
      model: null,
      reasoning_effort: null,
      approval_policy: null,
      sandbox_mode: null,
      web_search: null,
      compact_at_tokens: null,
    },
    runtime_sandbox: t.sandbox,
    runtime_codex: t.codex,
    runtime_template_id: "",
  };
}

export function affectedNote(rooms: string[]): string {
  return `Choose explicitly for ${rooms.length} affected room${rooms.length === 1 ? "" : "s"}: ${rooms.join(", ")}`;
}

export const LOG_LIMIT = 2000;
export function appendLog(lines: string[], more: string[]): string[] {
  const next = lines.concat(more);
  return next.length > LOG_LIMIT ? next.slice(next.length - LOG_LIMIT) : next;
}

// A counter never tracked shows a dash, not zero.
export const tracked = (v: number | null | undefined) => (v === null || v === undefined ? "—" : String(v));
