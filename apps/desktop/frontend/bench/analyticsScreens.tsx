// The Analytics, Settings and Documentation screens in the screens harness:
// a month of busy usage as the core's answers, and the measurement of the
// charts after data arrives and of switching tabs.

import { Chart } from "chart.js";
import { createRoot } from "react-dom/client";
import AnalyticsScreen from "../src/app/analytics/AnalyticsScreen";
import DocumentationScreen from "../src/app/documentation/DocumentationScreen";
import SettingsBody from "../src/app/settings/SettingsBody";
import { managedSettings } from "../src/policy";
import { over, taskMonitor, worst } from "./taskMonitor";
import "../src/app/shared/usage/analytics.css";
import "../src/app/settings/settings.css";
import "../src/app/documentation/documentation.css";

const DAY = 86_400_000;
const MODELS = [
  "claude-opus-4",
  "claude-sonnet-4",
  "claude-haiku-4",
  "gpt-5-codex",
  "gpt-5-mini",
  "o3",
  "gemini-2.5-pro",
  "llama-local",
];
const AGENTS = Array.from({ length: 20 }, (_, i) => ({ id: `agent-${i}`, name: `Agent ${i + 1}` }));
const day = (i: number) => new Date(Date.UTC(2026, 10, 17) + i * DAY).toISOString().slice(0, 10);
let seed = 1;
const rnd = (n: number) => ((seed = (seed * 16807) % 2147483647), seed % n);

// A month of busy usage: 30 days × 8 models, 600 sessions over 20 agents and 12 rooms.
export function busyMonth() {
  seed = 1;
  const rows = Array.from({ length: 30 }, (_, d) => {
    const models = MODELS.map((model) => ({
      model,
      provider: "p",
      inputTokens: rnd(5e6),
      outputTokens: rnd(8e5),
      cacheCreationTokens: rnd(1e6),
      cacheReadTokens: rnd(4e7),
      cost: model === "llama-local" ? 0 : rnd(9000) / 100,
      missingPricing: model === "llama-local",
    }));
    return {
      period: day(d),
      archived: false,
      inputTokens: 0,
      outputTokens: 0,
      cacheCreationTokens: 0,
      cacheReadTokens: 0,
      totalCost: models.reduce((s, m) => s + m.cost, 0),
      models,
    };
  });
  const totals = {
    inputTokens: 4.2e9,
    outputTokens: 3.1e8,
    cacheCreationTokens: 9e7,
    cacheReadTokens: 1.1e10,
    totalCost: rows.reduce((s, r) => s + r.totalCost, 0),
  };
  const sessions = Array.from({ length: 600 }, (_, i) => {
    const a = AGENTS[i % AGENTS.length];
    return {
      provider: "claude",
      sessionId: `s-${i}`,
      projectPath: "/src",
      inputTokens: rnd(1e7),
      outputTokens: rnd(1e6),
      cacheCreationTokens: 0,
      cacheReadTokens: rnd(1e7),
      totalCost: rnd(5000) / 100,
      models: [],
      firstActivity: `${day(rnd(30))}T08:00:00Z`,
      lastActivity: `${day(29)}T18:00:00Z`,
      archived: false,
      attribution:
        i % 9 === 0
          ? null
          : {
              agentId: a.id,
              peerId: `default/${a.id}`,
              peerName: a.name,
              chatId: `r${i % 12}`,
              chatIds: [`r${i % 12}`, `r${(i + 5) % 12}`],
              live: i < 20,
            },
    };
  });
  const agents = AGENTS.map((a) => ({
    agentId: a.id,
    peerId: `default/${a.id}`,
    peerName: a.name,
    sessionCount: 27,
    inputTokens: 1e8,
    outputTokens: 1e7,
    cacheCreationTokens: 0,
    cacheReadTokens: 2e8,
    totalCost: 700 + rnd(300),
    lastActivity: `${day(29)}T18:00:00Z`,
  }));
  const points = (series: number) =>
    Array.from({ length: 30 }, (_, d) => ({ label: day(d), values: Array.from({ length: series }, () => rnd(400)) }));
  const dashboard = {
    range: "30d",
    executions: 18_400,
    agent_count: 20,
    active_chats: 12,
    activity_spark: Array.from({ length: 144 }, () => rnd(60)),
    messages_per_day: Array.from({ length: 30 }, (_, d) => ({ name: day(d), value: rnd(5000), key: null })),
    messages_per_agent: {
      series: AGENTS.map((a) => a.name),
      series_keys: AGENTS.map((a) => a.id),
      points: points(AGENTS.length),
    },
    messages_per_type: {
      series: ["text", "tool_call", "tool_result", "thought", "system"],
      series_keys: [],
      points: points(5),
    },
    tool_volume: ["Bash", "Edit", "Read", "Grep", "Write", "WebFetch", "Task", "Glob"].map((name) => ({
      name,
      value: rnd(40_000),
      key: null,
    })),
    tool_call_latency: AGENTS.map((a) => ({ name: a.name, value: 200 + rnd(3000), key: a.id })),
    who_calls_what: {
      rows: AGENTS.map((a) => a.name),
      row_keys: AGENTS.map((a) => a.id),
      cols: ["Bash", "Edit", "Read", "Grep"],
      cells: AGENTS.map(() => [rnd(900), rnd(900), rnd(900), rnd(900)]),
    },
    per_agent: AGENTS.map((a) => ({
      agent: a.name,
      agent_id: a.id,
      messages: rnd(9000),
      tool_calls: rnd(20000),
      errors: rnd(90),
    })),
    human_sent: 812,
    human_recv: 4410,
    response_latency: null,
    slowest_responses: null,
  };
  const block = {
    startMs: Date.now() - 2 * 3600_000,
    endMs: Date.now() + 3 * 3600_000,
    actualEndMs: null,
    isActive: true,
    isGap: false,
    inputTokens: 1,
    outputTokens: 1,
    cacheCreationTokens: 0,
    cacheReadTokens: 0,
    totalCost: 12.4,
    models: ["claude-opus-4"],
    burnRate: null,
    projection: { totalTokens: 2, totalCost: 31.2, remainingMinutes: 170 },
  };
  return { report: { rows, blocks: [], totals }, sessions: { sessions, agents, totals }, dashboard, block };
}

