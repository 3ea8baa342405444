import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { managedSettings } from "../../policy";
import { installFakeShell, type FakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { docSections, searchDoc } from "../documentation/docModel";
import DocumentationScreen from "../documentation/DocumentationScreen";
import SettingsBody from "./SettingsBody";
import { ExperimentsPage } from "./OtherPages";
import { UpdateOrLogs } from "../shared/ui/UpdateOrLogs";
import { navigation, openSettings } from "../shared/stores/navigation";
import { acceptSnapshot, IntegrationNotices } from "./integrations";

const PREFS = {
  persisted: { version: 1, direct_mentions: true, human_requests: false, task_updates: "completed_only" },
  effective: { version: 1, direct_mentions: true, human_requests: true, task_updates: "completed_only" },
  managed: { direct_mentions: false, human_requests: true, task_updates: false },
};

let shell: FakeShell;
beforeEach(() => {
  resetDaemonCache();
  shell = installFakeShell();
  daemonCache.set({ connStatus: { state: "Online", version: "1.0.0", wire: 1, codex_disposition_tools: false } });
  managedSettings.set({ status: null });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("settings dialog", () => {
  it("changes a notification preference by sending the stored preferences with that field changed", async () => {
    shell.answer("notification_preferences", PREFS);
    shell.answer("set_notification_preferences", (a: Record<string, unknown> | undefined) => ({
      ...PREFS,
      persisted: (a as { preferences: unknown }).preferences,
    }));
    render(<SettingsBody initial="notifications" />);
    const select = await screen.findByLabelText("Task updates");
    await waitFor(() => expect((select as HTMLSelectElement).disabled).toBe(false));
    expect((screen.getByLabelText("Human requests") as HTMLInputElement).disabled).toBe(true);
    await act(async () => void fireEvent.change(select, { target: { value: "started_and_completed" } }));
    const sent = shell.calls.find((c) => c.command === "set_notification_preferences")?.args;
    expect(sent).toEqual({ preferences: { ...PREFS.persisted, task_updates: "started_and_completed" } });
  });

  it("reads the notification preferences when Settings opens, on whichever page", async () => {
    shell.answer("notification_preferences", PREFS);
    shell.answer("set_notification_preferences", PREFS);
    for (const c of ["app_version", "cli_version", "cli_resolution", "desktop_update_eligibility"])
      shell.reject(c, `Command ${c} not found`);
    render(<SettingsBody initial="learn" />);
    await waitFor(() => expect(shell.count("notification_preferences")).toBe(1));
    fireEvent.click(screen.getByRole("tab", { name: "Notifications" }));
    const select = await screen.findByLabelText("Task updates");
    await waitFor(() => expect((select as HTMLSelectElement).disabled).toBe(false));
    // Shown from what was read on opening: no second read.
    expect(shell.count("notification_preferences")).toBe(1);
  });

  it("shows the command's failure when notification preferences cannot be read, and the offline note when offline", async () => {
    shell.reject("notification_preferences", "Command notification_preferences not found");
    render(<SettingsBody initial="notifications" />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/^Zel couldn't load notification settings\. /);
    cleanup();
    act(() => daemonCache.set({ connStatus: { state: "Offline" } }));
    render(<SettingsBody initial="notifications" />);
    expect(screen.getByText("Reconnect to Zel to change notification settings.")).toBeTruthy();
  });

  it("shows a setting fixed by policy locked with its source, and hides pages the policy turns off", async () => {
    shell.answer("list_discovered", {
      discoverable: true,
      users: [],
      multicast: "ok",
      share_room_titles: false,
      share_cost: false,
    });
    for (const c of [
      "app_version",
      "cli_version",
      "cli_resolution",
      "desktop_update_eligibility",
      "daemon_autostart_status",
      "analytics_status",
    ])
      shell.reject(c, `Command ${c} not found`);
    managedSettings.set({
      status: {
        fingerprint: "",
        errors: [],
        unknownKeys: [],
        values: {
          "discovery.lan.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
          "screen.settings.runtime.enabled": { effectiveValue: false, source: "linuxMachinePolicy", locked: true },
        },
      },
    });
    render(<SettingsBody initial="general" />);
    const discoverable = screen.getByLabelText("Discoverable") as HTMLInputElement;
    expect(discoverable.checked).toBe(false);
    expect(discoverable.disabled).toBe(true);
    expect(discoverable.closest("label")?.textContent).toContain("Managed · Administrator policy");
    expect(screen.queryByRole("tab", { name: "Runtime" })).toBeNull();
    await waitFor(() => expect(screen.getByText(/Zel couldn't read background mode\./)).toBeTruthy());
  });
});

describe("integrations page", () => {
  it("opens Logs on the desktop's log from the unreadable-answer screen's View logs, and says when no experiment is offered", async () => {
    shell.answer("read_log", { path: "/logs/desktop.log", lines: ["started"], truncated: false });
    shell.answer("log_config", null);
    shell.answer("list_experiments", { revision: 1, experiments: [] });
    render(<UpdateOrLogs />);
    fireEvent.click(screen.getByRole("button", { name: "View logs" }));
    expect(navigation.get()).toMatchObject({ settingsOpen: true, settingsPage: "logs", settingsLog: "desktop" });
    cleanup();
    await act(async () => void render(<SettingsBody initial="logs" />));
    expect(shell.calls.find((c) => c.command === "read_log")?.args).toMatchObject({ source: "desktop" });
    cleanup();
    await act(async () => void render(<ExperimentsPage />));
    expect(await screen.findByText(/None are active: this version of Zel offers none right now./)).toBeTruthy();
    openSettings(false);
  });

  it("lists the providers, with the Claude reload hint and the Codex experimental API's unknown state", async () => {
    const row = (provider: string, extra = {}) => ({
      provider,
      detected: true,
      desired: "enabled",
      observed: { kind: "ready", version: null },
      operation: "idle",
      failure: null,
      reload_required: false,
      managed: false,
      ...extra,
    });
    shell.answer("integration_setup_status", {
      snapshot_revision: 3,
      install_record_revision: 2,
      first_scan: { kind: "completed" },
      cli: {},
      providers: [row("claude", { reload_required: true }), row("copilot"), row("codex")],
      pending_later_provider: null,
      failures: [],
      busy: false,
    });
    render(<SettingsBody initial="integrations" />);
    expect(await screen.findByText("Codex experimental API status is unavailable")).toBeTruthy();
    expect(
      screen.getByText(/in open Claude Code sessions\. Restart Claude Code if Zel still looks outdated\./),
    ).toBeTruthy();
    // Every provider has its row and its retry, Copilot included.
    expect(screen.getByLabelText("GitHub Copilot")).toBeTruthy();
    shell.answer("retry_integration_setup", (a: Record<string, unknown> | undefined) => ({
      snapshot_revision: 4,
      install_record_revision: 2,
      first_scan: { kind: "completed" },
      cli: {},
      providers: [row("copilot")],
      pending_later_provider: null,
      failures: [],
      busy: false,
      asked: a,
    }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry setup for GitHub Copilot" })));
    expect(shell.calls.find((c) => c.command === "retry_integration_setup")?.args).toEqual({
      expectedRevision: 2,
      provider: "copilot",
    });
  });

  it("explains the thread upgrade of existing Codex sessions by what the daemon can do", async () => {
    const codex = {
      provider: "codex",
      detected: true,
      desired: "enabled",
      observed: { kind: "ready", version: null },
      operation: "idle",
      failure: null,
      reload_required: false,
      managed: false,
    };
    shell.answer("integration_setup_status", {
      snapshot_revision: 5,
      install_record_revision: 2,
      first_scan: { kind: "completed" },
      cli: {},
      providers: [codex],
      pending_later_provider: null,
      failures: [],
      busy: false,
    });
    render(<SettingsBody initial="integrations" />);
    expect(
      await screen.findByText(/can't upgrade Codex threads to Zel's reply tools; update zel first\./),
    ).toBeTruthy();
    act(() =>
      daemonCache.set({ connStatus: { state: "Online", version: "1.0.0", wire: 6, codex_disposition_tools: true } }),
    );
    expect(
      screen.getByText(
        "Existing Codex sessions keep their current thread until it is upgraded to Zel's reply tools; this page doesn't upgrade threads.",
      ),
    ).toBeTruthy();
  });

  it("reports the settings area when an integration notice opens Settings", async () => {
    openSettings(false);
    shell.answer("track_analytics_event", null);
    acceptSnapshot({
      snapshot_revision: 9,
      install_record_revision: 2,
      first_scan: { kind: "completed" },
      cli: {},
      providers: [
        {
          provider: "claude",
          detected: true,
          desired: "enabled",
          observed: { kind: "needsUpdate" },
          operation: "idle",
          failure: null,
          reload_required: false,
          managed: false,
        },
      ],
      pending_later_provider: null,
      failures: [],
      busy: false,
    } as never);
    render(<IntegrationNotices />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Open Settings" })));
    expect(navigation.get()).toMatchObject({ settingsOpen: true, settingsPage: "integrations" });
    const tracked = shell.calls.filter((c) => c.command === "track_analytics_event").map((c) => c.args);
    expect(JSON.stringify(tracked)).toContain("settings");
    openSettings(false);
  });
});

describe("integrations without a coding agent", () => {
  const snapshot = (revision: number, providers: unknown[] = []) => ({
    snapshot_revision: revision,
    install_record_revision: 4,
    first_scan: { kind: "complete" },
    cli: {},
    providers,
    pending_later_provider: null,
    failures: [],
    busy: false,
  });
  it("says none was found, links the install guide, and looks again on Re-check", async () => {
    shell.answer("integration_setup_status", snapshot(10));
    shell.answer("retry_integration_setup", snapshot(11));
    shell.reject("open_in_orvo", {
      kind: "Internal",
      message: "internal error: xdg-open failed: a tool it needs is missing",
    });
    render(<SettingsBody initial="integrations" />);
    expect(await screen.findByText("No coding agent found")).toBeTruthy();
    expect(screen.getByText(/Zel works with Claude Code, Codex and GitHub Copilot\./)).toBeTruthy();
    await act(async () => void fireEvent.click(screen.getByText("Re-check")));
    await waitFor(() => expect(shell.count("retry_integration_setup")).toBe(1));
    expect(shell.calls.find((c) => c.command === "retry_integration_setup")?.args).toEqual({
      expectedRevision: 4,
      provider: null,
    });
    // No browser to open the guide: the link is offered for copying, not a failure to look up in the log.
    await act(async () => void fireEvent.click(screen.getByText("How to install coding agents")));
    expect(await screen.findByText(/No browser or other program to open links was found/)).toBeTruthy();
    expect(screen.getByText("Copy link")).toBeTruthy();
    expect(screen.queryByText(/Check Logs and try again/)).toBeNull();
  });

  it("keeps quiet once an agent is detected", async () => {
    shell.answer(
      "integration_setup_status",
      snapshot(20, [
        {
          provider: "codex",
          detected: true,
          desired: "disabled",
          observed: { kind: "missing" },
          operation: "idle",
          failure: null,
          reload_required: false,
          managed: false,
        },
      ]),
    );
    render(<SettingsBody initial="integrations" />);
    expect(await screen.findByText("Not connected")).toBeTruthy();
    expect(screen.queryByText("No coding agent found")).toBeNull();
  });
});

describe("documentation", () => {
  it("splits the guide at its sections and searches headings before text", () => {
    const doc = docSections(
      "# Zel user guide\nintro\n## Rooms\nMessages and **plans**.\n## Plans\nA plan.\n```\n## not a heading\n```\n",
    );
    expect(doc.title).toBe("Zel user guide");
    expect(doc.sections.map((s) => s.title)).toEqual(["Rooms", "Plans"]);
    expect(searchDoc(doc.sections, "p")).toBeNull();
    expect(searchDoc(doc.sections, "plan")?.map((m) => m.title)).toEqual(["Plans", "Rooms"]);
    expect(searchDoc(doc.sections, "zzz")).toEqual([]);
  });

  it("shows the no-match text and the missing-guide text", () => {
    render(<DocumentationScreen />);
    fireEvent.change(screen.getByLabelText("Search documentation"), { target: { value: "qqqq" } });
    expect(screen.getByText("No matches for “qqqq”")).toBeTruthy();
    cleanup();
    render(<DocumentationScreen guide="" />);
    expect(screen.getByText("The user guide is not available in this build.")).toBeTruthy();
  });
});
