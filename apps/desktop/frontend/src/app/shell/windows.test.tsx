import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { resetDaemonCache } from "../shared/stores/daemonCache";
import { MainWindow } from "./MainWindow";
import { RoomWindow } from "./RoomWindow";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";
import { contactsCache } from "../shared/stores/contactsCache";
import "../settings/SettingsBody"; // loaded ahead, so the dialog's lazy pages come at once
import { SignInGate } from "../signin/SignInGate";
import { sandboxSupport } from "../shared/agents/sandboxSupport";

const empty = { rooms: [], recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 } };
const peer = {
  peer: {
    scope: "repo",
    profile: "default",
    cwd: "",
    agent_id: "ag-b",
    agent_name: "Builder",
    handle: "",
    host: "",
    started_at: 0,
    host_sessions: [],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
};

function daemon(accounts: unknown[]) {
  const shell = installFakeShell();
  shell.answer("accounts", accounts);
  shell.answer("whoami", { id: "u1" });
  shell.answer("deployment_status", {});
  shell.answer("list_peers", [peer]);
  shell.answer("account_room_snapshot", empty);
  shell.answer("refresh_account_rooms", {
    ...empty,
    rooms: [{ id: "r1", title: "Launch plan", task_id: "", updated_at: "", last_message_at: null }],
  });
  shell.answer("room_org", { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} });
  shell.answer("daemon_health", { kind: "healthy" });
  shell.answer("connection_status", { state: "Online", version: "1", wire: 1, codex_disposition_tools: false });
  shell.answer("chats", []);
  shell.answer("room_participants", [{ id: "ag-b", kind: "agent", name: "Builder", handle: "builder" }]);
  shell.answer("list_work_items", { items: [], source: null });
  shell.answer("get_room_board", { chat_id: "r1", tasks: [], next_seq: 0 });
  shell.answer("default_agent", "");
  shell.answer("track_analytics_event", null);
  return shell;
}

async function renderWindow() {
  await act(async () => {
    render(
      <SignInGate>
        <MainWindow />
      </SignInGate>,
    );
  });
  await act(() => new Promise((r) => setTimeout(r, 50)));
}

beforeEach(() => resetDaemonCache());
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("windows", () => {
  it("show the sign-in screen when no account is signed in", async () => {
    daemon([]);
    await renderWindow();
    expect(screen.getByRole("heading", { name: "Sign in" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Connect to Orvo" })).toBeTruthy();
  });

  it("show the main window with peers and rooms for a signed-in account", async () => {
    daemon([{ profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" }]);
    await renderWindow();
    expect(screen.getByRole("heading", { name: "Home" })).toBeTruthy();
    expect(screen.getByText("Launch plan")).toBeTruthy();
    expect(screen.getByRole("navigation", { name: "Sections" })).toBeTruthy();
    // Every agent can take work: the one agent of the profile counts as ready or not.
    expect(screen.getByText(/of 1 can start right now|Complete agent setup/)).toBeTruthy();
  });

  it("name the collapsed sidebar's sections by their labels, badges describing them, and say a badge's change once", async () => {
    daemon([{ profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" }]);
    navigation.set({ collapsed: true });
    await renderWindow();
    await act(async () => contactsCache.set({ contactsPending: 1 }));
    expect(screen.getByRole("button", { name: "Contacts", description: "1 pending" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Inbox" })).toBeTruthy();
    const said = screen.getAllByRole("status").filter((e) => e.textContent === "Contacts: 1 pending");
    expect(said).toHaveLength(1);
    // The skip link is the first thing Tab reaches, and takes the focus to the screen's heading.
    const first = document.querySelector<HTMLElement>("button, a[href], input, [tabindex='0']");
    expect(first?.textContent).toBe("Skip to content");
    fireEvent.click(first!);
    expect(document.activeElement).toBe(screen.getByRole("heading", { level: 1, name: "Home" }));
    navigation.set({ collapsed: false });
  });

  it("read the Docker Sandbox support once when the main window mounts", async () => {
    const shell = daemon([
      { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" },
    ]);
    shell.answer("docker_sandbox_support", {
      installed: true,
      usable: true,
      executable: "docker",
      version: "1",
      message: "",
    });
    await renderWindow();
    expect(shell.count("docker_sandbox_support")).toBe(1);
    expect(sandboxSupport.get().support).toMatchObject({ usable: true });
  });

  it("say in the Settings item's tooltip which versions disagree", async () => {
    const shell = daemon([
      { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" },
    ]);
    shell.answer("app_version", "2.0.0");
    shell.answer("cli_version", "1");
    await renderWindow();
    expect(screen.getByRole("button", { name: "Settings" }).title).toBe(
      "Settings\napp v2.0.0 ≠ daemon v1 — relaunch the app to replace the daemon",
    );
  });

  it("open the chat a clicked notification names, behind an open Settings dialog", async () => {
    const shell = daemon([
      { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" },
    ]);
    shell.answer("deployment_status", { affected_profiles: [] });
    await renderWindow();
    navigation.set({ settingsOpen: true });
    roomsView.set({ selected: null, list: "my" });
    await act(async () => shell.fire("open-chat", { peer_id: "default/repo", chat_id: "r1" }));
    expect([navigation.get().section, navigation.get().settingsOpen]).toEqual(["chat", true]);
    expect([roomsView.get().selected, roomsView.get().tab, roomsView.get().list]).toEqual(["r1", "chat", "agent"]);
    await act(async () => shell.fire("open-chat", { peer_id: "human/default", chat_id: "r2" }));
    expect([roomsView.get().selected, roomsView.get().list]).toEqual(["r2", "my"]);
    navigation.set({ settingsOpen: false, section: "overview" });
  });

  it("open Settings with Ctrl+, in a room window too, where notification settings say they are unavailable", async () => {
    const shell = daemon([
      { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" },
    ]);
    shell.answer("deployment_status", { affected_profiles: [] });
    navigation.set({ settingsOpen: false });
    window.__ZEL__ = { ...window.__ZEL__, windowLabel: "room-r1" } as typeof window.__ZEL__;
    try {
      await act(async () => {
        render(
          <SignInGate>
            <RoomWindow chatId="r1" />
          </SignInGate>,
        );
      });
      await act(async () => fireEvent.keyDown(document.body, { key: ",", ctrlKey: true }));
      expect(await screen.findByRole("dialog", { name: "Settings" })).toBeTruthy();
      await act(() => new Promise((r) => setTimeout(r, 50)));
      await act(async () => fireEvent.click(await screen.findByRole("tab", { name: "Notifications" })));
      expect(await screen.findByText("Notification settings are unavailable in this window.")).toBeTruthy();
      await act(async () => fireEvent.keyDown(document.body, { key: "Escape" }));
      expect(screen.queryByRole("dialog", { name: "Settings" })).toBeNull();
    } finally {
      delete (window as { __ZEL__?: unknown }).__ZEL__;
    }
  });
});
