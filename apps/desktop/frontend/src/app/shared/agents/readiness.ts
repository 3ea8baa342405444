// Whether a local agent can take work now, as Home's picker and the agent
// page's runtime card both tell it.

import type { PeerStatus } from "../../../bindings";

// "offline": the daemon is out of reach, so nobody can tell.
export type Readiness = { kind: "zel" | "attached" | "setup" | "offline"; detail: string };

// Attached: a live window listens now; zel: an owned runtime Zel can start; else setup.
export function readiness(s: PeerStatus): Readiness {
  const sessions = s.peer.host_sessions ?? [];
  if (sessions.some((h) => h.runtime?.mode === "attach-inbox" && h.presence === "live"))
    return { kind: "attached", detail: "" };
  if (sessions.some((h) => h.runtime?.mode === "owned" && h.runtime.transport !== "pty"))
    return { kind: "zel", detail: "" };
  return { kind: "setup", detail: s.warning };
}

export function readinessText(r: Readiness): string {
  if (r.kind === "offline") return "Unknown · daemon offline";
  if (r.kind === "zel") return "Ready · Zel starts it";
  if (r.kind === "attached") return "Attached · available now";
  return r.detail ? `Needs setup · ${r.detail}` : "Needs setup";
}
