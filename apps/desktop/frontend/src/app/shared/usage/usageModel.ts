// Roll-ups of the usage reports for the Usage & Cost tab. The daemon computes
// costs; the page only groups, sums and orders what it was given. Bad numbers
// (negative, not finite) count as zero so one broken row cannot poison a total.

import type { AgentCost, BillingBlock, ModelCost, SessionCost, UsageReport, UsageTotals } from "../../../bindings";

const num = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) && v > 0 ? v : 0);

export function totalTokens(
  t: Pick<UsageTotals, "inputTokens" | "outputTokens" | "cacheCreationTokens" | "cacheReadTokens">,
): number {
  return num(t.inputTokens) + num(t.outputTokens) + num(t.cacheCreationTokens) + num(t.cacheReadTokens);
}

export interface ModelRow {
  model: string;
  input: number;
  output: number;
  tokens: number;
  cost: number;
  // True when some usage of the model had no price: its tokens count, its cost does not.
  unpriced: boolean;
}

export function costPerModel(report: UsageReport | undefined): ModelRow[] {
  const rows = new Map<string, ModelRow>();
  for (const row of report?.rows ?? [])
    for (const m of row.models ?? []) {
      const name = m.model || "(unknown model)";
      const r = rows.get(name) ?? { model: name, input: 0, output: 0, tokens: 0, cost: 0, unpriced: false };
      r.input += num(m.inputTokens);
      r.output += num(m.outputTokens);
      r.tokens += totalTokens(m);
      if (m.missingPricing) r.unpriced = true;
      else r.cost += num(m.cost);
      rows.set(name, r);
    }
  return [...rows.values()].sort((a, b) => b.cost - a.cost || b.tokens - a.tokens || a.model.localeCompare(b.model));
}

export interface UsageSummary {
  cost: number;
  tokens: number;
  models: number;
}

export function usageSummary(report: UsageReport | undefined): UsageSummary {
  const models = costPerModel(report);
  const t = report?.totals;
  return {
    cost: t ? num(t.totalCost) : 0,
    tokens: t ? totalTokens(t) : 0,
    models: models.length,
  };
}

export function costPerDay(report: UsageReport | undefined): { day: string; cost: number }[] {
  return (report?.rows ?? []).map((r) => ({ day: r.period, cost: num(r.totalCost) }));
}

// Share of cost per priced model, largest first; the small tail folds into "Other".
export function modelMix(models: ModelRow[], keep = 6): { model: string; cost: number }[] {
  const priced = models.filter((m) => m.cost > 0);
  const head = priced.slice(0, keep).map((m) => ({ model: m.model, cost: m.cost }));
  const rest = priced.slice(keep).reduce((s, m) => s + m.cost, 0);
  return rest > 0 ? [...head, { model: "Other", cost: rest }] : head;
}

export function isEmptyUsage(report: UsageReport | undefined): boolean {
  return !!report && report.rows.length === 0 && totalTokens(report.totals) === 0 && num(report.totals.totalCost) === 0;
}

export interface AgentRow {
  key: string;
  label: string;
  // Identity that seeds the row's colour; empty for legacy and unattributed rows.
  identity: string;
  unattributed: boolean;
  sessions: number;
  tokens: number;
  cost: number;
  lastActivity: string;
  earlier: boolean;
}

// A session whose first activity lies before the window was carried in from an earlier one.
function fromEarlierWindow(s: SessionCost, since: string): boolean {
  return !!s.firstActivity && s.firstActivity.slice(0, 10) < since;
}

const later = (a: string, b: string | null | undefined) => (b && b > a ? b : a);

