import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { AddParticipants } from "./ParticipantPicker";

const addable = (id: string, availability = "available") => ({
  id,
  name: id,
  handle: id,
  kind: "agent",
  description: "",
  tags: [],
  is_external: false,
  listed_in_directory: false,
  is_contact: false,
  availability,
});

function picker(agents: unknown[]): FakeShell {
  const shell = installFakeShell();
  shell.answer("room_peers", (args?: Record<string, unknown>) => (args?.kind === "agent" ? agents : []));
  shell.answer("room_participants", []);
  return shell;
}

async function open() {
  await act(async () => {
    render(<AddParticipants chat="r1" profile="work" onClose={() => {}} />);
  });
}

beforeEach(() => resetDaemonCache());
afterEach(cleanup);

describe("participant picker", () => {
  it("shows why agents cannot be added and keeps the successes of a partial add", async () => {
    const shell = picker([addable("alpha"), addable("beta"), addable("gamma", "terminal_credential_invalid")]);
    shell.answer("add_room_participant", (args?: Record<string, unknown>) => {
      if (args?.participantId === "beta") throw { kind: "Conflict", message: "beta is busy" };
      return null;
    });
    shell.answer("track_analytics_event", null);
    await open();
    expect(screen.getByRole("tab", { name: "Agents (3 · 2 available)" })).toBeTruthy();
    const gamma = screen.getByText("Needs re-onboarding");
    expect(gamma.textContent).toContain("Re-onboard it first.");
    expect((within(gamma.closest("li")!).getByRole("checkbox") as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(within(screen.getByText("alpha").closest("li")!).getByRole("checkbox"));
    fireEvent.click(within(screen.getByText("beta").closest("li")!).getByRole("checkbox"));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Add" })));
    expect(screen.getByRole("alert").textContent).toBe("Failed to add 1 of 2 participant(s): beta is busy");
    // One event for the agent that joined, none for the one that did not.
    expect(shell.calls.filter((c) => c.command === "track_analytics_event").map((c) => c.args)).toEqual([
      { event: { kind: "participantAddedToRoom", participant: "agent" } },
    ]);
    expect(screen.queryByText("alpha")).toBeNull();
    expect((within(screen.getByText("beta").closest("li")!).getByRole("checkbox") as HTMLInputElement).checked).toBe(
      true,
    );
  });

  it("offers a retry when the list cannot load, and moves between tabs with the arrow keys", async () => {
    const shell = installFakeShell();
    shell.reject("room_peers", { kind: "DaemonOffline", message: "connect failed" });
    await open();
    expect(screen.getByRole("alert").textContent).toContain("Daemon offline. Start it, then try again.");
    shell.answer("room_peers", []);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry" })));
    expect(screen.getByText("All agents are already participants")).toBeTruthy();
    fireEvent.keyDown(screen.getByRole("tab", { name: "Agents (0)" }), { key: "ArrowLeft" });
    expect(screen.getByRole("tab", { name: "Coding sessions" }).getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(screen.getByRole("tab", { name: "Coding sessions" }));
  });
});

describe("coding sessions tab", () => {
  const copilotPeer = {
    peer: {
      scope: "docs",
      profile: "work",
      cwd: "",
      agent_id: "ag-docs",
      agent_name: "Docs",
      handle: "docs",
      host: "",
      started_at: 0,
      identity_class: null,
      host_sessions: [
        {
          id: "s1",
          room: "r9",
          provider: "copilot",
          presence: "live",
          binding: "bound",
          runtime: { mode: "attach-inbox", transport: "copilot-sdk" },
        },
        {
          id: "s2",
          room: "",
          provider: "copilot",
          presence: "live",
          binding: "detached",
          runtime: { mode: "attach-inbox", transport: "copilot-sdk" },
        },
      ],
    },
    state: "connected",
    running: true,
    warning: "",
  };
  const codexPeer = {
    ...copilotPeer,
    peer: {
      ...copilotPeer.peer,
      scope: "dev",
      host_sessions: [
        {
          id: "codex-1",
          room: "",
          provider: "codex",
          presence: "live",
          binding: "detached",
          runtime: { mode: "owned", transport: "codex-app-server" },
        },
      ],
    },
  };

  it("shows the join instructions, the live Copilot sessions and the models a live runtime offers", async () => {
    const shell = picker([]);
    shell.answer("runtime_models", [{ id: "gpt-5", display_name: "GPT-5", is_default: true }]);
    daemonCache.set({
      peers: { "work/docs": copilotPeer, "work/dev": codexPeer } as never,
      rooms: [{ id: "r9", title: "Release train" }] as never,
    });
    const copied: string[] = [];
    Object.defineProperty(navigator, "clipboard", {
      configurable: true,
      value: { writeText: async (t: string) => void copied.push(t) },
    });
    await open();
    fireEvent.click(screen.getByRole("tab", { name: "Coding sessions" }));
    expect(screen.getByText("Type or copy this into a Claude session to join this room.")).toBeTruthy();
    expect(screen.getByText("Type or copy this into a Copilot session to join this room.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy Claude join instruction" })));
    expect(copied).toEqual(["Join this Zel room by running: zel attach --room r1"]);
    const sessions = screen.getByRole("list", { name: "Copilot sessions" });
    expect(within(sessions).getByText("Already connected to room Release train")).toBeTruthy();
    expect(within(sessions).getByText("Available")).toBeTruthy();
    const codex = screen.getByRole("group", { name: "Start Codex" });
    expect(within(codex).getByRole("option", { name: "GPT-5" })).toBeTruthy();
    expect(shell.calls.find((c) => c.command === "runtime_models")?.args).toEqual({
      target: { profile: "work", scope: "dev", handle: "" },
      hostSession: "codex-1",
    });
    const copilot = screen.getByRole("group", { name: "Start Copilot" });
    expect(
      within(copilot)
        .getAllByRole("option")
        .map((o) => o.textContent),
    ).toEqual(["Runtime default", "Low", "Medium", "High", "Extra high"]);
    expect((within(copilot).getByLabelText("Name") as HTMLInputElement).placeholder).toBe("Release reviewer");
  });

  it("reports a session that did not start after the agent joined", async () => {
    const shell = picker([]);
    shell.answer("ensure_peer", {
      peer: { scope: "athena", profile: "work", agent_id: "ag-athena", host_sessions: [] },
      state: "connected",
      running: true,
      warning: "",
    });
    shell.answer("add_room_participant", null);
    shell.answer("track_analytics_event", null);
    shell.reject("restart_session", { kind: "Host", message: "spawn failed" });
    shell.answer("list_peers", []);
    await open();
    fireEvent.click(screen.getByRole("tab", { name: "Coding sessions" }));
    const codex = screen.getByRole("group", { name: "Start Codex" });
    await act(async () => fireEvent.click(within(codex).getByRole("button", { name: "Start Codex" })));
    expect(within(codex).getByRole("alert").textContent).toBe(
      "Working directory is required. Choose the project workspace the runtime will use.",
    );
    fireEvent.change(within(codex).getByLabelText("Folder"), { target: { value: "/src/app" } });
    await act(async () => fireEvent.click(within(codex).getByRole("button", { name: "Start Codex" })));
    expect(
      shell.calls
        .map((c) => c.command)
        .filter((c) => ["ensure_peer", "add_room_participant", "restart_session"].includes(c)),
    ).toEqual(["ensure_peer", "add_room_participant", "restart_session"]);
    expect(shell.calls.filter((c) => c.command === "track_analytics_event").map((c) => c.args)).toEqual([
      { event: { kind: "participantAddedToRoom", participant: "agent" } },
    ]);
    expect(within(codex).getByRole("alert").textContent).toBe(
      "Codex was added to the room, but its session did not start. Zel could not prepare this coding agent. Check Logs and try again.",
    );
  });
});
