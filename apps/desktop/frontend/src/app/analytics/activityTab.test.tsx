import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import type { DashboardSnapshot, Participant } from "../../bindings";
import { installFakeShell, tick } from "../../test/fakeShell";
import { loadParticipants } from "../shared/stores/roomsState";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { roomsCache } from "../shared/stores/roomsCache";
import AnalyticsScreen from "./AnalyticsScreen";

beforeEach(() => resetDaemonCache());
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
