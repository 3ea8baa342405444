import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import {
  affectedNote,
  appendLog,
  ensureOptsOf,
  isAbsolutePath,
  newDraft,
  validate,
  withControlChannel,
  withTransport,
} from "../shared/agents/agentDraft";
import { checkSandboxSupport } from "../shared/agents/sandboxSupport";
import AgentsScreen, { ActivityTab, agentsView } from "./AgentsScreen";
import { ApiKeyCard, rulesCleared, RuntimeSettingsCard } from "./RuntimeSettings";

describe("agent draft", () => {
  it.each([
    ["/home/ana/repo", true],
    ["C:\\Users\\ana", true],
    ["C:/Users/ana", true],
    ["\\\\server\\share", true],
    ["repo", false],
    ["./repo", false],
    ["C:repo", false],
    ["~/repo", false],
  ])("absolute path %s: %s", (path, want) => expect(isAbsolutePath(path)).toBe(want));

  it.each([
    [
      { name: "", description: "", cwd: "/w" },
      { name: "Agent name is required.", description: "Description is required." },
    ],
    [
      { name: "A", description: "123456789", cwd: "/w" },
      { description: "Description must be at least 10 characters." },
    ],
    [
      { name: "A", description: "1234567890", cwd: "" },
      { cwd: "Working directory is required. Choose the project workspace the runtime will use." },
    ],
    [{ name: "A", description: "1234567890", cwd: "repo" }, { cwd: "Working directory must be an absolute path." }],
    [{ name: "A", description: "1234567890", cwd: "D:\\repo" }, {}],
  ])("validation %#", (over, want) => expect(validate({ ...newDraft(), ...over }, true)).toEqual(want));

  it("lets the transport decide command, provider, allowlist, channel and sandbox", () => {
    const ws = withControlChannel({ ...newDraft(), sandbox: "enabled" }, "websocket");
    expect([ws.controlChannel, ws.sandbox]).toEqual(["websocket", "disabled"]);
    const acp = withTransport(ws, "acp");
    expect([acp.command, acp.provider, acp.allowlist, acp.authMode, acp.controlChannel, acp.sandbox]).toEqual([
      "codex-acp",
      "codex",
      "PATH",
      "inherit",
      "stdio",
      "disabled",
    ]);
    const copilot = withTransport({ ...newDraft(), sandbox: "enabled" }, "copilot-sdk");
    expect([copilot.allowlist, copilot.sandbox]).toEqual(["PATH, COPILOT_HOME, COPILOT_CLI_PATH", "enabled"]);
    expect(withControlChannel(copilot, "websocket").controlChannel).toBe("stdio");
  });

  it("builds the create request from the draft", () => {
    const opts = ensureOptsOf(
      {
        ...newDraft(),
        name: "Release Bot",
        description: "Ships releases",
        cwd: "/w",
        args: "--a  --b",
        allowlist: "PATH, HOME,,",
      },
      "default",
    );
    expect(opts).toMatchObject({
      profile: "default",
      scope: "release-bot",
      agent_name: "Release Bot",
      runtime_transport: "codex-app-server",
      runtime_spawn_args: ["--a", "--b"],
      runtime_env_allowlist: ["PATH", "HOME"],
      runtime_sandbox: null,
      host_session: "codex-1",
    });
  });

  it("keeps the last 2,000 log lines and words the affected rooms", () => {
    const lines = appendLog(
      [],
      Array.from({ length: 2500 }, (_, i) => `line ${i}`),
    );
    expect([lines.length, lines[0]]).toEqual([2000, "line 500"]);
    expect(affectedNote(["Launch"])).toBe("Choose explicitly for 1 affected room: Launch");
    expect(affectedNote(["A", "B"])).toBe("Choose explicitly for 2 affected rooms: A, B");
  });

  it("shares one sandbox check and gives up after 15 seconds", async () => {
    vi.useFakeTimers();
    try {
      const shell = installFakeShell();
      shell.answer("docker_sandbox_support", () => new Promise(() => {}));
      const a = checkSandboxSupport();
      const b = checkSandboxSupport();
      expect(a).toBe(b);
      await vi.advanceTimersByTimeAsync(15_000);
      expect(await a).toMatchObject({
        installed: false,
        usable: false,
        message: "Docker Sandbox support check timed out after 15 seconds",
      });
      expect(shell.count("docker_sandbox_support")).toBe(1);
    } finally {
      vi.useRealTimers();
      setShellInterface(null);
    }
  });
});

