import { afterEach, describe, expect, it } from "vitest";
import {
  dayLabel,
  formatCount,
  formatDate,
  formatDay,
  formatFullDateTime,
  formatInteger,
  formatMoney,
  formatRelative,
  formatTime,
  runtimeLocale,
  setFormatLocale,
} from "./format";

afterEach(() => setFormatLocale("en-US"));

describe("the runtime's locale", () => {
  it.each([
    ["en-US-u-va-posix", "en-US"],
    ["C", "en-US"],
    ["POSIX", "en-US"],
    ["en-US", undefined],
    ["de-DE", undefined],
  ])("%s formats as %s", (resolved, locale) => expect(runtimeLocale(resolved)).toBe(locale));

  it("the POSIX variant groups no digits, which is why it is replaced", () => {
    expect(new Intl.NumberFormat("en-US-u-va-posix").format(1493)).toBe("1493");
  });
});

describe("counts and money", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1000, "1.0K"],
    [1500, "1.5K"],
    [2_345_678, "2.3M"],
    [7_100_000_000, "7.1B"],
    [12.345, "12.35"],
    [Number.NaN, "—"],
    [Number.POSITIVE_INFINITY, "—"],
  ])("count %s reads %s", (n, text) => expect(formatCount(n)).toBe(text));

  it.each([
    [123.4, "$123"],
    [12.5, "$12.50"],
    [100, "$100"],
    [0, "$0.00"],
    [99.999, "$100.00"],
    [1493.2, "$1,493"],
    [1e12, "$1,000,000,000,000"],
    [-3.5, "-$3.50"],
    [Number.NaN, "—"],
  ])("money %s reads %s", (n, text) => expect(formatMoney(n)).toBe(text));

  it("takes the digits and separators of the user's locale and keeps the fixed shapes", () => {
    setFormatLocale("de-DE");
    expect(formatCount(1500)).toBe("1,5K");
    expect(formatMoney(1493.2)).toBe("$1.493");
    expect(formatMoney(78.834)).toBe("$78,83");
    expect(formatInteger(12345)).toBe("12.345");
  });
});

describe("dates and times", () => {
  const now = new Date(2026, 11, 17, 15, 0);

  it("labels a conversation's days Today, Yesterday, then by date", () => {
    expect(dayLabel(new Date(2026, 11, 17, 0, 1), now)).toBe("Today");
    expect(dayLabel(new Date(2026, 11, 16, 23, 59), now)).toBe("Yesterday");
    expect(dayLabel(new Date(2026, 11, 14, 9, 0), now)).toBe("Monday, December 14");
    expect(dayLabel(new Date(2025, 11, 31, 9, 0), now)).toBe("Wednesday, December 31, 2025");
    expect(dayLabel("not a date", now)).toBe("");
  });

  it("counts calendar days, not 24-hour spans, across a clock change", () => {
    const afterChange = new Date(2026, 2, 30, 0, 30);
    expect(dayLabel(new Date(2026, 2, 29, 23, 30), afterChange)).toBe("Yesterday");
  });

  it("shows hours and minutes on the locale's clock, and the whole moment on hover", () => {
    const t = new Date(2026, 11, 17, 17, 5, 9);
    expect(formatTime(t)).toBe("5:05 PM");
    expect(formatFullDateTime(t)).toBe("Thursday, December 17, 2026 at 5:05:09 PM");
    setFormatLocale("de-DE");
    expect(formatTime(t)).toBe("17:05");
    expect(formatDate(t)).toBe("17.12.2026");
  });

  it("reads milliseconds and ISO text as the same moment", () => {
    const ms = Date.UTC(2026, 11, 17, 12, 0);
    expect(formatDate(new Date(ms).toISOString())).toBe(formatDate(ms));
    expect(formatDate(ms)).toBe("Dec 17, 2026");
    expect(formatTime("")).toBe("");
  });

  it("takes a report's day as that local day", () => {
    expect(formatDay("2026-01-01")).toBe("Jan 1");
    expect(formatDate("2026-12-15")).toBe("Dec 15, 2026");
    expect(formatDay("week 3")).toBe("week 3");
  });

  it.each([
    [3_000, "now"],
    [42_000, "42 seconds ago"],
    [5 * 60_000, "5 minutes ago"],
    [3 * 3_600_000, "3 hours ago"],
    [86_400_000, "yesterday"],
    [400 * 86_400_000, "last year"],
  ])("says %s ms ago as %s", (ago, text) => expect(formatRelative(now.getTime() - ago, now.getTime())).toBe(text));
});
