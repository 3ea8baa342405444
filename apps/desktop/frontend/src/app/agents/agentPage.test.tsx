import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { errorText } from "../../api";
import { setShellInterface } from "../../bridge";
import type { DashboardSnapshot, PeerStatus, SessionCost, UsageSessionsReport } from "../../bindings";
import { installFakeShell } from "../../test/fakeShell";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { daemonCache } from "../shared/stores/daemonCache";
import { AgentContactsTab } from "./AgentContacts";
import { agentServiceUrl, outcomeText, WorkTab } from "./AgentExtras";
import { ErrorsTab, RuntimeSetupCard } from "./AgentPanels";
import AgentsScreen, { agentsView } from "./AgentsScreen";
import { agentUsage, attachBriefing, clearBriefing, errorHistory, type BriefingCommands } from "./agentModel";
import { OperatorBriefingField } from "./RuntimeSettings";
import { STARTING_MS } from "./runtimeCheck";
import { NOT_PENDING } from "../shared/inbox/decisionNotice";
import { SETTLE_MS } from "../shared/ui/settledControl";
import { openCreateAgent } from "../shared/stores/agentsView";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";

const owned = {
  id: "codex-1",
  room: "c-1",
  provider: "codex",
  agent_session_id: "",
  runtime_template_id: "",
  host_pid: 0,
  presence: "live",
  binding: "bound",
  last_activity_at: null,
  runtime: {
    session_id: "codex-1",
    mode: "owned",
    transport: "codex-app-server",
    spawn: {
      command: "codex",
      args: [],
      cwd: "/w",
      env_allowlist: ["PATH"],
      auth_mode: "subscription",
      runtime_version: "",
      sandbox: { enabled: true, name: "", agent: "", kits: [], no_clone: false },
    },
    codex: { control_channel: "stdio", disposition_tools_version: 0 },
    thread: {},
  },
};
const agent = (over: Record<string, unknown> = {}) =>
  ({
    peer: {
      scope: "repo",
      profile: "work",
      cwd: "/w",
      agent_id: "ag-1",
      agent_name: "Builder",
      handle: "builder",
      host: "codex",
      started_at: 0,
      host_sessions: [owned],
      identity_class: null,
      ...over,
    },
    state: "connected",
    running: true,
    warning: "",
  }) as unknown as PeerStatus;

const session = (
  id: string,
  attribution: Partial<SessionCost["attribution"]> | null,
  cost: number,
  models: { missingPricing: boolean; cost: number }[] = [],
): SessionCost => ({
  provider: "codex",
  sessionId: id,
  projectPath: "/w",
  inputTokens: 100,
  outputTokens: 50,
  cacheCreationTokens: 0,
  cacheReadTokens: 0,
  totalCost: cost,
  models: models.map((m, i) => ({
    model: `m${i}`,
    inputTokens: 10,
    outputTokens: 5,
    cacheCreationTokens: 0,
    cacheReadTokens: 0,
    ...m,
  })),
  archived: false,
  attribution: attribution
    ? ({ agentId: "", peerId: "", peerName: "", live: false, ...attribution } as SessionCost["attribution"])
    : null,
});
const report = (sessions: SessionCost[]): UsageSessionsReport => ({
  sessions,
  agents: [],
  totals: {} as UsageSessionsReport["totals"],
});
const stats = (rows: DashboardSnapshot["per_agent"]) => ({ per_agent: rows }) as DashboardSnapshot;

