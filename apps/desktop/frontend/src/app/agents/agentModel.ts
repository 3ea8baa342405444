// The agent page's own logic: the per-agent usage summary over the shared
// usage data, the error history read out of the daemon's log, and the
// operator briefing's attach, replace and clear steps.

import type {
  AgentStatRow,
  ChatRoom,
  DashboardSnapshot,
  OperatorBriefing,
  OperatorBriefingFile,
  OperatorBriefingView,
  PeerStatus,
  SessionCost,
  Target,
  UsageSessionsReport,
} from "../../bindings";
import { totalTokens } from "../shared/usage/usageModel";

// ---- Per-agent usage summary ----

// null: never tracked for this agent (shown as a dash, not zero).
export interface AgentUsage {
  sessions: number | null;
  rooms: number | null;
  messages: number | null;
  toolCalls: number | null;
  errors: number | null;
  cost: number | null;
  // Some of the agent's usage had no price: its tokens count, its cost does not.
  unpriced: boolean;
  tokens: number | null;
  // Average service tool-call latency in whole milliseconds, from the statistics' row of this agent.
  latencyMs: number | null;
}

const num = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) && v > 0 ? v : 0);

// The agent's sessions in a usage report: attributed by service identity, else by "profile/scope".
export function sessionsOf(s: PeerStatus, sessions: SessionCost[] | undefined): SessionCost[] {
  const peerId = `${s.peer.profile}/${s.peer.scope}`;
  const agentId = s.peer.agent_id;
  return (sessions ?? []).filter((x) => {
    const a = x.attribution;
    return !!a && ((!!agentId && a.agentId === agentId) || a.peerId === peerId);
  });
}

function statRowOf(s: PeerStatus, stats: DashboardSnapshot | undefined): AgentStatRow | undefined {
  const rows = stats?.per_agent ?? [];
  return (s.peer.agent_id && rows.find((r) => r.agent_id === s.peer.agent_id)) || undefined;
}

// Cost: priced models count; a session whose every model is unpriced adds
// tokens and no cost; an agent whose only usage is unpriced has no known cost.
export function agentUsage(
  s: PeerStatus,
  usage: UsageSessionsReport | undefined,
  stats: DashboardSnapshot | undefined,
): AgentUsage {
  const out: AgentUsage = {
    sessions: null,
    rooms: null,
    messages: null,
    toolCalls: null,
    errors: null,
    cost: null,
    unpriced: false,
    tokens: null,
    latencyMs: null,
  };
  if (usage) {
    const mine = sessionsOf(s, usage.sessions);
    const rooms = new Set<string>();
    let cost = 0;
    let priced = false;
    let tokens = 0;
    for (const x of mine) {
      const a = x.attribution;
      for (const id of [a?.chatId, ...(a?.chatIds ?? [])]) if (id) rooms.add(id);
      tokens += totalTokens(x);
      const models = x.models ?? [];
      const missing = models.filter((m) => m.missingPricing);
      if (missing.length) out.unpriced = true;
      if (models.length && missing.length === models.length) continue;
      if (missing.length) {
        for (const m of models) if (!m.missingPricing) cost += num(m.cost);
      } else cost += num(x.totalCost);
      priced = true;
    }
    out.sessions = mine.length;
    out.rooms = rooms.size;
    out.tokens = tokens;
    out.cost = priced || !mine.length ? cost : null;
  }
  const row = statRowOf(s, stats);
  // The statistics count by service identity: an agent without one is never in them.
  if (stats && s.peer.agent_id) {
    out.messages = row ? num(row.messages) : 0;
    out.toolCalls = row ? num(row.tool_calls) : 0;
    out.errors = row ? num(row.errors) : 0;
    // No row: the agent made no tool call in the range, so it has no latency to show.
    const latency = stats.tool_call_latency?.find((r) => r.key === s.peer.agent_id);
    if (latency && Number.isFinite(latency.value) && latency.value >= 0) out.latencyMs = Math.round(latency.value);
  }
  return out;
}

// ---- Error history ----

export interface LogEntry {
  level: "warn" | "error";
  at: string; // the line's leading timestamp, else empty
  text: string;
}

