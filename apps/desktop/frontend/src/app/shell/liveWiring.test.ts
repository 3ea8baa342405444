import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { startLiveWiring } from "./liveWiring";

beforeEach(() => resetDaemonCache());
afterEach(() => setShellInterface(null));

const online = { state: "Online", version: "1", wire: 1, codex_disposition_tools: false };

function scriptedDaemon() {
  const shell = installFakeShell();
  shell.answer("list_peers", []);
  shell.answer("accounts", []);
  shell.answer("account_room_snapshot", {
    rooms: [],
    recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 },
  });
  shell.answer("refresh_account_rooms", {
    rooms: [],
    recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 },
  });
  shell.answer("room_org", { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} });
  shell.answer("daemon_health", { kind: "healthy" });
  shell.answer("connection_status", { state: "Offline" });
  return shell;
}

const settle = async () => {
  for (let i = 0; i < 10; i++) await tick();
};

describe("live wiring", () => {
  it("refreshes once at start and once when several connection events bring it back online", async () => {
    const shell = scriptedDaemon();
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    await settle();
    expect(shell.count("refresh_account_rooms")).toBe(1);
    shell.fire("conn-event", { state: "Offline" });
    shell.fire("conn-event", online);
    shell.fire("conn-event", online);
    shell.fire("conn-event", online);
    await settle();
    expect(shell.count("refresh_account_rooms")).toBe(2);
    expect(shell.count("room_org")).toBe(2);
    expect(shell.count("list_peers")).toBe(2);
    expect(daemonCache.get().connStatus).toEqual(online);
    stop();
  });

  it("applies daemon events and stores the daemon health", async () => {
    const shell = scriptedDaemon();
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    await settle();
    shell.fire("daemon-event", { peer: "default/a", kind: { kind: "discovery_changed" } });
    shell.fire("daemon-health-event", { kind: "stopBlocked" });
    await new Promise((r) => setTimeout(r, 40));
    expect(daemonCache.get().discoveryVersion).toBe(1);
    expect(daemonCache.get().daemonHealth).toEqual({ kind: "stopBlocked" });
    stop();
  });
});
