// Per-agent usage on the agent cards and the Overview tab: one window chosen
// on the list, the usage sessions and the dashboard statistics read through
// the shared usage cache, and the agent's newest runtime gauge.

import type { DashboardSnapshot, PeerStatus } from "../../bindings";
import { api } from "../../api";
import { createStore, useStore } from "../../store";
import { ACTIVITY_RANGES } from "../shared/usage/activityModel";
import { formatCount, formatMoney } from "../shared/format/format";
import { rangeLabel, sinceDate } from "../shared/usage/format";
import { RuntimeCapacity, type Gauge } from "../shared/usage/RuntimeGauges";
import { useUsageQuery, useUsageSessions, type QueryState } from "../shared/usage/usageCache";
import { activityCache } from "../shared/stores/activityCache";
import { peerKey } from "../shared/stores/peersCache";
import { useDaemonOffline } from "../shared/stores/connection";
import "../shared/usage/analytics.css";
import { agentUsage, type AgentUsage } from "./agentModel";

export const USAGE_WINDOWS = ACTIVITY_RANGES;
export const usageWindow = createStore({ days: 30 });

export const UNAVAILABLE = "Usage data is unavailable. Zel will retry when the daemon responds.";
export const LOADING = "Loading usage and cost";

const statsKey = (profile: string, range: string, version: number) => `stats:${profile}:${range}:${version}`;

export interface AgentUsageData {
  usage: QueryState<unknown>;
  of(s: PeerStatus): AgentUsage;
  days: number;
}

// One read per window for every card of the profile, shared with the Overview.
export function useAgentUsage(profile: string): AgentUsageData {
  const days = useStore(usageWindow, (s) => s.days);
  const range = USAGE_WINDOWS.find((w) => w.days === days)?.range ?? "30d";
  const version = useStore(activityCache, (s) => s.statsVersion[profile] ?? 0);
  const sessions = useUsageSessions(sinceDate(days));
  const stats = useUsageQuery<DashboardSnapshot>(statsKey(profile, range, version), () =>
    api.dashboardStats(profile, range),
  );
  return { usage: sessions, days, of: (s) => agentUsage(s, sessions.data, stats.data) };
}

export const dash = (v: number | null) => (v === null ? "—" : formatCount(v));
export const money = (u: AgentUsage) => (u.cost === null ? "—" : formatMoney(u.cost));
export const latency = (u: AgentUsage) => (u.latencyMs === null ? "—" : `${u.latencyMs} ms`);

export function WindowPicker() {
  const days = useStore(usageWindow, (s) => s.days);
  return (
    <select
      className="input"
      aria-label="Window"
      value={days}
      onChange={(e) => usageWindow.set({ days: Number(e.target.value) })}
    >
      {USAGE_WINDOWS.map((w) => (
        <option key={w.days} value={w.days}>
          {w.label}
        </option>
      ))}
    </select>
  );
}

export function liveActivity(s: PeerStatus, entries: unknown[] | undefined, offline = false): string {
  if (offline) return "Unknown while the daemon is offline";
  const last = entries?.[entries.length - 1] as
    { activity?: { kind?: { kind?: string; tool_name?: string } } } | undefined;
  const kind = last?.activity?.kind;
  switch (kind?.kind) {
    case "turn_started":
      return "Working";
    case "thought":
      return "Thinking";
    case "tool_call_started":
      return kind.tool_name ? `Using ${kind.tool_name}` : "Using a tool";
    case "notification":
      return "Waiting for a person";
    default:
      return s.running ? "Running" : "Idle";
  }
}

// The newest gauge of the agent: the store reads them when the agent first
// appears, and events keep them current.
function useNewestGauge(s: PeerStatus): Gauge | null {
  const key = peerKey(s.peer.profile, s.peer.scope);
  return (useStore(activityCache, (st) => st.runtimeGaugesByPeer[key]?.[0]) as Gauge | undefined) ?? null;
}

// rooms: the rooms the agent can access, counted as its card and Rooms tab count them.
export function OverviewTab({ s, rooms }: { s: PeerStatus; rooms: number }) {
  const data = useAgentUsage(s.peer.profile);
  const u = data.of(s);
  const entries = useStore(activityCache, (st) => st.activityByPeer[peerKey(s.peer.profile, s.peer.scope)]);
  const offline = useDaemonOffline();
  const gauge = useNewestGauge(s);
  const sessions = s.peer.host_sessions;
  const live = sessions.filter((h) => h.presence === "live").length;
  const usage = data.usage;
  const costText = usage.data === undefined ? (usage.error ? UNAVAILABLE : LOADING) : money(u);
  return (
    <section className="agent-overview">
      <div className="row">
        <span className="spacer" />
        <WindowPicker />
      </div>
      <dl className="facts card">
        <dt>Live activity</dt>
        <dd>{liveActivity(s, entries, offline)}</dd>
        <dt>Active sessions out of total</dt>
        <dd>
          {live} / {sessions.length}
        </dd>
        <dt>Cost from local coding-agent sessions in this window</dt>
        <dd>
          <span>{costText}</span> <span className="muted">({rangeLabel(data.days)})</span>
          {u.unpriced && <span className="muted"> (no pricing)</span>}
        </dd>
        <dt>Tokens</dt>
        <dd>{dash(u.tokens)}</dd>
        <dt>Rooms</dt>
        <dd>{rooms}</dd>
        <dt>Rooms with usage in this window</dt>
        <dd>{dash(u.rooms)}</dd>
        <dt>Messages</dt>
        <dd>{dash(u.messages)}</dd>
        <dt>Tool calls</dt>
        <dd>{dash(u.toolCalls)}</dd>
        <dt>Errors</dt>
        <dd>{dash(u.errors)}</dd>
        <dt>Tool latency</dt>
        <dd>{latency(u)}</dd>
      </dl>
      {usage.error && usage.data !== undefined && (
        <p className="muted small-note" role="status">
          {UNAVAILABLE}
        </p>
      )}
      {gauge && (
        <div className="card">
          <RuntimeCapacity gauge={gauge} />
        </div>
      )}
    </section>
  );
}
