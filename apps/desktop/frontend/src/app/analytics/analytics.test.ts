import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AgentCost, DashboardSnapshot, SessionCost, UsageReport } from "../../bindings";
import { metrics, seriesChart, seriesKeys, topTools } from "../shared/usage/activityModel";
import { sinceDate } from "../shared/usage/format";
import { createUsageCache, FALLBACK_ERROR, REFRESH_MS, type Environment } from "../shared/usage/usageCache";
import {
  activeWindow,
  byAgent,
  byRoom,
  costPerModel,
  isEmptyUsage,
  modelMix,
  roomCost,
  usageSummary,
} from "../shared/usage/usageModel";
import { tileColumns } from "./tiles";

describe("stat tiles", () => {
  // Width of the row of tiles in pixels, and the columns: one row when all fit,
  // else rows as even as the width allows.
  it.each([
    [7, 1156, 7],
    [7, 856, 4],
    [7, 656, 4],
    [7, 280, 2],
    [7, 100, 1],
    [3, 656, 3],
    [3, 280, 2],
    [8, 856, 4],
    [7, 0, 7],
  ])("%i tiles over %i px take %i columns", (count, width, columns) => expect(tileColumns(count, width)).toBe(columns));
});

describe("usage formats", () => {
  it("counts the window back from today in local dates, today included", () => {
    const today = new Date(2026, 0, 3, 23, 30);
    expect(sinceDate(7, today)).toBe("2025-12-28");
    expect(sinceDate(30, today)).toBe("2025-12-05");
    expect(sinceDate("today", today)).toBe("2026-01-03");
    expect(sinceDate(1, today)).toBe("2026-01-03");
  });
});

