import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { followOpenRoom } from "../shared/stores/roomMessages";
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

  it("reads the open room's head again after each resync, and leaves rooms no longer shown", async () => {
    const shell = scriptedDaemon();
    const head = {
      chat_id: "c",
      account_instance: "acct-1",
      last_included_mutation_sequence: 1,
      messages: [],
      next_cursor: null,
      has_more: false,
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    };
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    const unfollow = followOpenRoom("c", "default");
    await settle();
    for (let gap = 1; gap <= 3; gap++) {
      shell.fire("resync-event", null);
      await settle();
      expect(shell.count("refresh_room_messages")).toBe(gap);
    }
    unfollow();
    shell.fire("resync-event", null);
    await settle();
    expect(shell.count("refresh_room_messages")).toBe(3);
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