const LEVEL = /\b(WARN(?:ING)?|ERROR)\b|level[=:]\s*"?(warn(?:ing)?|error)\b/i;
const STAMP = /^\s*\[?(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(?:[.,]\d+)?(?:Z|[+-]\d{2}:?\d{2})?)/;

function escape(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

// Whether a log line is about this agent: its "profile/scope" key, its
// service identity, or its scope given as a field.
function mentionsAgent(line: string, s: PeerStatus): boolean {
  const scope = s.peer.scope;
  const key = `${s.peer.profile}/${scope}`;
  if (line.includes(key)) return true;
  if (s.peer.agent_id && line.includes(s.peer.agent_id)) return true;
  return !!scope && new RegExp(`\\bscope[=:]\\s*"?${escape(scope)}(?![\\w./-])`).test(line);
}

// The agent's warnings and errors in a log tail, newest first. A line without
// a timestamp of its own (a continuation, a plain-text record) takes the time
// of the line before it; equal times keep the later line first.
export function errorHistory(logText: string, s: PeerStatus, limit = 200): LogEntry[] {
  const found: (LogEntry & { index: number; time: number })[] = [];
  let time = -Infinity;
  logText.split(/\r?\n/).forEach((raw, index) => {
    const text = raw.trimEnd();
    const at = STAMP.exec(text)?.[1] ?? "";
    const parsed = at ? Date.parse(at.replace(" ", "T").replace(",", ".")) : NaN;
    if (!Number.isNaN(parsed)) time = parsed;
    if (!text || !mentionsAgent(text, s)) return;
    const level = LEVEL.exec(text);
    if (!level) return;
    const word = (level[1] ?? level[2]).toLowerCase();
    found.push({ level: word.startsWith("warn") ? "warn" : "error", at, text, index, time });
  });
  found.sort((a, b) => (a.time !== b.time ? b.time - a.time : b.index - a.index));
  return found.slice(0, limit).map(({ level, at, text }) => ({ level, at, text }));
}

// ---- Operator briefing ----

export interface BriefingCommands {
  pick(): Promise<string | null>;
  read(path: string): Promise<OperatorBriefingFile>;
  save(target: Target, briefing: OperatorBriefing | null): Promise<unknown>;
}

export type BriefingOutcome =
  | { kind: "cancelled" }
  | { kind: "saved"; view: OperatorBriefingView }
  | { kind: "failed"; step: "read" | "save"; message: string };

// Pick a file, have the daemon read it (it checks size and content), and set
// it as the agent's briefing. The text goes straight through; the page keeps
// only the file name and the time.
export async function attachBriefing(
  target: Target,
  cmds: BriefingCommands,
  errorText: (e: unknown) => string,
  now = Date.now,
): Promise<BriefingOutcome> {
  const path = await cmds.pick().catch(() => null);
  if (!path) return { kind: "cancelled" };
  let file: OperatorBriefingFile;
  try {
    file = await cmds.read(path);
  } catch (e) {
    return { kind: "failed", step: "read", message: errorText(e) };
  }
  const picked_at = now();
  try {
    await cmds.save(target, { content: file.content, source: file.filename, picked_at });
  } catch (e) {
    return { kind: "failed", step: "save", message: errorText(e) };
  }
  return { kind: "saved", view: { source: file.filename, picked_at, has_content: true } };
}

export async function clearBriefing(
  target: Target,
  cmds: BriefingCommands,
  errorText: (e: unknown) => string,
): Promise<BriefingOutcome> {
  try {
    await cmds.save(target, null);
  } catch (e) {
    return { kind: "failed", step: "save", message: errorText(e) };
  }
  return { kind: "saved", view: { source: null, picked_at: 0, has_content: false } };
}

// ---- Runtime setup ----

// The rooms with a live session of the agent.
export function activeRooms(s: PeerStatus): string[] {
  return [...new Set(s.peer.host_sessions.filter((h) => h.room && h.presence === "live").map((h) => h.room))];
}

// ---- Rooms ----

// The rooms an agent is in: the chats the daemon lists for it, then each room a
// host session of it is bound to that the list lacks, titled from the
// account's room directory. The card counts these and the Rooms tab lists
// them, so the two never disagree.
export function agentRooms(s: PeerStatus, chats: ChatRoom[], directory: ChatRoom[]): Pick<ChatRoom, "id" | "title">[] {
  const out: Pick<ChatRoom, "id" | "title">[] = [...chats];
  const seen = new Set(chats.map((c) => String(c.id)));
  for (const h of s.peer.host_sessions) {
    if (!h.room || seen.has(h.room)) continue;
    seen.add(h.room);
    out.push(directory.find((r) => String(r.id) === h.room) ?? { id: h.room, title: "" });
  }
  return out;
}
