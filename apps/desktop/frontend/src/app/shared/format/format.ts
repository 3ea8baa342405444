// Dates, times, relative times, counts and money as the screens show them, in
// the user's locale. Where a screen's text is fixed (the usage figures' K/M/B
// and "$" forms, a message's hours and minutes) the shape stays and Intl
// supplies the digits, separators and clock.

// The locale every formatter uses unless a caller names one: the runtime's.
let defaultLocale: string | undefined;
export function setFormatLocale(locale: string | undefined): void {
  defaultLocale = locale;
  cache.clear();
}

// A system that names no language (LANG=C.UTF-8, common on servers and in
// containers) gives the runtime ICU's POSIX variant, which writes 1493 for
// 1,493: such a page formats as plain US English instead.
let systemLocale: string | undefined | null = null;
export function runtimeLocale(resolved?: string): string | undefined {
  if (resolved !== undefined)
    return /-u-va-posix\b/i.test(resolved) || /^(c|posix)$/i.test(resolved) ? "en-US" : undefined;
  if (systemLocale === null) systemLocale = runtimeLocale(new Intl.NumberFormat().resolvedOptions().locale);
  return systemLocale;
}
const localeOf = (locale: string | undefined) => locale ?? defaultLocale ?? runtimeLocale();

const cache = new Map<string, Intl.NumberFormat | Intl.DateTimeFormat | Intl.RelativeTimeFormat>();
function cached<T extends Intl.NumberFormat | Intl.DateTimeFormat | Intl.RelativeTimeFormat>(
  key: string,
  make: () => T,
): T {
  let f = cache.get(key) as T | undefined;
  if (!f) {
    f = make();
    cache.set(key, f);
  }
  return f;
}
const numberFormat = (locale: string | undefined, options: Intl.NumberFormatOptions) =>
  cached(`n|${locale}|${JSON.stringify(options)}`, () => new Intl.NumberFormat(localeOf(locale), options));
const dateFormat = (locale: string | undefined, options: Intl.DateTimeFormatOptions) =>
  cached(`d|${locale}|${JSON.stringify(options)}`, () => new Intl.DateTimeFormat(localeOf(locale), options));

// A whole count with the locale's grouping: 12,345.
export function formatInteger(n: number, locale?: string): string {
  if (!Number.isFinite(n)) return "—";
  return numberFormat(locale, { maximumFractionDigits: 0 }).format(n);
}

// A count as the usage views show it: 1.5B, 2.3M, 4.0K, else as it is (up to
// two decimals).
export function formatCount(n: number, locale?: string): string {
  if (!Number.isFinite(n)) return "—";
  const abs = Math.abs(n);
  const one = numberFormat(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false });
  if (abs >= 1e9) return `${one.format(n / 1e9)}B`;
  if (abs >= 1e6) return `${one.format(n / 1e6)}M`;
  if (abs >= 1e3) return `${one.format(n / 1e3)}K`;
  return numberFormat(locale, { maximumFractionDigits: 2 }).format(n);
}

// Money in US dollars, one form on every screen: "$" and whole dollars from
// 100 up, else "$" and cents.
export function formatMoney(usd: number, locale?: string): string {
  if (!Number.isFinite(usd)) return "—";
  const digits = Math.abs(usd) >= 100 ? 0 : 2;
  const amount = numberFormat(locale, { minimumFractionDigits: digits, maximumFractionDigits: digits }).format(
    Math.abs(usd),
  );
  return `${usd < 0 ? "-" : ""}$${amount}`;
}

// A time as a Date, from ISO text or milliseconds since the epoch. A bare
// YYYY-MM-DD is that local day, not midnight UTC.
export function toDate(value: string | number | Date | null | undefined): Date | null {
  if (value === null || value === undefined || value === "") return null;
  let d: Date;
  if (value instanceof Date) d = value;
  else if (typeof value === "number") d = new Date(value);
  else if (/^\d{4}-\d{2}-\d{2}$/.test(value)) {
    const [y, m, day] = value.split("-").map(Number);
    d = new Date(y, m - 1, day);
  } else d = new Date(value);
  return Number.isNaN(d.getTime()) ? null : d;
}

