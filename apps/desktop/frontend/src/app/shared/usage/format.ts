// The usage views' windows: their first day as the reads want it, their labels
// and durations. Counts and money come from the shared formatters.

import { dayKey } from "../format/format";

// A local day as the usage reads take it: YYYY-MM-DD.
export const localDate = dayKey;

// The first day of a window of `days` days that ends today, as YYYY-MM-DD.
export function sinceDate(days: number | "today", today: Date = new Date()): string {
  const d = new Date(today.getFullYear(), today.getMonth(), today.getDate());
  if (days !== "today") d.setDate(d.getDate() - (days - 1));
  return localDate(d);
}

export function rangeLabel(days: number): string {
  return `last ${days} days`;
}

export function formatMinutes(minutes: number): string {
  if (!Number.isFinite(minutes) || minutes <= 0) return "0m";
  const h = Math.floor(minutes / 60);
  const m = Math.round(minutes % 60);
  return h ? `${h}h ${m}m` : `${m}m`;
}
