// What the participant picker decides without the page: why an agent cannot be
// added, the tab counts, adding several at once, the coding-session rows and
// the order of starting a Codex or Copilot agent in a room.

import type { AddablePeer, EnsureOpts, PeerStatus, PeerView, RuntimeModel, Target } from "../../bindings";
import { ensureOptsOf, isAbsolutePath, newDraft, withTransport, type Transport } from "../shared/agents/agentDraft";

export const ADD_AVAILABILITY: Record<string, { label: string; title?: string }> = {
  terminal_occupied: { label: "In another room" },
  terminal_offline: { label: "No active window" },
  terminal_credential_invalid: {
    label: "Needs re-onboarding",
    title: "This agent's stored credential no longer works; it could not connect even if added. Re-onboard it first.",
  },
  terminal_unverified: { label: "Can't verify right now" },
};

// Null when the agent can be added; otherwise the reason shown beside it.
export function unavailableReason(p: AddablePeer): { label: string; title?: string } | null {
  return p.availability === "available"
    ? null
    : (ADD_AVAILABILITY[p.availability] ?? ADD_AVAILABILITY.terminal_unverified);
}

export function agentsTabLabel(agents: AddablePeer[] | null): string {
  if (!agents) return "Agents";
  const available = agents.filter((p) => !unavailableReason(p)).length;
  return available === agents.length
    ? `Agents (${agents.length})`
    : `Agents (${agents.length} · ${available} available)`;
}

export function addFailure(failed: number, total: number, reason: string): string {
  return `Failed to add ${failed} of ${total} participant(s): ${reason}`;
}

// Adds every picked participant; the successes stay added whatever fails.
export async function addMany(
  ids: string[],
  add: (id: string) => Promise<unknown>,
  reasonOf: (e: unknown) => string,
): Promise<{ added: string[]; error: string | null }> {
  const results = await Promise.allSettled(ids.map((id) => add(id)));
  const added = ids.filter((_, i) => results[i].status === "fulfilled");
  const first = results.find((r): r is PromiseRejectedResult => r.status === "rejected");
  return { added, error: first ? addFailure(ids.length - added.length, ids.length, reasonOf(first.reason)) : null };
}

// The text a Claude Code or Copilot session is given to join a room: the
// terminal attach command, which binds the session that runs it to the room.
export function joinInstruction(chat: string): string {
  return `Join this Zel room by running: zel attach --room ${chat}`;
}

export type CopilotSessionRow = { key: string; name: string; session: string; status: string; available: boolean };

// The live Copilot sessions of the profile's agents, as the picker lists them.
export function copilotSessions(
  peers: PeerStatus[],
  profile: string,
  roomName: (id: string) => string,
): CopilotSessionRow[] {
  const rows: CopilotSessionRow[] = [];
  for (const s of peers) {
    if ((s.peer.profile || "default") !== (profile || "default")) continue;
    for (const h of s.peer.host_sessions ?? []) {
      if (h.provider !== "copilot" && h.runtime?.transport !== "copilot-sdk") continue;
      const bound = h.binding === "bound" && !!h.room;
      const live = h.presence === "live";
      const status = bound
        ? `Already connected to room ${roomName(h.room)}`
        : live
          ? "Available"
          : "Not currently active";
      rows.push({
        key: `${s.peer.scope}/${h.id}`,
        name: s.peer.agent_name || s.peer.handle || s.peer.scope,
        session: h.id,
        status,
        available: live && !bound,
      });
    }
  }
  return rows;
}

// A live runtime of this transport that can tell which models it offers.
export function modelSource(
  peers: PeerStatus[],
  profile: string,
  transport: Transport,
): { target: Target; hostSession: string } | null {
  for (const s of peers) {
    if ((s.peer.profile || "default") !== (profile || "default")) continue;
    const h = (s.peer.host_sessions ?? []).find(
      (x) => x.runtime?.mode === "owned" && x.runtime?.transport === transport && x.presence === "live",
    );
    if (h) return { target: { profile: s.peer.profile, scope: s.peer.scope, handle: "" }, hostSession: h.id };
  }
  return null;
}

