// The Activity tab's view model, made from one dashboard snapshot and what the
// page knows about local agents and rooms.

import type { DashboardSnapshot, NamedCount, TimeRange, TimeSeries } from "../../../bindings";
import { fixedColourIndex } from "../../../identityColors";

export const CATEGORY_COLOURS = 8;

export const ACTIVITY_RANGES: { range: TimeRange; days: number; label: string }[] = [
  { range: "7d", days: 7, label: "7 days" },
  { range: "30d", days: 30, label: "30 days" },
  { range: "3m", days: 90, label: "90 days" },
];

export interface Metric {
  label: string;
  value: number | null; // null: not tracked
  caption?: string;
}

export interface Series {
  key: string;
  label: string;
  colour: number; // index into the category colours
}

export interface SeriesChart {
  series: Series[];
  rows: Record<string, string | number>[]; // { label, [series key]: value }
}

const count = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) ? v : 0);

// Series keys: the identity keys when they match the series one for one, else
// the label and its position (so equal names stay apart), else the label.
export function seriesKeys(ts: TimeSeries): string[] {
  const keys = ts.series_keys ?? [];
  if (keys.length === ts.series.length && keys.every(Boolean)) return keys;
  if (keys.length) return ts.series.map((label, i) => `${label}\u0000${i}`);
  return ts.series;
}

export function seriesChart(ts: TimeSeries | undefined): SeriesChart {
  if (!ts || !Array.isArray(ts.series)) return { series: [], rows: [] };
  const keys = seriesKeys(ts);
  const series = ts.series.map((label, i) => ({
    key: keys[i],
    label,
    colour: fixedColourIndex(keys[i], CATEGORY_COLOURS),
  }));
  const rows = (ts.points ?? []).map((p) => {
    const row: Record<string, string | number> = { label: p.label };
    keys.forEach((k, i) => (row[k] = count(p.values?.[i])));
    return row;
  });
  return { series, rows };
}

export interface LocalWorld {
  localAgentIds: Set<string>;
  localAgentCount: number;
  roomCount: number;
  // The agents among the participants of the account's rooms.
  roomAgentIds: Set<string>;
}

export function metrics(s: DashboardSnapshot, world: LocalWorld): Metric[] {
  // Remote: agents in the rooms that are not this machine's.
  const remote = [...world.roomAgentIds].filter((id) => !world.localAgentIds.has(id)).length;
  const spark = s.activity_spark ?? [];
  return [
    { label: "Local Agents", value: world.localAgentCount || count(s.agent_count) },
    { label: "Remote Agents", value: remote },
    { label: "Chat Rooms", value: world.roomCount || count(s.active_chats) },
    { label: "Executions", value: count(s.executions) },
    { label: "Activity", value: spark.reduce((a, b) => a + count(b), 0), caption: "avg / 5h window pending" },
    { label: "You Sent", value: count(s.human_sent) },
    { label: "You Received", value: count(s.human_recv) },
  ];
}

export interface ToolShare {
  name: string;
  value: number;
  share: number; // 0..1 of the largest
}

export function toolShares(rows: NamedCount[] | undefined): ToolShare[] {
  const list = (rows ?? []).map((r) => ({ name: r.name, value: Math.max(0, count(r.value)) }));
  const max = list.reduce((m, r) => Math.max(m, r.value), 0);
  return list.map((r) => ({ ...r, share: max > 0 ? r.value / max : 0 }));
}

export function topTools(rows: NamedCount[] | undefined): ToolShare[] {
  return [...toolShares(rows)].sort((a, b) => b.value - a.value).slice(0, 5);
}

// A list the daemon could not fill (null) is "not tracked", never zero.
export function tracked(rows: NamedCount[] | null | undefined): NamedCount[] | null {
  return rows == null ? null : rows;
}

export function perDay(rows: NamedCount[] | undefined): { label: string; value: number }[] {
  return (rows ?? []).map((r) => ({ label: r.name, value: count(r.value) }));
}

// The series shown before the user picks: the largest ones, one per category colour.
export function defaultSeries(chart: SeriesChart, keep = CATEGORY_COLOURS): Set<string> {
  const totals = chart.series.map((s) => ({
    key: s.key,
    total: chart.rows.reduce((sum, r) => sum + (Number(r[s.key]) || 0), 0),
  }));
  return new Set(
    totals
      .sort((a, b) => b.total - a.total)
      .slice(0, keep)
      .map((t) => t.key),
  );
}
