import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import AgentsScreen, { agentsView } from "./AgentsScreen";

// A fault inside the dialog's form, as a bad record or a bug would raise it.
vi.mock("./AddAgentForm", () => ({
  AddAgentForm: () => {
    throw new Error("the form fell over");
  },
}));

afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("the Agents dialog", () => {
  it("fails inside its own boundary, labelled Agents, and leaves the agent list standing", async () => {
    const shell = installFakeShell();
    shell.answer("track_analytics_event", null);
    shell.answer("log_to_desktop", null);
    shell.answer("usage_sessions", { sessions: [] });
    shell.answer("dashboard_stats", {});
    resetDaemonCache();
    daemonCache.set({ peers: {}, peerOrder: [], peerInventory: "ready" });
    agentsView.set({ view: { kind: "list" } });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await act(async () => {
      render(<AgentsScreen />);
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Manage" })));
    expect(screen.getByRole("alert").textContent).toContain("Something went wrong in Agents");
    expect(screen.getByText("Your local agents")).toBeTruthy();
  });
});