// Distinct model ids in the runtime's order, for the model choice after "Runtime default".
export function modelChoices(models: RuntimeModel[]): { id: string; label: string }[] {
  const seen = new Set<string>();
  return models
    .filter((m) => m.id && !seen.has(m.id) && seen.add(m.id))
    .map((m) => ({ id: m.id, label: m.display_name || m.id }));
}

export const REASONING = [
  ["low", "Low"],
  ["medium", "Medium"],
  ["high", "High"],
  ["xhigh", "Extra high"],
] as const;
export const GREEK = [
  "Athena",
  "Apollo",
  "Artemis",
  "Hermes",
  "Hestia",
  "Demeter",
  "Hephaestus",
  "Iris",
  "Nike",
  "Selene",
  "Helios",
  "Eos",
];

export type StartKind = { kind: "Codex" | "Copilot"; transport: Transport; placeholder: string };
export const START_KINDS: StartKind[] = [
  { kind: "Codex", transport: "codex-app-server", placeholder: "Athena" },
  { kind: "Copilot", transport: "copilot-sdk", placeholder: "Release reviewer" },
];

export type StartInput = { name: string; cwd: string; model: string; effort: string };

export function startProblem(input: StartInput): string | null {
  const cwd = input.cwd.trim();
  if (!cwd) return "Working directory is required. Choose the project workspace the runtime will use.";
  return isAbsolutePath(cwd) ? null : "Working directory must be an absolute path.";
}

// The ensure options of a coding agent started from a room: the runtime
// template of its transport, the chosen model and reasoning effort.
export function startOpts(
  k: StartKind,
  input: StartInput,
  profile: string,
  chat: string,
): { opts: EnsureOpts; hostSession: string } {
  const hostSession = k.transport === "copilot-sdk" ? "copilot-1" : "codex-1";
  const draft = {
    ...withTransport(newDraft(), k.transport),
    name: input.name.trim() || k.placeholder,
    description: `${k.kind} agent`,
    cwd: input.cwd.trim(),
    hostSession,
  };
  const opts = { ...ensureOptsOf(draft, profile), room: chat };
  opts.runtime_thread = { ...opts.runtime_thread, model: input.model || null, reasoning_effort: input.effort || null };
  return { opts, hostSession };
}

export function startFailure(kind: string, step: "add" | "start", reason: string): string {
  return step === "add"
    ? `The ${kind} agent was created, but it could not be added to this room. ${reason}`
    : `${kind} was added to the room, but its session did not start. ${reason}`;
}

export type StartSteps = {
  ensure: (opts: EnsureOpts) => Promise<PeerStatus>;
  add: (agentId: string) => Promise<unknown>;
  start: (target: Target, hostSession: string) => Promise<unknown>;
};

// Creates the agent, adds it to the room, then starts its session; each step
// runs only after the one before succeeded, and a partial success is kept
// and reported with the step that failed.
export async function startCodingAgent(
  k: StartKind,
  input: StartInput,
  profile: string,
  chat: string,
  steps: StartSteps,
  reasonOf: (e: unknown) => string,
): Promise<{ error: string | null; peer: PeerView | null }> {
  const { opts, hostSession } = startOpts(k, input, profile, chat);
  let status: PeerStatus;
  try {
    status = await steps.ensure(opts);
  } catch (e) {
    return { error: reasonOf(e), peer: null };
  }
  const peer = status.peer;
  try {
    await steps.add(peer.agent_id);
  } catch (e) {
    return { error: startFailure(k.kind, "add", reasonOf(e)), peer };
  }
  try {
    await steps.start({ profile: peer.profile || profile, scope: peer.scope || opts.scope, handle: "" }, hostSession);
  } catch (e) {
    return { error: startFailure(k.kind, "start", reasonOf(e)), peer };
  }
  return { error: null, peer };
}