export function byAgent(agents: AgentCost[], sessions: SessionCost[], since: string): AgentRow[] {
  const earlierPeers = new Set<string>();
  for (const s of sessions)
    if (fromEarlierWindow(s, since)) earlierPeers.add(s.attribution?.agentId || s.attribution?.peerId || "");
  return agents
    .map((a) => {
      const unattributed = !a.agentId && !a.peerId;
      const key = a.agentId || a.peerId || "";
      return {
        key: key || "(unattributed)",
        label: unattributed ? "Usage not linked to a Zel agent." : a.peerName || a.peerId || "",
        identity: a.agentId ?? "",
        unattributed,
        sessions: num(a.sessionCount),
        tokens: totalTokens(a),
        cost: num(a.totalCost),
        lastActivity: a.lastActivity ?? "",
        earlier: earlierPeers.has(key),
      };
    })
    .sort(
      (a, b) => Number(a.unattributed) - Number(b.unattributed) || b.cost - a.cost || a.label.localeCompare(b.label),
    );
}

export interface RoomRow {
  key: string;
  room: string;
  noRoom: boolean;
  agents: number;
  sessions: number;
  tokens: number;
  cost: number;
  lastActivity: string;
  earlier: boolean;
}

// Sessions grouped by the rooms they served. A session bound to several rooms
// counts in each, so the rows overlap: the unique total counts each session once.
export function byRoom(
  sessions: SessionCost[],
  roomTitle: (id: string) => string | undefined,
  since: string,
): { rows: RoomRow[]; unique: { sessions: number; tokens: number; cost: number } } {
  const rows = new Map<string, RoomRow & { agentSet: Set<string> }>();
  const unique = { sessions: 0, tokens: 0, cost: 0 };
  for (const s of sessions) {
    const tokens = totalTokens(s);
    const cost = num(s.totalCost);
    unique.sessions++;
    unique.tokens += tokens;
    unique.cost += cost;
    const a = s.attribution;
    const ids = [...new Set([...(a?.chatIds ?? []), ...(a?.chatId ? [a.chatId] : [])].filter(Boolean))];
    for (const id of ids.length ? ids : [""]) {
      const row = rows.get(id) ?? {
        key: id || "(no room)",
        room: id ? roomTitle(id) || id : "(no room)",
        noRoom: !id,
        agents: 0,
        sessions: 0,
        tokens: 0,
        cost: 0,
        lastActivity: "",
        earlier: false,
        agentSet: new Set<string>(),
      };
      row.sessions++;
      row.tokens += tokens;
      row.cost += cost;
      row.lastActivity = later(row.lastActivity, s.lastActivity);
      if (fromEarlierWindow(s, since)) row.earlier = true;
      if (a) row.agentSet.add(a.agentId || a.peerId);
      rows.set(id, row);
    }
  }
  const out = [...rows.values()]
    .map(({ agentSet, ...r }) => ({ ...r, agents: agentSet.size }))
    .sort((a, b) => Number(a.noRoom) - Number(b.noRoom) || b.cost - a.cost || a.room.localeCompare(b.room));
  return { rows: out, unique };
}

export function sumRows<T extends { sessions: number; tokens: number; cost: number }>(rows: T[]) {
  return rows.reduce(
    (s, r) => ({ sessions: s.sessions + r.sessions, tokens: s.tokens + r.tokens, cost: s.cost + r.cost }),
    {
      sessions: 0,
      tokens: 0,
      cost: 0,
    },
  );
}

// "Projected $x · 2h 10m left" for the active block, or null without one.
export function activeWindow(
  block: BillingBlock | null | undefined,
): { projectedCost: number; remainingMinutes: number } | null {
  if (!block || !block.isActive || block.isGap) return null;
  const p = block.projection;
  return { projectedCost: num(p ? p.totalCost : block.totalCost), remainingMinutes: num(p?.remainingMinutes) };
}

// Cost of a room over the report's sessions (the room's cost chip).
export function roomCost(sessions: SessionCost[] | undefined, chatId: string): number | null {
  let cost = 0;
  let seen = false;
  for (const s of sessions ?? []) {
    const a = s.attribution;
    if (a && (a.chatId === chatId || a.chatIds?.includes(chatId))) {
      cost += num(s.totalCost);
      seen = true;
    }
  }
  return seen ? cost : null;
}

export type { ModelCost };