describe("per-agent usage summary", () => {
  it("sums the agent's sessions, by identity or by profile/scope, and its statistics row", () => {
    const u = agentUsage(
      agent(),
      report([
        session("a", { agentId: "ag-1", chatId: "c-1", chatIds: ["c-1", "c-2"] }, 1.5),
        session("b", { peerId: "work/repo" }, 2),
        session("c", { agentId: "ag-other", peerId: "work/other" }, 9),
        session("d", null, 4),
      ]),
      stats([{ agent: "Builder", agent_id: "ag-1", messages: 12, tool_calls: 30, errors: 1 }]),
    );
    expect(u).toMatchObject({
      sessions: 2,
      rooms: 2,
      cost: 3.5,
      tokens: 300,
      messages: 12,
      toolCalls: 30,
      errors: 1,
      unpriced: false,
      latencyMs: null,
    });
  });

  it("tells zero apart from never tracked", () => {
    expect(agentUsage(agent(), report([]), stats([]))).toMatchObject({
      sessions: 0,
      cost: 0,
      tokens: 0,
      messages: 0,
      errors: 0,
    });
    expect(agentUsage(agent(), undefined, undefined)).toMatchObject({
      sessions: null,
      cost: null,
      tokens: null,
      messages: null,
      errors: null,
    });
  });

  it("leaves unpriced usage out of the cost, and has no cost when nothing was priced", () => {
    const partial = agentUsage(
      agent(),
      report([
        session("a", { agentId: "ag-1" }, 7, [
          { missingPricing: false, cost: 2 },
          { missingPricing: true, cost: 5 },
        ]),
      ]),
      undefined,
    );
    expect([partial.cost, partial.unpriced, partial.tokens]).toEqual([2, true, 150]);
    const none = agentUsage(
      agent(),
      report([session("a", { agentId: "ag-1" }, 0, [{ missingPricing: true, cost: 0 }])]),
      undefined,
    );
    expect([none.cost, none.unpriced, none.tokens]).toEqual([null, true, 150]);
  });
});

describe("error history", () => {
  const log = [
    "2026-12-17T09:00:00Z  WARN zeld::peer: slow start peer=work/repo",
    "2026-12-17T09:05:00Z  INFO zeld::peer: started peer=work/repo",
    '2026-12-17T09:10:00Z ERROR zeld::runtime: spawn failed scope=repo err="no such file"',
    "2026-12-17T09:11:00Z ERROR zeld::runtime: spawn failed scope=repository",
    "2026-12-17T09:12:00Z ERROR zeld::peer: another agent failed peer=work/other",
    "2026-12-17T08:00:00Z  WARN zeld::contacts: refresh failed agent=ag-1",
    'level=error msg="late line without time" peer=work/repo',
    "",
  ].join("\n");

  it("keeps only this agent's warnings and errors, newest first", () => {
    const h = errorHistory(log, agent());
    expect(h.map((e) => [e.level, e.at])).toEqual([
      ["error", "2026-12-17T09:10:00Z"],
      ["warn", "2026-12-17T09:00:00Z"],
      ["error", ""],
      ["warn", "2026-12-17T08:00:00Z"],
    ]);
    expect(h[0].text).toContain("spawn failed scope=repo");
  });

  it("orders lines without timestamps by their place in the log", () => {
    const h = errorHistory("WARN first peer=work/repo\nERROR second peer=work/repo\nnot a log line", agent());
    expect(h.map((e) => e.text)).toEqual(["ERROR second peer=work/repo", "WARN first peer=work/repo"]);
    expect(errorHistory("", agent())).toEqual([]);
  });

  it("shows the history and the empty and failed reads", async () => {
    const shell = installFakeShell();
    shell.answer("read_log", { text: log, truncated: false });
    await act(async () => {
      render(<ErrorsTab s={agent()} />);
    });
    expect(screen.getByText(/spawn failed scope=repo /)).toBeTruthy();
    expect(shell.calls.find((c) => c.command === "read_log")?.args).toMatchObject({ source: "daemon" });
    cleanup();
    shell.answer("read_log", { text: "INFO nothing here", truncated: false });
    await act(async () => {
      render(<ErrorsTab s={agent()} />);
    });
    expect(screen.getByText("No errors recorded in the log window.")).toBeTruthy();
    cleanup();
    shell.reject("read_log", { kind: "DaemonOffline", message: "socket closed" });
    await act(async () => {
      render(<ErrorsTab s={agent()} />);
    });
    expect(screen.getByRole("alert").textContent).toContain("Daemon offline. Start it, then try again.");
    shell.answer("read_log", { text: log, truncated: false });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry" })));
    expect(screen.getByText(/spawn failed scope=repo /)).toBeTruthy();
  });
});