describe("usage query cache", () => {
  let hidden = false;
  let wake: (() => void)[] = [];
  const env: Environment = {
    hidden: () => hidden,
    offline: () => false,
    onWake: (f) => {
      wake.push(f);
      return () => (wake = wake.filter((g) => g !== f));
    },
  };
  beforeEach(() => {
    vi.useFakeTimers();
    hidden = false;
    wake = [];
  });
  afterEach(() => vi.useRealTimers());

  it("shares one fetch every 60 seconds between two views of one key", async () => {
    const cache = createUsageCache(env);
    const fetch = vi.fn(async () => ({ n: 1 }));
    const a = cache.subscribe("report:daily:2026-11-18", fetch);
    const b = cache.subscribe("report:daily:2026-11-18", fetch);
    await vi.advanceTimersByTimeAsync(0);
    expect(fetch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(fetch).toHaveBeenCalledTimes(2);
    a();
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(fetch).toHaveBeenCalledTimes(3);
    b();
    await vi.advanceTimersByTimeAsync(REFRESH_MS * 3);
    expect(fetch).toHaveBeenCalledTimes(3);
    expect(cache.size()).toBe(0);
  });

  it("makes no timed fetches while hidden and fetches at once when shown again", async () => {
    const cache = createUsageCache(env);
    const fetch = vi.fn(async () => 1);
    cache.subscribe("active-block", fetch);
    await vi.advanceTimersByTimeAsync(0);
    hidden = true;
    await vi.advanceTimersByTimeAsync(REFRESH_MS * 3);
    expect(fetch).toHaveBeenCalledTimes(1);
    hidden = false;
    wake.forEach((f) => f());
    await vi.advanceTimersByTimeAsync(0);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("reads every watched query at once when the daemon is back, not a minute later", async () => {
    const cache = createUsageCache(env);
    let up = false;
    const fetch = vi.fn(async () => {
      if (!up) throw new Error("daemon away");
      return { sessions: [] };
    });
    const stop = cache.subscribe("sessions:", fetch);
    cache.subscribe("active-block", fetch)();
    await vi.advanceTimersByTimeAsync(0);
    expect(cache.read("sessions:").error).toBe("daemon away");
    up = true;
    await cache.refreshAll();
    expect(cache.read("sessions:")).toMatchObject({ data: { sessions: [] }, error: null });
    // A query nobody watches any more is not read again.
    expect(fetch).toHaveBeenCalledTimes(3);
    stop();
  });

  it("keeps the last data on failure with the failure's text, and clears the error on success", async () => {
    const cache = createUsageCache(env);
    let fail: unknown = null;
    const fetch = vi.fn(async () => {
      if (fail !== null) throw fail;
      return "data";
    });
    cache.subscribe("k", fetch);
    await vi.advanceTimersByTimeAsync(0);
    fail = new Error("daemon away");
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(cache.read("k")).toMatchObject({ data: "data", error: "daemon away" });
    fail = "";
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(cache.read("k").error).toBe(FALLBACK_ERROR);
    fail = null;
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(cache.read("k")).toMatchObject({ data: "data", error: null });
  });

  it("keeps at most one fetch per key in flight and drops the entry once the last fetch settles", async () => {
    const cache = createUsageCache(env);
    let release: (v: number) => void = () => {};
    const fetch = vi.fn(() => new Promise<number>((r) => (release = r)));
    const stop = cache.subscribe("k", fetch);
    wake.forEach((f) => f());
    await vi.advanceTimersByTimeAsync(REFRESH_MS);
    expect(fetch).toHaveBeenCalledTimes(1);
    stop();
    expect(cache.size()).toBe(1);
    release(5);
    await vi.advanceTimersByTimeAsync(0);
    expect(cache.size()).toBe(0);
  });
});

const model = (model: string, cost: number, tokens: number, missingPricing = false) => ({
  model,
  inputTokens: tokens,
  outputTokens: tokens,
  cacheCreationTokens: 0,
  cacheReadTokens: 0,
  cost,
  missingPricing,
});
const totals = (totalCost: number, t = 0) => ({
  inputTokens: t,
  outputTokens: 0,
  cacheCreationTokens: 0,
  cacheReadTokens: 0,
  totalCost,
});
const row = (period: string, models: ReturnType<typeof model>[]) => ({
  period,
  archived: false,
  inputTokens: 0,
  outputTokens: 0,
  cacheCreationTokens: 0,
  cacheReadTokens: 0,
  totalCost: models.reduce((s, m) => s + m.cost, 0),
  models,
});

describe("usage roll-ups", () => {
  const report: UsageReport = {
    rows: [
      row("2026-12-01", [model("opus", 10, 100), model("local-llm", 0, 50, true)]),
      row("2026-12-02", [model("opus", 5, 10), model("haiku", 1, 1000)]),
    ],
    blocks: [],
    totals: totals(16, 1e15),
  };

  it("sums each model across days; a model without a price adds tokens but no cost", () => {
    const rows = costPerModel(report);
    expect(rows.map((r) => [r.model, r.cost, r.tokens, r.unpriced])).toEqual([
      ["opus", 15, 220, false],
      ["haiku", 1, 2000, false],
      ["local-llm", 0, 100, true],
    ]);
    expect(modelMix(rows).map((m) => m.model)).toEqual(["opus", "haiku"]);
    expect(usageSummary(report)).toEqual({ cost: 16, tokens: 1e15, models: 3 });
  });

  it("treats zero, negative and non-finite values as nothing and folds the model tail", () => {
    const odd: UsageReport = {
      rows: [row("d", [model("a", -3, -5), model("b", Number.NaN, 1)])],
      blocks: [],
      totals: totals(Number.NaN),
    };
    expect(costPerModel(odd).map((r) => [r.model, r.cost, r.tokens])).toEqual([
      ["b", 0, 2],
      ["a", 0, 0],
    ]);
    expect(usageSummary(odd).cost).toBe(0);
    const many = Array.from({ length: 9 }, (_, i) => ({
      model: `m${i}`,
      input: 0,
      output: 0,
      tokens: 0,
      cost: 9 - i,
      unpriced: false,
    }));
    expect(modelMix(many).at(-1)).toEqual({ model: "Other", cost: 3 + 2 + 1 });
    expect(isEmptyUsage({ rows: [], blocks: [], totals: totals(0) })).toBe(true);
  });

  const session = (
    id: string,
    cost: number,
    attribution: Partial<SessionCost["attribution"]> | null,
    first = "2026-12-05T10:00:00Z",
  ): SessionCost => ({
    provider: "claude",
    sessionId: id,
    projectPath: "/p",
    inputTokens: 10,
    outputTokens: 0,
    cacheCreationTokens: 0,
    cacheReadTokens: 0,
    totalCost: cost,
    models: [],
    firstActivity: first,
    lastActivity: "2026-12-06T10:00:00Z",
    archived: false,
    attribution: attribution ? ({ agentId: "", peerId: "", peerName: "", live: false, ...attribution } as never) : null,
  });

  it("groups sessions by room, counting a session in each of its rooms once and once in the unique total", () => {
    const sessions = [
      session("s1", 2, { agentId: "ag1", peerId: "default/a", chatId: "r1", chatIds: ["r1", "r2"] }),
      session("s2", 3, { agentId: "ag2", peerId: "default/b", chatIds: ["r1"] }, "2026-11-01T00:00:00Z"),
      session("s3", 4, null),
    ];
    const view = byRoom(sessions, (id) => (id === "r1" ? "Release" : undefined), "2026-11-20");
    expect(view.rows.map((r) => [r.room, r.agents, r.sessions, r.cost, r.earlier])).toEqual([
      ["Release", 2, 2, 5, true],
      ["r2", 1, 1, 2, false],
      ["(no room)", 0, 1, 4, false],
    ]);
    expect(view.unique).toEqual({ sessions: 3, tokens: 30, cost: 9 });
    expect(roomCost(sessions, "r1")).toBe(5);
    expect(roomCost(sessions, "nowhere")).toBeNull();
  });

  it("labels the unattributed bucket and keeps it last; only identity rows carry a colour identity", () => {
    const agent = (a: Partial<AgentCost>): AgentCost => ({
      peerName: "x",
      sessionCount: 1,
      inputTokens: 1,
      outputTokens: 0,
      cacheCreationTokens: 0,
      cacheReadTokens: 0,
      totalCost: 1,
      ...a,
    });
    const rows = byAgent(
      [
        agent({ peerName: "unattributed", totalCost: 50 }),
        agent({ peerId: "default/legacy", peerName: "Legacy" }),
        agent({ agentId: "ag1", peerId: "default/a", peerName: "Ada", totalCost: 3 }),
      ],
      [],
      "2026-12-01",
    );
    expect(rows.map((r) => [r.label, r.identity, r.unattributed])).toEqual([
      ["Ada", "ag1", false],
      ["Legacy", "", false],
      ["Usage not linked to a Zel agent.", "", true],
    ]);
  });

  it("projects the active usage window, and none without an active block", () => {
    const block = {
      startMs: 0,
      endMs: 1,
      actualEndMs: null,
      isActive: true,
      isGap: false,
      inputTokens: 0,
      outputTokens: 0,
      cacheCreationTokens: 0,
      cacheReadTokens: 0,
      totalCost: 2,
      models: [],
      burnRate: null,
      projection: { totalTokens: 1, totalCost: 7.5, remainingMinutes: 130 },
    };
    expect(activeWindow(block)).toEqual({ projectedCost: 7.5, remainingMinutes: 130 });
    expect(activeWindow({ ...block, isActive: false })).toBeNull();
    expect(activeWindow(null)).toBeNull();
  });
});

describe("activity view model", () => {
  it("keys series by identity when they match, else by label and position, else by label", () => {
    expect(seriesKeys({ series: ["Ada", "Ada"], series_keys: ["a1", "a2"], points: [] })).toEqual(["a1", "a2"]);
    expect(seriesKeys({ series: ["Ada", "Ada"], series_keys: ["a1"], points: [] })).toEqual([
      "Ada\u00000",
      "Ada\u00001",
    ]);
    expect(seriesKeys({ series: ["text", "tool_call"], series_keys: [], points: [] })).toEqual(["text", "tool_call"]);
    const chart = seriesChart({
      series: ["Ada", "Bo"],
      series_keys: ["a1", "b1"],
      points: [{ label: "2026-12-01", values: [3] }],
    });
    expect(chart.rows).toEqual([{ label: "2026-12-01", a1: 3, b1: 0 }]);
    expect(chart.series.every((s) => s.colour >= 0 && s.colour < 8)).toBe(true);
  });

  it("fills the metric tiles from local knowledge first, then the snapshot", () => {
    const snap = {
      range: "7d",
      executions: 4,
      agent_count: 9,
      active_chats: 6,
      activity_spark: [1, 2, 3],
      human_sent: 5,
      human_recv: 7,
      per_agent: [
        { agent: "Ada", agent_id: "local-1", messages: 1, tool_calls: 0, errors: 0 },
        { agent: "Remote", agent_id: "far-1", messages: 1, tool_calls: 0, errors: 0 },
      ],
      messages_per_agent: { series: [], series_keys: ["far-2"], points: [] },
    } as unknown as DashboardSnapshot;
    const m = Object.fromEntries(
      metrics(snap, {
        localAgentIds: new Set(["local-1"]),
        localAgentCount: 0,
        roomCount: 2,
        // "Remote" in the statistics is not what counts: the rooms' agents are.
        roomAgentIds: new Set(["local-1", "far-3", "far-4"]),
      }).map((x) => [x.label, x.value]),
    );
    expect(m).toEqual({
      "Local Agents": 9,
      "Remote Agents": 2,
      "Chat Rooms": 2,
      Executions: 4,
      Activity: 6,
      "You Sent": 5,
      "You Received": 7,
    });
    expect(
      topTools([
        { name: "a", value: 1, key: null },
        { name: "b", value: 9, key: null },
      ]).map((t) => [t.name, t.share]),
    ).toEqual([
      ["b", 1],
      ["a", 1 / 9],
    ]);
  });
});