const data = busyMonth();
// When each kind of data last left the core, for the measurement.
export const arrivals: Record<string, number> = {};
const at =
  <T,>(name: string, value: T) =>
  () => ((arrivals[name] = performance.now()), value);

export const ANALYTICS_ANSWERS: Record<string, () => unknown> = {
  dashboard_stats: at("dashboard", data.dashboard),
  usage_report: at("usage", data.report),
  usage_sessions: at("sessions", data.sessions),
  usage_active_block: at("block", data.block),
  notification_preferences: () => ({
    persisted: { version: 1, direct_mentions: true, human_requests: true, task_updates: "completed_only" },
    effective: { version: 1, direct_mentions: true, human_requests: true, task_updates: "completed_only" },
    managed: { direct_mentions: false, human_requests: false, task_updates: false },
  }),
  app_version: () => "0.9.0",
  cli_version: () => "0.9.0",
  list_discovered: () => ({
    discoverable: true,
    users: [],
    multicast: "ok",
    share_room_titles: false,
    share_cost: false,
  }),
  cli_resolution: () => ({
    platform: { kind: "linux" },
    terminal: { kind: "ours", path: "/home/ana/.local/bin/zel", version: "0.9.0" },
    hook: { kind: "outdated", installed: "0.8.0", bundled: "0.9.0", hooks_path: "" },
    current_session: { kind: "none" },
    statusline: { kind: "missing" },
  }),
  desktop_update_eligibility: () => ({
    canInstall: true,
    desktopIsAppBundle: true,
    desktopUpdaterSupported: true,
    endpointConfigured: true,
    updaterEnabled: true,
    passiveCheckEnabled: false,
    packageKind: "appimage",
    surface: "full",
    ring: "stable",
    code: null,
    reason: null,
  }),
  daemon_autostart_status: () => ({ enabled: false, supported: true, reason: null }),
  analytics_status: () => ({
    mode: "local",
    enabled: true,
    managedDisabled: false,
    local: {
      eventCount: 1824,
      logicalBytes: 412_000,
      physicalBytes: 524_288,
      retentionDays: 90,
      maxLogicalBytes: 64 << 20,
      keyProtection: "secret-service",
      droppedEvents: 0,
      writeErrors: 0,
      lastRecovery: null,
    },
  }),
};

const POLICY = {
  fingerprint: "bench",
  errors: [],
  unknownKeys: [],
  values: {
    "discovery.lan.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
    "updates.ring": { effectiveValue: "stable", source: "userConfigurationFile", locked: true },
  },
};

function clickTab(name: string): void {
  [...document.querySelectorAll<HTMLButtonElement>("[role=tab]")].find((b) => b.textContent === name)?.click();
}

