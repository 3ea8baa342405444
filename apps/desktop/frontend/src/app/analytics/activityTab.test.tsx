import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import type { DashboardSnapshot, Participant } from "../../bindings";
import { installFakeShell, tick } from "../../test/fakeShell";
import { loadParticipants } from "../shared/stores/roomsState";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { setConn } from "../shared/stores/accountCache";
import { peersCache } from "../shared/stores/peersCache";
import { roomsCache } from "../shared/stores/roomsCache";
import AnalyticsScreen from "./AnalyticsScreen";

beforeEach(() => {
  resetDaemonCache();
  setConn({ state: "Online" } as never);
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

const room = (id: string) => ({ id, title: id, task_id: "", updated_at: "", last_message_at: null });
const member = (id: string, kind: string): Participant => ({
  id,
  handle: null,
  name: id,
  kind,
  role: "member",
  status: "",
  room_service: null,
});
const remoteAgents = () => screen.getByText("Remote Agents").parentElement!.querySelector(".tile-value")!.textContent;

describe("the Activity tab's room agents", () => {
  it("are read through the shared participant reads, behind the rooms on screen, each room once", async () => {
    const shell = installFakeShell();
    shell.answer("dashboard_stats", { range: "7d" } as unknown as DashboardSnapshot);
    const pending: { chat: string; release: () => void }[] = [];
    shell.answer(
      "room_participants",
      (a: Record<string, unknown> | undefined) =>
        new Promise<Participant[]>((resolve) => {
          const chat = String(a?.chatId);
          // Each room has an agent of its own and a person; r1's agent is also in r2.
          const list = [member(`agent-${chat}`, "Agent"), member("u-1", "user")];
          if (chat === "r2") list.push(member("agent-r1", "agent"));
          pending.push({ chat, release: () => resolve(list) });
        }),
    );
    // The room view's reads hold every slot, and a room opened last waits.
    const views = ["o1", "o2", "o3", "o4", "seen"].map((chat) => loadParticipants("default", chat));
    await tick();
    const chats = ["r1", "r2", "r3", "r4", "r5", "r6"];
    roomsCache.set({ rooms: chats.map(room) });
    await act(async () => {
      render(<AnalyticsScreen />);
    });
    await act(tick);
    expect(pending.map((p) => p.chat)).toEqual(["o1", "o2", "o3", "o4"]);
    expect(remoteAgents()).toBe("0");

    // The screen's rooms wait behind the opened one, then come in order; the
    // tiles count what is known meanwhile.
    const order = ["o1", "o2", "o3", "o4", "seen", "r1", "r2", "r3", "r4", "r5", "r6"];
    const counts: (string | null)[] = [];
    for (let i = 0; i < order.length; i++) {
      pending[i].release();
      await act(tick);
      counts.push(remoteAgents());
    }
    await Promise.all(views);
    expect(pending.map((p) => p.chat)).toEqual(order);
    expect(counts).toEqual(["0", "0", "0", "0", "0", "1", "2", "3", "4", "5", "6"]);
    expect(shell.calls.filter((c) => c.command === "room_participants").map((c) => c.args)).toEqual(
      order.map((chatId) => ({ profile: "default", chatId })),
    );
  });
});

describe("Analytics over a daemon that comes and goes", () => {
  const snapshot = (executions: number) => ({ range: "7d", executions }) as unknown as DashboardSnapshot;
  const tile = (label: string) => screen.getByText(label).parentElement!.querySelector(".tile-value")!.textContent;

  it("reads the statistics again when the daemon comes back", async () => {
    const shell = installFakeShell();
    shell.answer("dashboard_stats", snapshot(5));
    await act(async () => {
      render(<AnalyticsScreen />);
    });
    await act(tick);
    expect(tile("Executions")).toBe("5");
    shell.answer("dashboard_stats", snapshot(9));
    await act(async () => setConn({ state: "Offline" } as never));
    await act(async () => setConn({ state: "Online" } as never));
    await act(tick);
    expect(tile("Executions")).toBe("9");
    expect(shell.count("dashboard_stats")).toBe(2);
  });

  const usage = async (shell: ReturnType<typeof installFakeShell>) => {
    shell.answer("dashboard_stats", snapshot(0));
    const totals = { inputTokens: 0, outputTokens: 0, cacheCreationTokens: 0, cacheReadTokens: 0, totalCost: 0 };
    shell.answer("usage_report", { rows: [], blocks: [], totals });
    shell.answer("usage_sessions", { sessions: [], agents: [], totals });
    await act(async () => {
      render(<AnalyticsScreen />);
    });
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Usage & Cost" })));
    await act(tick);
    return screen.getByRole("heading", { name: "Usage window" }).parentElement!.textContent!;
  };

  it("tells a usage window it could not read from one that is not there", async () => {
    const failed = installFakeShell();
    failed.reject("usage_active_block", { kind: "DaemonOffline", message: "socket closed" });
    const text = await usage(failed);
    expect(text).toContain("Usage data is unavailable. Zel will retry when the daemon responds.");
    expect(text).not.toContain("No active usage window");
    cleanup();
    const none = installFakeShell();
    none.answer("usage_active_block", null);
    expect(await usage(none)).toContain("No active usage window");
  });

  // The gauges as the daemon sends them: each session's, with the provider account its windows belong to.
  it("shows one plan tile per provider account, naming the agents that share it", async () => {
    const shell = installFakeShell();
    shell.answer("usage_active_block", null);
    const agent = (scope: string, name: string) => ({ peer: { scope, profile: "default", agent_name: name } });
    peersCache.set({
      peers: {
        "default/a": agent("a", "Codex A"),
        "default/b": agent("b", "Codex B"),
        "default/c": agent("c", "Claude C"),
      } as never,
    });
    const now = vi.spyOn(Date, "now");
    const gauge = (peer: string, session: string, provider: string, used: number, at: number) => {
      now.mockReturnValue(at);
      applyEvent({
        peer,
        kind: {
          kind: "runtime_gauges",
          session,
          room: "r1",
          rate_limits: { provider, plan_type: "pro", primary: { used_percent: used }, secondary: null },
          context_tokens: 1000,
          compact_budget: 0,
        },
      } as never);
    };
    gauge("default/a", "s-a", "codex", 40, 1000);
    gauge("default/c", "s-c", "claudecode", 10, 2000);
    gauge("default/b", "s-b", "codex", 55, 3000);
    now.mockRestore();
    const text = await usage(shell);
    const tiles = [...document.querySelectorAll(".gauge-list > div")].map((d) => d.textContent);
    expect(tiles).toHaveLength(2);
    expect(tiles.find((t) => t!.includes("Codex A"))).toMatch(/^Codex A, Codex B.*55% used/);
    expect(tiles.find((t) => t!.includes("Claude C"))).toMatch(/10% used/);
    expect(text).not.toContain("Thread context");
  });
});
