// Provider capacity of a runtime: the plan windows used and the thread's
// context against its compaction budget.

import type { RateLimitSnapshot, RateLimitWindow } from "../../../bindings";
import { formatCount } from "../format/format";

export interface Gauge {
  session: string;
  rateLimits?: RateLimitSnapshot | null;
  contextTokens?: number | null;
  compactBudget?: number;
}

function percent(w: RateLimitWindow | null | undefined): number | null {
  const v = w?.used_percent;
  return typeof v === "number" && Number.isFinite(v) ? Math.min(100, Math.max(0, v)) : null;
}

function Meter({ value, label }: { value: number; label: string }) {
  return (
    <div
      className="meter"
      role="meter"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(value)}
      aria-label={label}
    >
      <span style={{ width: `${value}%` }} className={value >= 90 ? "hot" : value >= 70 ? "warm" : ""} />
    </div>
  );
}

export function RuntimeCapacity({ gauge }: { gauge: Gauge }) {
  const rl = gauge.rateLimits;
  const windows = [percent(rl?.primary), percent(rl?.secondary)];
  const budget = gauge.compactBudget ?? 0;
  const context = gauge.contextTokens;
  return (
    <div className="gauges">
      {rl && windows.some((w) => w !== null) && (
        <div className="gauge">
          <div className="gauge-head">
            <strong>Runtime capacity</strong>{" "}
            <span className="muted">
              {rl.provider}
              {rl.plan_type ? ` · ${rl.plan_type}` : ""}
            </span>
          </div>
          <div className="muted small">Provider plan windows used (5-hour · weekly)</div>
          {windows.map(
            (w, i) =>
              w !== null && (
                <div className="gauge-row" key={i}>
                  <Meter value={w} label={i === 0 ? "5-hour window" : "weekly window"} />
                  <span>{Math.round(w)}% used</span>
                </div>
              ),
          )}
        </div>
      )}
      {typeof context === "number" && Number.isFinite(context) && (
        <div className="gauge">
          <div className="gauge-head">
            <strong>Thread context</strong>
          </div>
          {budget > 0 && <Meter value={Math.min(100, (context / budget) * 100)} label="Thread context" />}
          <span className="muted small">
            {formatCount(context)}
            {budget > 0 ? ` / ${formatCount(budget)} compaction budget` : " · auto-compaction off"}
          </span>
        </div>
      )}
    </div>
  );
}

// The plan windows belong to a provider account, not to an agent: one tile per
// account, from the newest report of any agent on it, naming the agents that
// share it. A report without a provider (an older daemon) cannot say whose
// account it is, so it keeps a tile of its own agent. A tile carries only the
// plan windows: the thread context is one session's, not the account's.
export interface PlanTile {
  key: string;
  peers: string[];
  gauge: Gauge;
}

export function planTiles(byPeer: Record<string, { session: string }[] | undefined>): PlanTile[] {
  const tiles = new Map<string, PlanTile & { receivedAt: number }>();
  for (const [peer, gauges] of Object.entries(byPeer)) {
    const g = gauges?.[0] as (Gauge & { receivedAt?: number }) | undefined;
    if (!g?.rateLimits) continue;
    const key = g.rateLimits.provider ? `provider\0${g.rateLimits.provider}` : `peer\0${peer}`;
    const receivedAt = g.receivedAt ?? 0;
    const gauge = { session: g.session, rateLimits: g.rateLimits };
    const held = tiles.get(key);
    if (!held) tiles.set(key, { key, peers: [peer], gauge, receivedAt });
    else {
      held.peers.push(peer);
      if (receivedAt > held.receivedAt) Object.assign(held, { gauge, receivedAt });
    }
  }
  return [...tiles.values()]
    .map(({ key, peers, gauge }) => ({ key, peers: peers.sort(), gauge }))
    .sort((a, b) => a.key.localeCompare(b.key));
}
