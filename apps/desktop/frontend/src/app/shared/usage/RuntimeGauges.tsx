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

// The newest gauge of each agent that reports provider plan windows.
export function planGauges(
  byPeer: Record<string, { session: string }[] | undefined>,
): { peer: string; gauge: Gauge }[] {
  const out: { peer: string; gauge: Gauge }[] = [];
  for (const [peer, gauges] of Object.entries(byPeer)) {
    const g = gauges?.[0] as Gauge | undefined;
    if (g?.rateLimits) out.push({ peer, gauge: g });
  }
  return out.sort((a, b) => a.peer.localeCompare(b.peer));
}
