// The Analytics section: what the local agents did (Activity) and what their
// coding-tool usage costs on this machine (Usage & Cost).

import { useEffect, useMemo, useRef, useState } from "react";
import "../shared/usage/analytics.css";
import { api, errorText } from "../../api";
import type { DashboardSnapshot, TimeRange } from "../../bindings";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { activityCache } from "../shared/stores/activityCache";
import { peersCache } from "../shared/stores/peersCache";
import { useLocalAgentPeers } from "../shared/agents/localAgents";
import { roomDirectory, roomsCache } from "../shared/stores/roomsCache";
import { currentProfile } from "../shared/session/signIn";
import { loadParticipants } from "../shared/stores/roomsState";
import {
  ACTIVITY_RANGES,
  CATEGORY_COLOURS,
  defaultSeries,
  metrics,
  perDay,
  seriesChart,
  toolShares,
  topTools,
  tracked,
} from "../shared/usage/activityModel";
import { BarsChart, MixChart, SeriesPicker, StackedSeriesChart } from "./Charts";
import { useChartColours } from "./chartTheme";
import { tileColumns } from "./tiles";
import { formatCount, formatDateTime, formatDay, formatMoney } from "../shared/format/format";
import { formatMinutes, rangeLabel, sinceDate } from "../shared/usage/format";
import { planTiles, RuntimeCapacity } from "../shared/usage/RuntimeGauges";
import { useActiveBlock, useUsageReport, useUsageSessions } from "../shared/usage/usageCache";
import {
  activeWindow,
  byAgent,
  byRoom,
  costPerDay,
  costPerModel,
  isEmptyUsage,
  modelMix,
  sumRows,
  usageSummary,
} from "../shared/usage/usageModel";

export type Tab = "activity" | "usage";

// `heading` is off where a dialog around the screen gives the title.
export default function AnalyticsScreen({
  initialTab = "activity",
  heading = true,
}: {
  initialTab?: Tab;
  heading?: boolean;
}) {
  const [tab, setTab] = useState<Tab>(initialTab);
  const tabs: [Tab, string][] = [
    ["activity", "Activity"],
    ["usage", "Usage & Cost"],
  ];
  // In the dashboard dialog the head is the dialog's, no page banner.
  const Head = heading ? "header" : "div";
  return (
    <div className="screen analytics">
      <Head className="screen-head row">
        {heading && <h1>Analytics</h1>}
        <div className="tabs" role="tablist" aria-label="Analytics">
          {tabs.map(([id, label]) => (
            <button
              key={id}
              role="tab"
              id={`analytics-tab-${id}`}
              aria-selected={tab === id}
              tabIndex={tab === id ? 0 : -1}
              aria-controls={`analytics-panel-${id}`}
              onClick={() => setTab(id)}
            >
              {label}
            </button>
          ))}
        </div>
      </Head>
      <section role="tabpanel" id={`analytics-panel-${tab}`} aria-labelledby={`analytics-tab-${tab}`}>
        {tab === "activity" ? <ActivityTab /> : <UsageTab />}
      </section>
    </div>
  );
}