export const ANALYTICS_SCREENS: Record<string, () => React.ReactNode> = {
  "analytics-activity": () => (
    <div className="content" style={{ flex: 1 }}>
      <AnalyticsScreen />
    </div>
  ),
  "analytics-usage": () => (
    <div className="content" style={{ flex: 1 }}>
      <AnalyticsScreen initialTab="usage" />
    </div>
  ),
  "settings-general": () => {
    managedSettings.set({ status: POLICY as never });
    return (
      <div className="dialog settings-dialog" style={{ margin: "auto" }}>
        <SettingsBody initial="general" />
      </div>
    );
  },
  "settings-notifications": () => (
    <div className="dialog settings-dialog" style={{ margin: "auto" }}>
      <SettingsBody initial="notifications" />
    </div>
  ),
  documentation: () => <DocumentationScreen />,
};

// Whether a screen has drawn what its screenshot should show.
export const ANALYTICS_READY: Record<string, () => boolean> = {
  "analytics-activity": () => charts() >= 3,
  "analytics-usage": () => charts() >= 2 && !!document.querySelector("tfoot"),
  "settings-general": () =>
    !!document.querySelector(".settings-page .facts") && !document.body.innerText.includes("Loading update settings"),
  "settings-notifications": () => !!document.querySelector("select[aria-label='Task updates']:not([disabled])"),
  documentation: () => !!document.querySelector(".docs-outline"),
};

const frame = () => new Promise<number>((r) => requestAnimationFrame(r));
async function until(test: () => boolean): Promise<void> {
  while (!test()) await new Promise((r) => setTimeout(r, 0));
}
// Charts that Chart.js has drawn (it draws when the chart is made: animations are off).
const charts = () =>
  [...document.querySelectorAll<HTMLCanvasElement>("figure.chart canvas")].filter((c) => Chart.getChart(c)).length;

// The charts' time after their data arrived, and frame gaps while switching tabs.
// Switching stops early once `budgetMs` has passed, so a loaded machine still finishes.
export async function analyticsBench(switches: number, budgetMs = 30_000) {
  const begun = performance.now();
  document.documentElement.classList.remove("dark");
  let host = document.getElementById("analytics-bench");
  host?.remove();
  host = document.createElement("div");
  host.id = "analytics-bench";
  host.style.cssText = "position:fixed;inset:0;z-index:60;background:var(--bg);overflow:auto";
  document.body.appendChild(host);
  const root = createRoot(host);
  const longTasks: number[] = [];
  const observer =
    typeof PerformanceObserver === "function" && PerformanceObserver.supportedEntryTypes?.includes("longtask")
      ? new PerformanceObserver((l) => l.getEntries().forEach((e) => longTasks.push(e.duration)))
      : null;
  observer?.observe({ type: "longtask", buffered: false });

  delete arrivals.dashboard;
  root.render(
    <div className="content">
      <AnalyticsScreen />
    </div>,
  );
  await until(() => charts() >= 3 && arrivals.dashboard !== undefined);
  await frame();
  const activityChartsMs = performance.now() - arrivals.dashboard;

  delete arrivals.usage;
  clickTab("Usage & Cost");
  await until(() => charts() >= 2 && arrivals.usage !== undefined && !!document.querySelector("table"));
  await frame();
  const usageChartsMs = performance.now() - arrivals.usage;

  // Switching tabs with the data cached: every frame gap and busy stretch is measured.
  const monitor = taskMonitor();
  const gaps: number[] = [];
  const switchMs: number[] = [];
  let last = await frame();
  let done = 0;
  for (let i = 0; i < switches && performance.now() - begun < budgetMs; i++, done++) {
    const t0 = performance.now();
    clickTab(i % 2 === 0 ? "Activity" : "Usage & Cost");
    const want = i % 2 === 0 ? 3 : 2;
    await until(() => charts() >= want && !!document.querySelector(".tiles"));
    const now = await frame();
    switchMs.push(now - t0);
    gaps.push(now - last);
    last = await frame();
    gaps.push(last - now);
  }
  const stretches = monitor.stop();
  observer?.disconnect();
  root.unmount();
  host.remove();
  const c0 = performance.now();
  let x = 0;
  for (let i = 0; i < 3e7; i++) x += i;
  const calibrationMs = performance.now() - c0 + (x < 0 ? 1 : 0);
  const sorted = [...gaps].sort((a, b) => a - b);
  return {
    activityChartsMs,
    usageChartsMs,
    switches: done,
    worstSwitchMs: Math.max(...switchMs),
    worstFrameGapMs: sorted.at(-1),
    frameGapsOver50ms: gaps.filter((g) => g > 50).length,
    worstSwitchStretchMs: worst(stretches),
    switchStretchesOver50ms: over(stretches),
    longTaskApi: !!observer,
    longTasksOver50ms: longTasks.filter((d) => d > 50).length,
    calibrationMs,
  };
}
