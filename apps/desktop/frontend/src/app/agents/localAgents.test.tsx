import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import type { DashboardSnapshot } from "../../bindings";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { setConn } from "../shared/stores/accountCache";
import AgentsScreen from "./AgentsScreen";
import SessionsScreen from "./SessionsScreen";
import AnalyticsScreen from "../analytics/AnalyticsScreen";

const session = (id: string) => ({
  id,
  room: "",
  provider: "",
  agent_session_id: "",
  runtime_template_id: "",
  host_pid: 0,
  runtime: { mode: "owned", transport: "codex-app-server", spawn: { command: "codex", args: [], env_allowlist: [] } },
  presence: "live",
  binding: "parked",
  last_activity_at: null,
});
const peer = (profile: string, scope: string) => ({
  peer: {
    scope,
    profile,
    cwd: "/w",
    agent_id: `id-${scope}`,
    agent_name: `Agent ${scope}`,
    handle: scope,
    host: "codex",
    started_at: 0,
    host_sessions: [session(`${scope}-1`)],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
});

beforeEach(() => {
  resetDaemonCache();
  // Analytics reads its statistics only while the daemon is online.
  setConn({ state: "Online" } as never);
  // Two accounts signed in; "work" is current. The peer map also holds an
  // agent the peer order does not list (gone from the last inventory).
  daemonCache.set({
    accountsByProfile: {
      work: { profile: "work", signed_in: true },
      zeta: { profile: "zeta", signed_in: true },
    } as never,
    peers: {
      "work/a": peer("work", "a"),
      "work/b": peer("work", "b"),
      "zeta/c": peer("zeta", "c"),
      "work/stale": peer("work", "stale"),
    } as never,
    peerOrder: ["work/a", "zeta/c", "work/b"],
    peerInventory: "ready",
  });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("the local agents of the current profile", () => {
  it("are the same agents on Agents, Sessions and Analytics", async () => {
    const shell = installFakeShell();
    shell.answer("dashboard_stats", { range: "7d", agent_count: 9 } as unknown as DashboardSnapshot);
    shell.answer("usage_sessions", { sessions: [] });
    shell.answer("room_participants", []);
    await act(async () => {
      render(<AgentsScreen />);
    });
    const cards = [...document.querySelectorAll<HTMLElement>(".agent-card")].map((c) => c.dataset.agent);
    expect(cards).toEqual(["work/a", "work/b"]);
    cleanup();

    await act(async () => {
      render(<SessionsScreen />);
    });
    const rows = [...document.querySelectorAll("tbody tr")].map((r) => r.querySelector("td")?.textContent);
    expect(rows).toEqual(["Agent a", "Agent b"]);
    cleanup();

    await act(async () => {
      render(<AnalyticsScreen />);
    });
    await act(tick);
    const tile = screen.getByText("Local Agents").parentElement!.querySelector(".tile-value")!.textContent;
    expect(tile).toBe("2");
  });
});