function RangePicker<T extends string | number>({
  value,
  options,
  onChange,
  label,
}: {
  value: T;
  options: { value: T; label: string }[];
  onChange: (v: T) => void;
  label: string;
}) {
  return (
    <div className="segmented" role="radiogroup" aria-label={label}>
      {options.map((o) => (
        <button
          key={String(o.value)}
          role="radio"
          aria-checked={o.value === value}
          className={o.value === value ? "active" : ""}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

function Tile({
  label,
  value,
  caption,
  text,
}: {
  label: string;
  value: number | null;
  caption?: string;
  text?: string;
}) {
  return (
    <div className="tile">
      <div className="tile-label">{label}</div>
      <div className="tile-value">
        {text ?? (value === null ? <span className="muted">not tracked</span> : formatCount(value))}
      </div>
      {caption && <div className="tile-caption">{caption}</div>}
    </div>
  );
}

function Tiles({ children }: { children: React.ReactNode[] }) {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver !== "function") return;
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  const columns = tileColumns(children.length, width);
  return (
    <div ref={ref} className="tiles" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
      {children}
    </div>
  );
}

// ---- Activity ----

function useDashboard(profile: string, range: TimeRange) {
  const version = useStore(activityCache, (s) => s.statsVersion[profile] ?? 0);
  // What the last answer was for: until the current question is answered, the
  // previous answer stays shown as loading.
  const [state, setState] = useState<{ snapshot: DashboardSnapshot | null; error: string | null; for: string | null }>({
    snapshot: null,
    error: null,
    for: null,
  });
  const latest = useRef(0);
  const asked = `${profile}\n${range}\n${version}`;
  // Read while online, and again each time the daemon comes back: what it
  // counted meanwhile announced no stats change to this page.
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  useEffect(() => {
    if (!online) return;
    const id = ++latest.current;
    api.dashboardStats(profile, range).then(
      (snapshot) => id === latest.current && setState({ snapshot, error: null, for: asked }),
      (e) => id === latest.current && setState((s) => ({ ...s, error: errorText(e), for: asked })),
    );
  }, [profile, range, version, asked, online]);
  return { snapshot: state.snapshot, error: state.error, loading: state.for !== asked };
}

// The agents among the participants of the account's rooms; the lists not yet
// read are asked for once, in the background, so the rooms on screen elsewhere
// keep their turn in the shared participant reads.
function useRoomAgents(profile: string): Set<string> {
  const rooms = useStore(roomsCache, (s) => s.rooms);
  const lists = useStore(roomsCache, (s) => s.participantsByChat);
  const asked = useRef(new Set<string>());
  useEffect(() => {
    for (const id of rooms.map((r) => String(r.id)))
      if (!lists[id] && !asked.current.has(id)) {
        asked.current.add(id);
        void loadParticipants(profile, id, { priority: "background" });
      }
  }, [rooms, lists, profile]);
  return useMemo(() => {
    const ids = new Set<string>();
    for (const r of rooms)
      for (const p of lists[String(r.id)] ?? []) if (p.kind.toLowerCase() === "agent") ids.add(p.id);
    return ids;
  }, [rooms, lists]);
}

function ActivityTab() {
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const agents = useLocalAgentPeers(profile);
  const roomCount = useStore(roomsCache, (s) => s.rooms.length);
  const roomAgentIds = useRoomAgents(profile);
  const [range, setRange] = useState<TimeRange>("7d");
  const { snapshot, error, loading } = useDashboard(profile, range);
  const colours = useChartColours();
  const days = ACTIVITY_RANGES.find((r) => r.range === range)?.days ?? 30;
  const model = useMemo(() => {
    if (!snapshot) return null;
    const ids = new Set(agents.map((p) => p.peer.agent_id).filter(Boolean));
    return {
      metrics: metrics(snapshot, {
        localAgentIds: ids,
        localAgentCount: agents.length,
        roomCount,
        roomAgentIds,
      }),
      perAgent: seriesChart(snapshot.messages_per_agent),
      perType: seriesChart(snapshot.messages_per_type),
      perDay: perDay(snapshot.messages_per_day).map((d) => ({ ...d, label: formatDay(d.label) })),
      tools: toolShares(snapshot.tool_volume),
      top: topTools(snapshot.tool_volume),
      toolLatency: snapshot.tool_call_latency ?? [],
      responseLatency: tracked(snapshot.response_latency),
    };
  }, [snapshot, agents, roomCount, roomAgentIds]);
  const [shown, setShown] = useState<Set<string> | null>(null);
  const fallback = useMemo(() => (model ? defaultSeries(model.perAgent) : new Set<string>()), [model]);
  const shownSet = shown ?? fallback;

  return (
    <div className="tab-body">
      <div className="row spread">
        <span className="muted">{rangeLabel(days)}</span>
        <RangePicker
          label="Range"
          value={range}
          onChange={setRange}
          options={ACTIVITY_RANGES.map((r) => ({ value: r.range, label: r.label }))}
        />
      </div>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {!model ? (
        loading ? (
          <p className="empty" aria-busy="true">
            Loading activity…
          </p>
        ) : null
      ) : (
        <>
          <Tiles>
            {model.metrics.map((m) => (
              <Tile key={m.label} {...m} />
            ))}
          </Tiles>
          <div className="chart-grid">
            <section className="panel">
              <div className="row spread">
                <h2>Messages per agent</h2>
                {model.perAgent.series.length > 1 && (
                  <SeriesPicker series={model.perAgent.series} shown={shownSet} onChange={setShown} />
                )}
              </div>
              {model.perAgent.rows.length ? (
                <StackedSeriesChart
                  chart={model.perAgent}
                  colours={colours}
                  label="Messages per agent"
                  shown={shownSet}
                />
              ) : (
                <p className="empty">No messages in this range.</p>
              )}
            </section>
            <section className="panel">
              <h2>Per message type</h2>
              {model.perType.rows.length ? (
                <StackedSeriesChart chart={model.perType} colours={colours} label="Per message type" />
              ) : (
                <p className="empty">No messages in this range.</p>
              )}
            </section>
            <section className="panel">
              <h2>Messages per day</h2>
              {model.perDay.length ? (
                <BarsChart data={model.perDay} colours={colours} label="Messages per day" />
              ) : (
                <p className="empty">No messages in this range.</p>
              )}
            </section>
            <section className="panel">
              <h2>Tool calls</h2>
              {model.tools.length ? (
                <ul role="list" className="share-list">
                  {model.tools.map((t) => (
                    <li key={t.name}>
                      <span className="truncate">{t.name}</span>
                      <span className="share">
                        <span style={{ width: `${t.share * 100}%` }} />
                      </span>
                      <span>{formatCount(t.value)}</span>
                    </li>
                  ))}
                </ul>
              ) : (
                <p className="empty">No tool calls in this range.</p>
              )}
            </section>
            <LatencyPanel title="Tool call latency" rows={model.toolLatency} />
            <LatencyPanel title="Response latency" rows={model.responseLatency} />
          </div>
          {snapshot!.who_calls_what?.rows?.length > 0 && <Matrix snapshot={snapshot!} />}
          <section className="panel">
            <h2>Per-agent summary</h2>
            {snapshot!.per_agent?.length ? (
              <table className="table">
                <thead>
                  <tr>
                    <th>Agent</th>
                    <th>Messages</th>
                    <th>Tool calls</th>
                    <th>Errors</th>
                  </tr>
                </thead>
                <tbody>
                  {snapshot!.per_agent.map((r, i) => (
                    <tr key={r.agent_id || `${r.agent}-${i}`}>
                      <td>{r.agent}</td>
                      <td>{formatCount(r.messages)}</td>
                      <td>{formatCount(r.tool_calls)}</td>
                      <td>{formatCount(r.errors)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            ) : (
              <p className="empty">No agent activity in this range.</p>
            )}
          </section>
          <section className="panel">
            <h2>Top Tools</h2>
            {model.top.length ? (
              <ol className="top-list">
                {model.top.map((t) => (
                  <li key={t.name}>
                    {t.name} <span className="muted">{formatCount(t.value)}</span>
                  </li>
                ))}
              </ol>
            ) : (
              <p className="empty">No tool calls in this range.</p>
            )}
          </section>
        </>
      )}
    </div>
  );
}

function LatencyPanel({
  title,
  rows,
}: {
  title: string;
  rows: { name: string; value: number; key: string | null }[] | null;
}) {
  return (
    <section className="panel">
      <h2>{title}</h2>
      {rows === null ? (
        <p className="empty">not tracked</p>
      ) : rows.length === 0 ? (
        <p className="empty">No data in this range.</p>
      ) : (
        <ul role="list" className="list">
          {rows.map((r, i) => (
            <li className="list-row" key={r.key ?? `${r.name}-${i}`}>
              <span className="row-main">{r.name}</span>
              <span>{Math.round(r.value)} ms</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function Matrix({ snapshot }: { snapshot: DashboardSnapshot }) {
  const m = snapshot.who_calls_what;
  const max = Math.max(1, ...m.cells.flat().filter(Number.isFinite));
  return (
    <section className="panel">
      <h2>Who calls what</h2>
      <div className="matrix-wrap">
        <table className="table matrix">
          <thead>
            <tr>
              <th>Agent</th>
              {m.cols.map((c) => (
                <th key={c}>{c}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {m.rows.map((r, i) => (
              <tr key={m.row_keys[i] || `${r}-${i}`}>
                <td>{r}</td>
                {m.cols.map((c, j) => {
                  const v = m.cells[i]?.[j] ?? 0;
                  return (
                    <td
                      key={c}
                      style={{
                        background: `color-mix(in srgb, var(--chart-cat-1) ${Math.round((v / max) * 60)}%, transparent)`,
                      }}
                    >
                      {v ? formatCount(v) : ""}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}

// ---- Usage & Cost ----

const USAGE_WINDOWS = [7, 30, 90] as const;

function UsageTab() {
  const [days, setDays] = useState<number>(30);
  const since = sinceDate(days);
  const daily = useUsageReport("daily", since);
  const block = useActiveBlock();
  const colours = useChartColours();
  const report = daily.data;
  const models = useMemo(() => costPerModel(report), [report]);
  const summary = useMemo(() => usageSummary(report), [report]);
  const perDay = useMemo(() => costPerDay(report).map((d) => ({ label: formatDay(d.day), value: d.cost })), [report]);
  // Slices take the category colours in order: a hash could give two slices one colour.
  const mix = useMemo(
    () => modelMix(models).map((m, i) => ({ name: m.model, value: m.cost, colour: i % CATEGORY_COLOURS })),
    [models],
  );
  const gaugesByPeer = useStore(activityCache, (s) => s.runtimeGaugesByPeer);
  const peers = useStore(peersCache, (s) => s.peers);
  const tiles = planTiles(gaugesByPeer as never);
  const win = activeWindow(block.data);
  // Not read yet (nothing said) or failed with nothing held (unavailable) is
  // not the same as no active window; the unavailable text is said once when
  // the report failed too.
  const reportUnavailable = !report && !!daily.error;
  const windowText =
    block.data === undefined
      ? block.error && !reportUnavailable
        ? "Usage data is unavailable. Zel will retry when the daemon responds."
        : null
      : win
        ? `Projected ${formatMoney(win.projectedCost)} · ${formatMinutes(win.remainingMinutes)} left`
        : "No active usage window";

  let body: React.ReactNode;
  if (reportUnavailable)
    body = (
      <p className="alert" role="alert">
        Usage data is unavailable. Zel will retry when the daemon responds.
      </p>
    );
  else if (!report)
    body = (
      <p className="empty" aria-busy="true">
        Loading usage and cost
      </p>
    );
  else if (isEmptyUsage(report)) body = <p className="empty">No usage yet. Cost appears after an agent runs work.</p>;
  else
    body = (
      <>
        {daily.error && (
          <p className="alert" role="alert">
            Usage data is unavailable. Zel will retry when the daemon responds.
          </p>
        )}
        <Tiles>
          {[
            <Tile key="cost" label="Total cost" value={summary.cost} text={formatMoney(summary.cost)} />,
            <Tile key="tokens" label="Total tokens" value={summary.tokens} />,
            <Tile key="models" label="Models" value={summary.models} />,
          ]}
        </Tiles>
        <div className="chart-grid">
          <section className="panel">
            <h3>Cost per day</h3>
            <BarsChart data={perDay} colours={colours} label="Cost per day (USD)" money />
          </section>
          <section className="panel">
            <h3>Model mix (cost)</h3>
            {mix.length ? (
              <MixChart data={mix} colours={colours} label="Model mix (cost)" />
            ) : (
              <p className="empty">No priced usage in this range.</p>
            )}
          </section>
        </div>
        <section className="panel">
          <h3>Cost per model</h3>
          <table className="table">
            <thead>
              <tr>
                <th>Model</th>
                <th>Input</th>
                <th>Output</th>
                <th>Cost</th>
              </tr>
            </thead>
            <tbody>
              {models.map((m) => (
                <tr key={m.model}>
                  <td>{m.model}</td>
                  <td>{formatCount(m.input)}</td>
                  <td>{formatCount(m.output)}</td>
                  <td>
                    {m.unpriced && m.cost === 0 ? (
                      <span className="muted">(no pricing)</span>
                    ) : (
                      <>
                        {formatMoney(m.cost)}
                        {m.unpriced && <span className="muted"> (no pricing)</span>}
                      </>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      </>
    );

  return (
    <div className="tab-body">
      <div className="row spread">
        <h2 className="usage-heading">Local coding-agent usage on this machine — {rangeLabel(days)}</h2>
        <RangePicker
          label="Window"
          value={days}
          onChange={setDays}
          options={USAGE_WINDOWS.map((d) => ({ value: d, label: `${d} days` }))}
        />
      </div>
      {body}
      <section className="panel">
        <h3>Usage window</h3>
        {windowText && <p role={block.data === undefined && block.error ? "alert" : undefined}>{windowText}</p>}
        {tiles.length > 0 && (
          <div className="gauge-list">
            {tiles.map(({ key, peers: sharing, gauge }) => (
              <div key={key}>
                <div className="muted small">{sharing.map((p) => peers[p]?.peer.agent_name || p).join(", ")}</div>
                <RuntimeCapacity gauge={gauge} />
              </div>
            ))}
          </div>
        )}
      </section>
      <LocalAgents since={since} />
    </div>
  );
}

function LocalAgents({ since }: { since: string }) {
  const sessions = useUsageSessions(since);
  const rooms = useStore(roomDirectory, (s) => s.rooms);
  const [group, setGroup] = useState<"agent" | "room">("agent");
  const report = sessions.data;
  const titles = useMemo(() => new Map(rooms.map((r) => [r.id, r.title])), [rooms]);
  const agentRows = useMemo(() => (report ? byAgent(report.agents, report.sessions, since) : []), [report, since]);
  const roomView = useMemo(
    () => (report ? byRoom(report.sessions, (id) => titles.get(id), since) : null),
    [report, titles, since],
  );
  const earlier = (
    <span className="pill" title="Included from an earlier session">
      earlier
    </span>
  );

  let body: React.ReactNode;
  if (!report && sessions.error)
    body = (
      <p className="alert" role="alert">
        Local agent usage is unavailable. Zel will retry when the daemon responds.
      </p>
    );
  else if (!report)
    body = (
      <p className="empty" aria-busy="true">
        Loading usage and cost
      </p>
    );
  else if (!report.sessions.length && !report.agents.length)
    body = <p className="empty">No usage yet. Cost appears after an agent runs work.</p>;
  else if (group === "agent") {
    const total = sumRows(agentRows);
    body = (
      <table className="table">
        <thead>
          <tr>
            <th>Agent</th>
            <th>Sessions</th>
            <th>Tokens</th>
            <th>Cost</th>
            <th>Last activity</th>
          </tr>
        </thead>
        <tbody>
          {agentRows.map((r) => (
            <tr key={r.key} className={r.unattributed ? "muted" : ""}>
              <td>
                {r.label} {r.earlier && earlier}
              </td>
              <td>{r.sessions}</td>
              <td>{formatCount(r.tokens)}</td>
              <td>{formatMoney(r.cost)}</td>
              <td>{shortTime(r.lastActivity)}</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr>
            <th>Total</th>
            <th>{total.sessions}</th>
            <th>{formatCount(total.tokens)}</th>
            <th>{formatMoney(total.cost)}</th>
            <th />
          </tr>
        </tfoot>
      </table>
    );
  } else {
    const u = roomView!.unique;
    body = (
      <table className="table">
        <thead>
          <tr>
            <th>Room</th>
            <th>Agents</th>
            <th>Sessions</th>
            <th>Tokens</th>
            <th>Cost</th>
            <th>Last activity</th>
          </tr>
        </thead>
        <tbody>
          {roomView!.rows.map((r) => (
            <tr key={r.key}>
              <td title={r.noRoom ? "Sessions with no room binding (unattributed or parked)" : undefined}>
                {r.room} {r.earlier && earlier}
              </td>
              <td>{r.agents}</td>
              <td>{r.sessions}</td>
              <td>{formatCount(r.tokens)}</td>
              <td>{formatMoney(r.cost)}</td>
              <td>{shortTime(r.lastActivity)}</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr>
            <th>Unique total</th>
            <th />
            <th>{u.sessions}</th>
            <th>{formatCount(u.tokens)}</th>
            <th>{formatMoney(u.cost)}</th>
            <th />
          </tr>
        </tfoot>
      </table>
    );
  }
  return (
    <section className="panel">
      <div className="row spread">
        <h3>Local agents</h3>
        <label className="row">
          Group by
          <select value={group} onChange={(e) => setGroup(e.target.value as "agent" | "room")}>
            <option value="agent">Agent</option>
            <option value="room">Room</option>
          </select>
        </label>
      </div>
      {sessions.error && report && (
        <p className="alert" role="alert">
          Local agent usage is unavailable. Zel will retry when the daemon responds.
        </p>
      )}
      {body}
    </section>
  );
}

function shortTime(text: string): string {
  if (!text) return "";
  return formatDateTime(text) || text;
}