// Hours and minutes on the locale's clock: 09:05, 9:05 AM.
export function formatTime(value: string | number | Date, locale?: string): string {
  const d = toDate(value);
  return d ? dateFormat(locale, { hour: "numeric", minute: "2-digit" }).format(d) : "";
}

// A time to the second: 9:41:07 AM.
export function formatTimeSeconds(value: string | number | Date, locale?: string): string {
  const d = toDate(value);
  return d ? dateFormat(locale, { hour: "numeric", minute: "2-digit", second: "2-digit" }).format(d) : "";
}

// A day: Dec 17, 2026.
export function formatDate(value: string | number | Date, locale?: string): string {
  const d = toDate(value);
  return d ? dateFormat(locale, { dateStyle: "medium" }).format(d) : "";
}

// A day and its time, short: Dec 17, 2026, 5:00 PM.
export function formatDateTime(value: string | number | Date, locale?: string): string {
  const d = toDate(value);
  return d ? dateFormat(locale, { dateStyle: "medium", timeStyle: "short" }).format(d) : "";
}

// The whole moment, for a tooltip: Thursday, December 17, 2026 at 5:00:12 PM.
export function formatFullDateTime(value: string | number | Date, locale?: string): string {
  const d = toDate(value);
  return d ? dateFormat(locale, { dateStyle: "full", timeStyle: "medium" }).format(d) : "";
}

// A day on a chart's axis: Dec 17; a label that is not a date stays as it is.
export function formatDay(value: string | number | Date, locale?: string): string {
  const d = typeof value !== "string" || /^\d{4}-\d{2}-\d{2}/.test(value) ? toDate(value) : null;
  return d ? dateFormat(locale, { month: "short", day: "numeric" }).format(d) : String(value);
}

// The local calendar day of a moment, as a key that sorts: 2026-12-17.
export function dayKey(d: Date): string {
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

// The separator above a conversation's first message of a day: "Today",
// "Yesterday", else the date (with its weekday; the year only when it is not
// this year's).
export function dayLabel(value: string | number | Date, now: Date = new Date(), locale?: string): string {
  const d = toDate(value);
  if (!d) return "";
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const day = new Date(d.getFullYear(), d.getMonth(), d.getDate());
  const days = Math.round((today.getTime() - day.getTime()) / 86_400_000);
  if (days === 0) return "Today";
  if (days === 1) return "Yesterday";
  const options: Intl.DateTimeFormatOptions = { weekday: "long", month: "long", day: "numeric" };
  if (d.getFullYear() !== now.getFullYear()) options.year = "numeric";
  return dateFormat(locale, options).format(d);
}

// How long ago, in the locale's words: "5 seconds ago", "3 minutes ago",
// "yesterday"; "now" within the last ten seconds.
export function formatRelative(value: string | number | Date, now: number = Date.now(), locale?: string): string {
  const d = toDate(value);
  if (!d) return "";
  const rtf = cached(`r|${locale}`, () => new Intl.RelativeTimeFormat(localeOf(locale), { numeric: "auto" }));
  const seconds = Math.round((d.getTime() - now) / 1000);
  const abs = Math.abs(seconds);
  if (abs < 10) return rtf.format(0, "second");
  if (abs < 60) return rtf.format(seconds, "second");
  if (abs < 3600) return rtf.format(Math.round(seconds / 60), "minute");
  if (abs < 86_400) return rtf.format(Math.round(seconds / 3600), "hour");
  if (abs < 30 * 86_400) return rtf.format(Math.round(seconds / 86_400), "day");
  if (abs < 365 * 86_400) return rtf.format(Math.round(seconds / (30 * 86_400)), "month");
  return rtf.format(Math.round(seconds / (365 * 86_400)), "year");
}