const peer = {
  peer: {
    scope: "repo",
    profile: "default",
    cwd: "/w",
    agent_id: "a1",
    agent_name: "Builder",
    handle: "builder",
    host: "codex",
    started_at: 0,
    host_sessions: [],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
};

describe("agents screen", () => {
  beforeEach(() => {
    resetDaemonCache();
    agentsView.set({ view: { kind: "list" } });
    daemonCache.set({ peers: { "default/repo": peer as never }, peerOrder: ["default/repo"], peerInventory: "ready" });
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  it("creates an agent through the guided form once the draft is valid", async () => {
    const shell = installFakeShell();
    shell.answer("docker_sandbox_support", {
      installed: true,
      usable: true,
      executable: "docker",
      version: "1",
      message: "",
    });
    shell.answer("plugin:path|resolve_directory", "/home/ana");
    shell.answer("ensure_peer", peer);
    shell.answer("list_peers", [peer]);
    await act(async () => {
      render(<AgentsScreen />);
    });
    expect(screen.getByText("Builder")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "New local agent" })));
    fireEvent.change(screen.getByLabelText("Agent name"), { target: { value: "Athena" } });
    fireEvent.change(screen.getByLabelText(/^Description/), { target: { value: "too short" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Create Local Agent" })));
    expect(screen.getByText("Description must be at least 10 characters.")).toBeTruthy();
    expect(shell.count("ensure_peer")).toBe(0);
    fireEvent.change(screen.getByLabelText(/^Description/), { target: { value: "Reviews pull requests" } });
    fireEvent.change(screen.getByLabelText("Runtime"), { target: { value: "acp" } });
    expect((screen.getByLabelText("Environment allowlist") as HTMLInputElement).value).toBe("PATH");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Create Local Agent" })));
    const opts = shell.calls.find((c) => c.command === "ensure_peer")?.args?.opts as Record<string, unknown>;
    expect(opts).toMatchObject({
      agent_name: "Athena",
      runtime_spawn_cwd: "/home/ana",
      runtime_transport: "acp",
      runtime_spawn_command: "codex-acp",
    });
    expect(screen.getByRole("heading", { name: "Agents" })).toBeTruthy();
  });

  it("shows the agents' states as unknown while the daemon is out of reach, and live again once it is back", async () => {
    installFakeShell();
    daemonCache.set({ connStatus: { state: "Offline" } });
    await act(async () => {
      render(<AgentsScreen />);
    });
    expect(screen.getByRole("status").textContent).toContain("Daemon offline");
    expect(screen.getByText("unknown")).toBeTruthy();
    expect(screen.queryByText("connected")).toBeNull();
    expect(screen.queryByText("Running")).toBeNull();
    await act(async () =>
      daemonCache.set({ connStatus: { state: "Online", version: "1", wire: 6, codex_disposition_tools: true } }),
    );
    expect(screen.getByText("connected")).toBeTruthy();
    expect(screen.queryByText(/Daemon offline/)).toBeNull();
  });

  it("follows the live log and stops it on leaving", async () => {
    const shell = installFakeShell();
    shell.answer("start_logs", null);
    shell.answer("stop_logs", null);
    let view: ReturnType<typeof render> | null = null;
    await act(async () => {
      view = render(<ActivityTab s={peer as never} />);
    });
    expect(screen.getByText("Waiting for log activity…")).toBeTruthy();
    await act(async () => shell.fire("log-line", "hello from the agent"));
    expect(screen.getByText("hello from the agent")).toBeTruthy();
    await act(async () => view!.unmount());
    expect(shell.count("stop_logs")).toBe(1);
  });
});

describe("runtime settings and key", () => {
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });
  const owned = {
    ...peer,
    peer: {
      ...peer.peer,
      host_sessions: [
        {
          id: "codex-1",
          room: "",
          provider: "codex",
          agent_session_id: "",
          runtime_template_id: "",
          host_pid: 0,
          presence: "dormant",
          binding: "detached",
          last_activity_at: null,
          runtime: { mode: "owned", transport: "codex-app-server" },
        },
      ],
    },
  };

  it("saves settings typed by hand when the model catalog is unavailable, and words cleared rules", async () => {
    const shell = installFakeShell();
    shell.answer("runtime_settings", {
      model: null,
      reasoning_effort: null,
      approval_policy: null,
      sandbox_mode: null,
      web_search: null,
      compact_at_tokens: null,
    });
    shell.reject("runtime_models", { kind: "Invalid", message: "Command runtime_models not found" });
    shell.answer("room_activity", null);
    shell.answer("set_runtime_settings", owned);
    shell.answer("clear_runtime_permission_rules", 1);
    await act(async () => {
      render(<RuntimeSettingsCard s={owned as never} />);
    });
    expect(screen.getByText("Model catalog unavailable (runtime dormant?) — type a model id.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Compact context" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText(/^Model/), { target: { value: "gpt-5" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save settings" })));
    expect(shell.calls.find((c) => c.command === "set_runtime_settings")?.args?.settings).toMatchObject({
      model: "gpt-5",
      web_search: null,
    });
    expect(screen.getByText("Saved — applies on the runtime's next start or wake.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Reset always-decisions" })));
    expect(screen.getByText("Cleared 1 always-decision rule — asks will prompt again.")).toBeTruthy();
    expect(rulesCleared(0)).toBe("No always-decision rules were stored.");
  });

  it("reveals the key only on request and refuses an empty replacement", async () => {
    const shell = installFakeShell();
    shell.reject("reveal_agent_api_key", { kind: "Invalid", message: "nope" });
    await act(async () => {
      render(<ApiKeyCard s={peer as never} />);
    });
    expect(shell.count("reveal_agent_api_key")).toBe(0);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Reveal" })));
    expect(screen.getByText("Could not reveal API key.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save key" })));
    expect(screen.getByText("Enter an API key.")).toBeTruthy();
  });
});