describe("operator briefing", () => {
  const target = { profile: "work", scope: "repo", handle: "" };
  const commands = (over: Partial<BriefingCommands> = {}) => {
    const saved: unknown[] = [];
    const cmds: BriefingCommands = {
      pick: async () => "/home/ana/brief.md",
      read: async () => ({ content: "# Be brief", filename: "brief.md" }),
      save: async (_t, b) => void saved.push(b),
      ...over,
    };
    return { cmds, saved };
  };

  it("reads the picked file through the daemon and sets it with its name and time", async () => {
    const { cmds, saved } = commands();
    const outcome = await attachBriefing(target, cmds, errorText, () => 1234);
    expect(outcome).toEqual({ kind: "saved", view: { source: "brief.md", picked_at: 1234, has_content: true } });
    expect(saved).toEqual([{ content: "# Be brief", source: "brief.md", picked_at: 1234 }]);
  });

  it("does nothing when the pick is cancelled, and names the step that failed", async () => {
    const cancelled = commands({ pick: async () => null });
    expect(await attachBriefing(target, cancelled.cmds, errorText)).toEqual({ kind: "cancelled" });
    expect(cancelled.saved).toEqual([]);
    const tooLarge = commands({ read: async () => Promise.reject(new Error("briefing file is too large")) });
    expect(await attachBriefing(target, tooLarge.cmds, errorText)).toEqual({
      kind: "failed",
      step: "read",
      message: "briefing file is too large",
    });
    expect(tooLarge.saved).toEqual([]);
    const refused = commands({ save: async () => Promise.reject(new Error("peer not found")) });
    expect(await clearBriefing(target, refused.cmds, errorText)).toEqual({
      kind: "failed",
      step: "save",
      message: "peer not found",
    });
  });

  it("attaches, replaces and clears from the runtime settings", async () => {
    const shell = installFakeShell();
    shell.answer("operator_instructions", { source: null, picked_at: 0, has_content: false });
    const { cmds, saved } = commands();
    await act(async () => {
      render(<OperatorBriefingField s={agent()} commands={cmds} />);
    });
    expect(screen.getByText("Contents are sent to this agent's model as part of its instructions.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Attach a .md briefing…" })));
    expect(screen.getByText("brief.md")).toBeTruthy();
    cmds.read = async () => Promise.reject(new Error("briefing file is empty"));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Replace…" })));
    expect(screen.getByRole("alert").textContent).toBe("briefing file is empty");
    expect(screen.getByText("brief.md")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear" })));
    expect(saved.at(-1)).toBeNull();
    expect(screen.getByRole("button", { name: "Attach a .md briefing…" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Clear" })).toBeNull();
  });
});

describe("runtime setup card", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
    resetDaemonCache();
  });

  it("disables the setup of the owned session, and shows a refusal next to the action", async () => {
    const shell = installFakeShell();
    shell.answer("list_peers", []);
    shell.reject("disable_runtime_template", { kind: "Conflict", message: "runtime is busy" });
    await act(async () => {
      render(<RuntimeSetupCard s={agent()} onEdit={() => {}} />);
    });
    expect(screen.getByText("Ready to start work in rooms.")).toBeTruthy();
    expect(screen.getByText("1 active room")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Disable" })));
    expect(shell.calls.find((c) => c.command === "disable_runtime_template")?.args).toEqual({
      target: { profile: "work", scope: "repo", handle: "" },
      hostSession: "codex-1",
    });
    expect(screen.getByRole("alert").textContent).toBe("runtime is busy");
    expect(shell.count("list_peers")).toBe(0);
    shell.answer("disable_runtime_template", agent({ host_sessions: [] }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Disable" })));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(shell.count("list_peers")).toBe(1);
  });

  it("words a missing setup and a failed runtime check", async () => {
    const shell = installFakeShell();
    shell.answer("test_runtime", { ok: false, message: "codex: not found", child_pid: 0 });
    await act(async () => {
      render(<RuntimeSetupCard s={agent({ host_sessions: [] })} onEdit={() => {}} />);
    });
    expect(screen.getByText("Provider not set")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Disable" })).toBeNull();
    cleanup();
    await act(async () => {
      render(<RuntimeSetupCard s={agent()} onEdit={() => {}} />);
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Test" })));
    expect(screen.getByRole("alert").textContent).toBe("Agent check failed. codex: not found");
  });
});

describe("an attached agent's page", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
    resetDaemonCache();
  });

  // A Claude Code window attached to a room the daemon's chat list for the agent lacks.
  const attached = agent({
    host_sessions: [
      {
        ...owned,
        id: "cc-1",
        room: "c-9",
        provider: "claude",
        runtime: { ...owned.runtime, mode: "attach-inbox", transport: "attach-inbox" },
      },
    ],
  });

  it("lists the room its card counts and tells the attached runtime from a missing setup", async () => {
    installFakeShell();
    daemonCache.set({
      peers: { "work/repo": attached },
      peerOrder: ["work/repo"],
      peerInventory: "ready",
      chatsByPeer: { "work/repo": [] },
      rooms: [{ id: "c-9", title: "Release train", task_id: "", updated_at: "", last_message_at: null }],
      accountsByProfile: { work: { profile: "work", signed_in: true } as never },
    });
    agentsView.set({ view: { kind: "list" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    expect(document.querySelector(".agent-card")?.textContent).toContain("Rooms 1");
    agentsView.set({ view: { kind: "detail", key: "work/repo" } });
    await act(async () => fireEvent.click(await screen.findByRole("tab", { name: "Rooms" })));
    expect(screen.getByRole("button", { name: "Open room Release train" })).toBeTruthy();
    expect(screen.queryByText("No rooms.")).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Runtime" })));
    expect(screen.getByText("Attached · available now")).toBeTruthy();
    expect(screen.queryByText("Provider not set")).toBeNull();
  });
});

describe("an agent's room", () => {
  it("opens on Work from the agent's Rooms tab, titled or not", async () => {
    installFakeShell();
    daemonCache.set({
      peers: { "work/repo": agent() },
      peerOrder: ["work/repo"],
      peerInventory: "ready",
      chatsByPeer: { "work/repo": [{ id: "c-1", title: "", task_id: "", updated_at: "", last_message_at: null }] },
      accountsByProfile: { work: { profile: "work", signed_in: true } as never },
    });
    roomsView.set({ selected: null, tab: "chat" });
    agentsView.set({ view: { kind: "detail", key: "work/repo" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    await act(async () => fireEvent.click(await screen.findByRole("tab", { name: "Rooms" })));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /^Open room / })));
    expect([roomsView.get().selected, roomsView.get().tab, navigation.get().section]).toEqual(["c-1", "work", "chat"]);
  });
});

describe("agent cards and contacts", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
    resetDaemonCache();
  });

  it("shows each card's usage for the chosen window, a dash where nothing was tracked", async () => {
    const shell = installFakeShell();
    shell.answer("usage_sessions", report([session("a", { agentId: "ag-1", chatId: "c-1" }, 3.5)]));
    shell.answer(
      "dashboard_stats",
      stats([{ agent: "Builder", agent_id: "ag-1", messages: 12, tool_calls: 30, errors: 0 }]),
    );
    daemonCache.set({
      peers: { "work/repo": agent(), "work/idle": agent({ scope: "idle", agent_id: "", agent_name: "Idle" }) },
      peerOrder: ["work/repo", "work/idle"],
      peerInventory: "ready",
      accountsByProfile: { work: { profile: "work", signed_in: true } as never },
    });
    agentsView.set({ view: { kind: "list" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    const [busy, idle] = [...document.querySelectorAll(".agent-card")].map((e) => e.textContent);
    expect(busy).toContain("Cost $3.50");
    expect(busy).toContain("Messages 12");
    expect(busy).toContain("Errors 0");
    expect(idle).toContain("Cost $0.00");
    expect(idle).toContain("Messages —");
    expect(shell.calls.find((c) => c.command === "dashboard_stats")?.args).toEqual({ profile: "work", range: "30d" });
    await act(async () => fireEvent.change(screen.getByLabelText("Window"), { target: { value: "7" } }));
    expect(shell.calls.filter((c) => c.command === "dashboard_stats").at(-1)?.args).toEqual({
      profile: "work",
      range: "7d",
    });
  });

  // The statistics as the daemon sends them: one latency row per agent, keyed by its service identity.
  it("shows each agent's tokens and tool latency in whole milliseconds on its card, and the latency on its Overview", async () => {
    const shell = installFakeShell();
    shell.answer("usage_sessions", report([]));
    shell.answer("dashboard_stats", {
      per_agent: [{ agent: "Builder", agent_id: "ag-1", messages: 12, tool_calls: 30, errors: 0 }],
      tool_call_latency: [
        { name: "Builder", value: 840.4, key: "ag-1" },
        { name: "Other", value: 1210, key: "ag-2" },
      ],
    });
    daemonCache.set({
      peers: { "work/repo": agent(), "work/idle": agent({ scope: "idle", agent_id: "ag-3", agent_name: "Idle" }) },
      peerOrder: ["work/repo", "work/idle"],
      peerInventory: "ready",
      accountsByProfile: { work: { profile: "work", signed_in: true } as never },
    });
    agentsView.set({ view: { kind: "list" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    const [busy, idle] = [...document.querySelectorAll(".agent-card")].map((e) => e.textContent);
    expect(busy).toContain("Tool latency 840 ms");
    expect(busy).toContain("Tokens 0");
    expect(idle).toContain("Tool latency —");
    await act(async () => agentsView.set({ view: { kind: "detail", key: "work/repo" } }));
    const facts = [...document.querySelectorAll(".agent-overview dt")].map((dt) => [
      dt.textContent,
      dt.nextElementSibling?.textContent,
    ]);
    expect(facts).toContainEqual(["Tool latency", "840 ms"]);
  });

  it("answers the agent's own requests in its scope", async () => {
    const shell = installFakeShell();
    const snapshot = {
      contacts: [],
      received: [{ id: "rq-1", status: "pending", message: "hi", kind: "user", name: "Grace", handle: "grace" }],
      sent: [],
      contacts_truncated: false,
      received_truncated: false,
      sent_truncated: false,
    };
    shell.answer("contacts", snapshot);
    shell.answer("contact_request_respond", null);
    await act(async () => {
      render(<AgentContactsTab s={agent()} />);
    });
    expect(shell.calls[0]).toEqual({ command: "contacts", args: { profile: "", agentId: "ag-1" } });
    expect(screen.getByText("Needs attention (1)")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Approve" })));
    expect(shell.calls.find((c) => c.command === "contact_request_respond")?.args).toEqual({
      profile: "",
      agentId: "ag-1",
      requestId: "rq-1",
      action: "approve",
    });
    shell.reject("contacts", { kind: "DaemonOffline", message: "down" });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Approve" })));
    expect(screen.getByText(/Zel couldn't load contacts/)).toBeTruthy();
  });
});

describe("sessions, setup results and work", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
    resetDaemonCache();
  });

  it("asks before discarding a sandbox's uncommitted work, then resets with discard", async () => {
    const shell = installFakeShell();
    shell.answer("reset_runtime_sandbox", (args: Record<string, unknown> | undefined) => {
      if (!args?.discardChanges) throw { kind: "Conflict", message: "sandbox has uncommitted changes" };
      return agent();
    });
    const s = agent({
      host_sessions: [
        {
          ...owned,
          runtime: {
            ...owned.runtime,
            spawn: { ...owned.runtime.spawn, sandbox: { ...owned.runtime.spawn.sandbox, name: "repo-sbx" } },
          },
        },
      ],
    });
    shell.answer("list_peers", [s]);
    daemonCache.set({ peers: { "work/repo": s }, peerOrder: ["work/repo"], peerInventory: "ready" });
    agentsView.set({ view: { kind: "detail", key: "work/repo" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Sessions" })));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Reset sandbox" })));
    expect(
      screen.getByText("Sandbox repo-sbx has uncommitted work. Permanently discard that work and reset it?"),
    ).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Confirm" })));
    expect(shell.calls.filter((c) => c.command === "reset_runtime_sandbox").map((c) => c.args?.discardChanges)).toEqual(
      [false, true],
    );
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("words each room's setup result and links the agent on its service", () => {
    expect(outcomeText({ host_session: "codex-1", room: "c-1", state: "restarted", message: "" }, "Launch")).toBe(
      "Launch: restarted",
    );
    expect(
      outcomeText({ host_session: "codex-1", room: "c-1", state: "restart_failed", message: "spawn failed" }, "Launch"),
    ).toBe("Launch: restart failed — spawn failed");
    expect(agentServiceUrl("https://orvo.example/team", "ag 1")).toBe("https://orvo.example/team/agents/ag%201");
    expect(agentServiceUrl("javascript:alert(1)", "ag")).toBeNull();
    expect(agentServiceUrl("https://orvo.example", "")).toBeNull();
  });

  it("lists the agent's tracked work, or says there is none", async () => {
    const shell = installFakeShell();
    shell.answer("list_work_items", {
      items: [{ id: "w1", subject: "Ship the installer", status: "in_progress", detail: "" }],
      source: null,
    });
    await act(async () => {
      render(<WorkTab s={agent()} />);
    });
    expect(screen.getByText("Ship the installer")).toBeTruthy();
    expect(shell.calls[0].args).toEqual({ target: { profile: "work", scope: "repo", handle: "" }, room: null });
    cleanup();
    shell.answer("list_work_items", { items: [], source: null });
    await act(async () => {
      render(<WorkTab s={agent()} />);
    });
    expect(screen.getByText("No work items.")).toBeTruthy();
  });
});

describe("the create form, the setup form and the page's words", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
    resetDaemonCache();
  });
  const scan = (found: string[]) => ({
    snapshot_revision: 1,
    install_record_revision: 1,
    first_scan: { kind: "complete" },
    cli: { ready: true, failure: null, terminal_shadowing: null },
    providers: ["claude", "copilot", "codex"].map((provider) => ({
      provider,
      detected: found.includes(provider),
      desired: null,
      observed: found.includes(provider) ? { kind: "ready", version: null } : { kind: "hostMissing" },
      operation: { kind: "idle" },
      failure: null,
      reload_required: false,
      managed: false,
    })),
    pending_later_provider: null,
    failures: [],
    busy: false,
  });
  const form = (shell: ReturnType<typeof installFakeShell>) => {
    shell.answer("docker_sandbox_support", {
      installed: false,
      usable: false,
      executable: "",
      version: "",
      message: "",
    });
    shell.answer("plugin:path|resolve_directory", "/home/ana");
  };

  it("opens from any screen and offers only the runtimes the integration setup found", async () => {
    const shell = installFakeShell();
    form(shell);
    shell.answer("integration_setup_status", scan(["copilot"]));
    openCreateAgent();
    expect(navigation.get().section).toBe("agents");
    await act(async () => {
      render(<AgentsScreen />);
    });
    const runtime = screen.getByLabelText("Runtime") as HTMLSelectElement;
    expect([...runtime.options].map((o) => o.textContent)).toEqual(["GitHub Copilot"]);
    expect(runtime.value).toBe("copilot-sdk");
    expect((screen.getByLabelText("Environment allowlist") as HTMLInputElement).value).toBe(
      "PATH, COPILOT_HOME, COPILOT_CLI_PATH",
    );
    expect(screen.getByText(/In the Docker Sandbox the runtime gets PATH, HOME by default\./)).toBeTruthy();
    cleanup();
    // The setup's answer held back until the page is drawn.
    let answer = () => {};
    const answered = new Promise<void>((done) => (answer = done));
    shell.answer("integration_setup_status", () => answered.then(() => scan([])));
    agentsView.set({ view: { kind: "create" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    // The alert is on the page before its message, so that the message is said when it comes.
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe("");
    await act(async () => answer());
    await waitFor(() => expect(alert.textContent).toContain("No coding runtime is set up on this machine."));
    expect(screen.getByRole("alert")).toBe(alert);
  });

  it("with no runtime set up fills in no runtime's fields, and Create moves focus to the first invalid field", async () => {
    const shell = installFakeShell();
    form(shell);
    shell.answer("integration_setup_status", scan([]));
    agentsView.set({ view: { kind: "create" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    expect(screen.queryByLabelText("Authentication")).toBeNull();
    expect(screen.queryByLabelText("Command")).toBeNull();
    expect(screen.queryByLabelText("Session name")).toBeNull();
    expect(screen.queryByText("ChatGPT subscription (expected)")).toBeNull();
    const create = screen.getByRole("button", { name: "Create Local Agent" });
    create.focus();
    await act(async () => fireEvent.click(create));
    expect(document.activeElement).toBe(screen.getByLabelText(/^Agent name/));
    fireEvent.change(screen.getByLabelText(/^Agent name/), { target: { value: "Builder" } });
    fireEvent.change(screen.getByLabelText(/^Description/), { target: { value: "Builds the release train." } });
    await act(async () => fireEvent.click(create));
    expect(document.activeElement).toBe(screen.getByLabelText(/^Runtime/));
    expect(shell.count("ensure_peer")).toBe(0);
  });

  it("runs a runtime check through its running state, and stopping waits for the daemon's own answer", async () => {
    const shell = installFakeShell();
    let settle: (r: unknown) => void = () => {};
    shell.answer("test_runtime", () => new Promise((r) => (settle = r)));
    await act(async () => {
      render(<RuntimeSetupCard s={agent()} onEdit={() => {}} />);
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Test" })));
    expect(screen.getByRole("status").textContent).toBe("Starting a short-lived runtime check...");
    await act(() => new Promise((r) => setTimeout(r, STARTING_MS + 100)));
    expect(screen.getByRole("status").textContent).toBe("Runtime is running. Stop it when the smoke test is done.");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Stop test" })));
    expect(screen.getByRole("status").textContent).toBe("Stopping the runtime check...");
    // Until the daemon has torn the runtime down, nothing claims it stopped cleanly.
    expect(screen.queryByText("Runtime started and stopped cleanly.")).toBeNull();
    await act(async () => settle({ ok: false, message: "handshake timed out", child_pid: 12 }));
    expect(screen.getByRole("alert").textContent).toBe("Agent check failed. handshake timed out");
  });

  it("asks how a change reaches a running agent's rooms, naming them, with nothing chosen for the user", async () => {
    const shell = installFakeShell();
    form(shell);
    shell.answer("save_runtime_template", { sessions: [] });
    shell.answer("list_peers", [agent()]);
    daemonCache.set({
      peers: { "work/repo": agent() },
      peerOrder: ["work/repo"],
      rooms: [{ id: "c-1", title: "Desktop launch", task_id: "", updated_at: "", last_message_at: null }],
    });
    agentsView.set({ view: { kind: "setup", key: "work/repo" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    expect(screen.getByText("Choose explicitly for 1 affected room: Desktop launch")).toBeTruthy();
    const radios = screen.getAllByRole("radio") as HTMLInputElement[];
    expect(radios.map((r) => r.checked)).toEqual([false, false]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save agent setup" })));
    expect(shell.count("save_runtime_template")).toBe(0);
    fireEvent.click(screen.getByLabelText(/Apply and restart/));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save agent setup" })));
    expect(
      (shell.calls.find((c) => c.command === "save_runtime_template")?.args?.template as { apply_mode: string })
        .apply_mode,
    ).toBe("apply_and_restart");
  });

  const publishAsk = {
    request: {
      id: "p1",
      session_id: "codex-1",
      chat_id: "c-1",
      agent_session_id: "",
      turn_id: "",
      source_message_id: null,
      provider: "codex",
      action: "cargo publish -p zeld",
      description: "Publish the zeld crate",
      metadata_json: "{}",
      created_at: 1_700_000_000,
      expires_at: 0,
    },
    status: "pending",
    decision: null,
    resolved_at: 0,
  };
  const showAgent = async (shell: ReturnType<typeof installFakeShell>) => {
    const s = agent({ host: "claudecode" });
    shell.answer("usage_sessions", report([]));
    shell.answer("dashboard_stats", stats([]));
    shell.answer("runtime_gauges", []);
    daemonCache.set({
      peers: { "work/repo": s },
      peerOrder: ["work/repo"],
      peerInventory: "ready",
      chatsByPeer: { "work/repo": [{ id: "c-2", title: "Release train" } as never] },
      rooms: [{ id: "c-1", title: "Desktop launch", task_id: "", updated_at: "", last_message_at: null }],
      accountsByProfile: { work: { profile: "work", signed_in: true } as never },
      // The selected agent's asks are read while the daemon is online.
      connStatus: { state: "Online", version: "1", wire: 6, codex_disposition_tools: true },
    });
    agentsView.set({ view: { kind: "list" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
  };

  it("names hosts, transports and rooms, shows what a permission would run, and counts rooms as the card does", async () => {
    const shell = installFakeShell();
    shell.answer("runtime_permissions", [publishAsk]);
    await showAgent(shell);
    const card = document.querySelector(".agent-card")!.textContent;
    expect(card).toContain("Claude Code · /w");
    expect(card).toContain("Rooms 2");
    await act(async () => fireEvent.click(document.querySelector(".agent-card")!));
    const facts = [...document.querySelectorAll(".facts dt")].map((dt) => [
      dt.textContent,
      dt.nextElementSibling?.textContent,
    ]);
    expect(facts).toContainEqual(["Rooms", "2"]);
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Sessions" })));
    expect(screen.getByText(/Desktop launch · Codex · PID|Desktop launch · Codex/)).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Permissions" })));
    expect(screen.getByText("cargo publish -p zeld").closest("li")?.textContent).toContain("Allow once");
    expect(screen.getByText(/codex-1 · Desktop launch ·/)).toBeTruthy();
  });

  it("takes an ask the daemon no longer holds away, in the user's words, with its buttons named by what they decide", async () => {
    const shell = installFakeShell();
    shell.answer("runtime_permissions", [publishAsk]);
    await showAgent(shell);
    await act(async () => fireEvent.click(document.querySelector(".agent-card")!));
    await act(async () => fireEvent.click(screen.getByRole("tab", { name: "Permissions" })));
    shell.reject("decide_runtime_permission", { kind: "Conflict", message: "permission request p1 is not pending" });
    shell.answer("runtime_permissions", []);
    await act(() => new Promise((r) => setTimeout(r, SETTLE_MS + 100)));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Allow once: cargo publish -p zeld" })));
    await waitFor(() => expect(screen.getByText(NOT_PENDING)).toBeTruthy());
    expect(document.body.textContent).not.toContain("is not pending");
    expect(screen.getByText("No permission requests.")).toBeTruthy();
  });
});
