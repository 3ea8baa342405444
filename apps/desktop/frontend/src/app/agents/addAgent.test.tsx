import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { addAgentOpts, addAgentProblem, codexTemplate, newAddAgentInput, probeText } from "./agentKinds";
import AgentsScreen, { agentsView } from "./AgentsScreen";

const codexTemplateOf = (cwd: string) => ({
  host_session: "default",
  provider: "codex",
  transport: "codex-app-server",
  spawn_command: "codex",
  spawn_args: [],
  spawn_cwd: cwd,
  env_allowlist: ["PATH"],
  auth_mode: "subscription",
  runtime_version: "",
  sandbox: null,
  codex: { control_channel: "stdio", disposition_tools_version: 0 },
  apply_mode: "new_sessions_only",
});

describe("add agent requests", () => {
  it.each([
    ["", false],
    ["repo", false],
    ["~/repo", false],
    [" /w ", true],
    ["C:\\w", true],
  ])("working directory %j accepted: %s", (cwd, ok) =>
    expect(addAgentProblem({ ...newAddAgentInput(), kind: "cli", cwd })).toBe(
      ok ? null : "Working directory must be absolute.",
    ),
  );

  it("sends a Codex runtime with its thread settings and leaves the scope to the daemon", () => {
    expect(codexTemplate("/w")).toEqual(codexTemplateOf("/w"));
    const opts = addAgentOpts(
      { kind: "codex", cwd: " /w ", model: " gpt-5 ", approval: "on-failure", environment: "" },
      "work",
    );
    expect(opts).toEqual({
      profile: "work",
      scope: "",
      cwd: "/w",
      agent_name: "",
      agent_description: "",
      host: "codex",
      team_name: "",
      teammate_name: "",
      host_pid: 0,
      agent_session_provider: "codex",
      agent_session_id: "",
      agent_session_path: "",
      auto_session: false,
      room: "",
      host_session: "default",
      runtime_mode: "owned",
      runtime_transport: "codex-app-server",
      runtime_spawn_command: "codex",
      runtime_spawn_args: [],
      runtime_spawn_cwd: "/w",
      runtime_env_allowlist: ["PATH"],
      runtime_auth_mode: "subscription",
      runtime_version: "",
      runtime_thread: {
        model: "gpt-5",
        reasoning_effort: null,
        approval_policy: "on-failure",
        sandbox_mode: null,
        web_search: null,
        compact_at_tokens: null,
      },
      runtime_sandbox: null,
      runtime_codex: { control_channel: "stdio", disposition_tools_version: 0 },
      runtime_template_id: "",
    });
    expect(addAgentOpts({ ...newAddAgentInput("/w"), approval: "" }, "work").runtime_thread.approval_policy).toBeNull();
  });

  it("brings up Claude Code as its runtime and a command-line session with none", () => {
    expect(addAgentOpts({ ...newAddAgentInput("/w"), kind: "claude", model: "ignored" }, "work")).toMatchObject({
      cwd: "/w",
      host: "claude",
      agent_session_provider: "claude",
      host_session: "default",
      runtime_mode: "owned",
      runtime_transport: "pty",
      runtime_spawn_command: "claude",
      runtime_spawn_cwd: "/w",
      runtime_codex: null,
      runtime_thread: { model: null },
    });
    expect(addAgentOpts({ ...newAddAgentInput("/w"), kind: "cli" }, "work")).toMatchObject({
      cwd: "/w",
      host: "",
      host_session: "",
      runtime_mode: "",
      runtime_transport: "",
      runtime_spawn_command: "",
      runtime_spawn_cwd: "",
      runtime_env_allowlist: [],
      runtime_codex: null,
      runtime_sandbox: null,
    });
  });

  it("words a runtime check", () => {
    expect(probeText({ ok: true, message: "codex 1.2 started", child_pid: 7 })).toBe("✓ codex 1.2 started");
    expect(probeText({ ok: false, message: "codex not found", child_pid: 0 })).toBe("✗ codex not found");
  });
});

