import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../daemonCache";
import { HomeScreen } from "../HomeScreen";
import { deliveryText, idleNote, localAgents, readinessText, recentAgents } from "./homeLogic";

const session = (mode: string, transport: string, presence: string) => ({ id: "s", room: "", provider: "", agent_session_id: "", runtime_template_id: "",
  host_pid: 0, runtime: { mode, transport }, presence, binding: "bound", last_activity_at: null });
const peer = (scope: string, sessions: unknown[], over: Record<string, unknown> = {}) => ({
  peer: { scope, profile: "default", cwd: "/w", agent_id: `id-${scope}`, agent_name: "", handle: scope, host: "claude", started_at: 0,
    host_sessions: sessions, identity_class: null, ...over },
  state: "connected", running: true, warning: "",
});

describe("home logic", () => {
  const peers = {
    "default/a": peer("a", [session("attach-inbox", "attach-inbox", "live")], { agent_name: "Athena" }),
    "default/b": peer("b", [session("owned", "codex-app-server", "dormant")]),
    "default/c": peer("c", [session("owned", "pty", "live")]),
    "work/d": { ...peer("d", []), peer: { ...peer("d", []).peer, profile: "work" } },
  } as never;
  const agents = localAgents(peers, ["default/a", "default/b", "default/c", "work/d"], "default");

  it("lists the profile's agents with names, handles and readiness", () => {
    expect(agents.map((a) => [a.id, a.name, a.handle, a.description, readinessText(a.readiness)])).toEqual([
      ["default/a", "Athena", "@a", "claude · /w", "Attached · available now"],
      ["default/b", "b", "@b", "claude · /w", "Ready · Zel starts it"],
      ["default/c", "c", "@c", "claude · /w", "Needs setup"],
    ]);
  });

  it("finds the recent agents among the rooms' participants, three at most", () => {
    const parts = { r1: [{ id: "id-b" }, { id: "human" }], r2: [{ id: "id-a" }, { id: "id-b" }] };
    expect(recentAgents(["r1", "r2"], parts, agents).map((a) => a.id)).toEqual(["default/b", "default/a"]);
    expect(recentAgents(["r2"], parts, agents, 1).map((a) => a.id)).toEqual(["default/a"]);
  });

  it.each([
    ["bound", "Athena is on it. Task T-1 created."],
    ["prompted", "Task T-1 created. Athena has several live windows; each was asked to pick the room up."],
    ["waiting", "Task T-1 created. Waiting for Athena: no session is attached yet, the work is queued in the room."],
  ] as const)("delivery %s", (delivery, want) => expect(deliveryText(delivery, "T-1", "Athena")).toBe(want));

  it("words the idle states", () => {
    expect(idleNote([])?.title).toBe("No agents yet");
    expect(idleNote(agents.slice(2))?.title).toBe("Agents need setup");
    expect(idleNote(agents)?.body).toBe("2 of 3 can start right now. Describe the work above, then select Assign work.");
  });
});

describe("home screen", () => {
  beforeEach(() => {
    resetDaemonCache();
    daemonCache.set({ peers: { "default/a": peer("a", [session("attach-inbox", "attach-inbox", "live")], { agent_name: "Athena" }) } as never,
      peerOrder: ["default/a"], peerInventory: "ready" });
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  it("preselects the default agent and assigns once while an assignment runs", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "default/a");
    let finish: (v: unknown) => void = () => {};
    shell.answer("kickoff_work", () => new Promise((r) => (finish = r)));
    await act(async () => {
      render(<HomeScreen />);
    });
    expect(screen.getByRole("button", { name: "Athena · Attached · available now" })).toBeTruthy();
    const box = screen.getByLabelText("Describe the work…");
    fireEvent.change(box, { target: { value: "Fix the flaky test" } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(shell.count("kickoff_work")).toBe(1);
    expect(screen.getByText("Assigning work…")).toBeTruthy();
    await act(async () => finish({ chat_id: "r9", task_uid: "T-7", message_id: "m", delivery: "waiting" }));
    expect(screen.getByText(/Task T-7 created. Waiting for Athena/)).toBeTruthy();
    expect(screen.getByText("All clear")).toBeTruthy();
  });
});
