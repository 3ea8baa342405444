import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { RoomCostChip } from "./CostChip";

afterEach(() => {
  cleanup();
  setShellInterface(null);
});

const session = (chatId: string, totalCost: number) => ({
  provider: "claude",
  sessionId: `s-${chatId}`,
  projectPath: "/p",
  inputTokens: 1,
  outputTokens: 1,
  cacheCreationTokens: 0,
  cacheReadTokens: 0,
  totalCost,
  models: [],
  archived: false,
  attribution: { chatId },
});

describe("the dashboard dialog", () => {
  it("opens from a room's cost chip on Usage & Cost and closes with Escape or its button", async () => {
    const shell = installFakeShell();
    shell.answer("usage_sessions", { sessions: [session("c1", 12.5)], agents: [], totals: {} });
    shell.reject("usage_report", { kind: "DaemonOffline", message: "socket closed" });
    shell.reject("usage_active_block", { kind: "DaemonOffline", message: "socket closed" });
    await act(async () => {
      render(<RoomCostChip chat="c1" />);
    });
    await act(tick);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "$12.50" }));
    });
    await act(tick);
    const dialog = await screen.findByRole("dialog", { name: "Analytics" });
    expect(await screen.findByText("Usage data is unavailable. Zel will retry when the daemon responds.")).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Usage & Cost" }).getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "$12.50" }));
    });
    await act(async () => {
      fireEvent.click(await screen.findByRole("button", { name: "Close dashboard" }));
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