describe("compact manager", () => {
  beforeEach(() => {
    resetDaemonCache();
    agentsView.set({ view: { kind: "list" } });
    daemonCache.set({ peers: {}, peerOrder: [], peerInventory: "ready" });
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  async function openManager() {
    const shell = installFakeShell();
    shell.answer("plugin:path|resolve_directory", "/home/ana");
    shell.answer("list_peers", []);
    await act(async () => {
      render(<AgentsScreen />);
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Manage" })));
    return { shell, dialog: within(screen.getByRole("dialog", { name: "Agents" })) };
  }

  it("refuses a relative working directory, tests the Codex setup and adds it", async () => {
    const { shell, dialog } = await openManager();
    expect(dialog.getByText("No peers yet.")).toBeTruthy();
    expect((dialog.getByLabelText("Working directory") as HTMLInputElement).value).toBe("/home/ana");
    fireEvent.change(dialog.getByLabelText("Working directory"), { target: { value: "repo" } });
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Test setup" })));
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Add agent" })));
    expect(dialog.getByText("Working directory must be absolute.")).toBeTruthy();
    expect([shell.count("test_runtime"), shell.count("ensure_peer")]).toEqual([0, 0]);

    fireEvent.change(dialog.getByLabelText("Working directory"), { target: { value: "/w" } });
    fireEvent.change(dialog.getByLabelText("Model (optional)"), { target: { value: "gpt-5" } });
    fireEvent.change(dialog.getByLabelText("Approval behavior"), { target: { value: "untrusted" } });
    expect(dialog.getByRole("option", { name: "Treat actions as untrusted" })).toBeTruthy();
    expect((dialog.getByLabelText("Execution environment") as HTMLSelectElement).selectedOptions[0].text).toBe(
      "Environment default",
    );
    shell.answer("test_runtime", { ok: true, message: "Runtime started and stopped cleanly.", child_pid: 9 });
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Test setup" })));
    expect(shell.calls.find((c) => c.command === "test_runtime")?.args).toEqual({ template: codexTemplateOf("/w") });
    expect(dialog.getByText("✓ Runtime started and stopped cleanly.")).toBeTruthy();
    shell.reject("test_runtime", {
      kind: "Invalid",
      message: "runtime working directory is not an existing directory: /w",
    });
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Test setup" })));
    expect(dialog.getByText("✗ runtime working directory is not an existing directory: /w")).toBeTruthy();

    let settle: (v: unknown) => void = () => {};
    shell.answer("ensure_peer", () => new Promise((resolve) => (settle = resolve)));
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Add agent" })));
    expect((dialog.getByRole("button", { name: "Adding…" }) as HTMLButtonElement).disabled).toBe(true);
    const opts = shell.calls.find((c) => c.command === "ensure_peer")?.args?.opts;
    expect(opts).toMatchObject({
      cwd: "/w",
      host_session: "default",
      runtime_transport: "codex-app-server",
      runtime_thread: { model: "gpt-5", approval_policy: "untrusted", sandbox_mode: null },
    });
    await act(async () =>
      settle({
        peer: { scope: "w", profile: "default", host_sessions: [] },
        state: "connected",
        running: true,
        warning: "",
      }),
    );
    expect(dialog.getByRole("button", { name: "Add agent" })).toBeTruthy();
    expect(shell.count("list_peers")).toBeGreaterThan(0);
  });

  it("shows a failed add next to the button and keeps the form", async () => {
    const { shell, dialog } = await openManager();
    fireEvent.click(dialog.getByLabelText("Command-line session"));
    expect(dialog.queryByRole("button", { name: "Test setup" })).toBeNull();
    shell.reject("ensure_peer", { kind: "DaemonOffline", message: "The daemon is not running." });
    await act(async () => fireEvent.click(dialog.getByRole("button", { name: "Add agent" })));
    expect(dialog.getByRole("alert").textContent).toContain("Daemon offline. Start it, then try again.");
    expect(shell.calls.find((c) => c.command === "ensure_peer")?.args?.opts).toMatchObject({
      cwd: "/home/ana",
      runtime_mode: "",
    });
    expect((dialog.getByLabelText("Working directory") as HTMLInputElement).value).toBe("/home/ana");
    fireEvent.keyDown(dialog.getByLabelText("Working directory"), { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
