// The words a person reads for an agent's host and a session's runtime
// transport, in place of the daemon's identifiers.

const HOSTS: Record<string, string> = {
  claudecode: "Claude Code",
  claude: "Claude Code",
  codex: "Codex",
  copilot: "GitHub Copilot",
  generic: "Command-line session",
};

const TRANSPORT_NAMES: Record<string, string> = {
  "codex-app-server": "Codex",
  "copilot-sdk": "GitHub Copilot",
  acp: "Codex compatible",
  pty: "Claude Code shell",
  "attach-inbox": "Attached terminal session",
};

// An unknown kind (a newer daemon's) shows as it came.
export const hostName = (host: string): string => HOSTS[host.toLowerCase()] ?? host;
export const transportName = (transport: string): string => TRANSPORT_NAMES[transport] ?? transport;
