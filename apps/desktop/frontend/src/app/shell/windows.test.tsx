import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { SIGNED_IN, mainWindowDaemon, renderMainWindow } from "../../test/mainWindow";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { RoomWindow } from "./RoomWindow";
import { SETTLE_MS } from "./useCaughtUp";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";
import { contactsCache } from "../shared/stores/contactsCache";
import "../settings/SettingsBody"; // loaded ahead, so the dialog's lazy pages come at once
import { SignInGate } from "../signin/SignInGate";
import { sandboxSupport } from "../shared/agents/sandboxSupport";

beforeEach(() => resetDaemonCache());
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("windows", () => {
  it("show the sign-in screen when no account is signed in", async () => {
    mainWindowDaemon([]);
    await renderMainWindow();
    expect(screen.getByRole("heading", { name: "Sign in" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Connect to Orvo" })).toBeTruthy();
  });

  it("show the main window with peers and rooms for a signed-in account", async () => {
    mainWindowDaemon(SIGNED_IN);
    await renderMainWindow();
    expect(screen.getByRole("heading", { name: "Home" })).toBeTruthy();
    expect(screen.getByText("Launch plan")).toBeTruthy();
    expect(screen.getByRole("navigation", { name: "Sections" })).toBeTruthy();
    // Every agent can take work: the one agent of the profile counts as ready or not.
    expect(screen.getByText(/of 1 can start right now|Complete agent setup/)).toBeTruthy();
  });

  it("name the collapsed sidebar's sections by their labels, badges describing them, and say a badge's change once", async () => {
    mainWindowDaemon(SIGNED_IN);
    navigation.set({ collapsed: true });
    await renderMainWindow();
    // The window caught up with what it read as it started.
    await act(() => new Promise((r) => setTimeout(r, SETTLE_MS + 100)));
    const said = (text: string) => screen.getAllByRole("status").filter((e) => e.textContent === text);
    // The count first read is what the window starts with (at launch, or a page loaded again): no news.
    await act(async () => contactsCache.set({ contactsOverview: { scopes: [] } as never, contactsPending: 1 }));
    expect(screen.getByRole("button", { name: "Contacts", description: "1 pending" })).toBeTruthy();
    expect(said("Contacts: 1 pending")).toHaveLength(0);
    await act(async () =>
      applyEvent({
        peer: "human/default",
        kind: { kind: "contacts_changed", profile: "default", pending_received: 2 },
      }),
    );
    expect(screen.getByRole("button", { name: "Contacts", description: "2 pending" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Inbox" })).toBeTruthy();
    expect(said("Contacts: 2 pending")).toHaveLength(1);
    // The skip link is the first thing Tab reaches, and takes the focus to the screen's heading.
    const first = document.querySelector<HTMLElement>("button, a[href], input, [tabindex='0']");
    expect(first?.textContent).toBe("Skip to content");
    fireEvent.click(first!);
    expect(document.activeElement).toBe(screen.getByRole("heading", { level: 1, name: "Home" }));
    navigation.set({ collapsed: false });
  });

  it("read the Docker Sandbox support once when the main window mounts", async () => {
    const shell = mainWindowDaemon(SIGNED_IN);
    shell.answer("docker_sandbox_support", {
      installed: true,
      usable: true,
      executable: "docker",
      version: "1",
      message: "",
    });
    await renderMainWindow();
    expect(shell.count("docker_sandbox_support")).toBe(1);
    expect(sandboxSupport.get().support).toMatchObject({ usable: true });
  });

  it("say in the Settings item's tooltip which versions disagree", async () => {
    const shell = mainWindowDaemon(SIGNED_IN);
    shell.answer("app_version", "2.0.0");
    shell.answer("cli_version", "1");
    await renderMainWindow();
    expect(screen.getByRole("button", { name: "Settings" }).title).toBe(
      "Settings\napp v2.0.0 ≠ daemon v1 — relaunch the app to replace the daemon",
    );
  });

  it("open the chat a clicked notification names, behind an open Settings dialog", async () => {
    const shell = mainWindowDaemon(SIGNED_IN);
    shell.answer("deployment_status", { affected_profiles: [] });
    await renderMainWindow();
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
    const shell = mainWindowDaemon(SIGNED_IN);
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
