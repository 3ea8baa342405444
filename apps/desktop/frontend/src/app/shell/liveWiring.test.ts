import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell, tick } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { followOpenRoom } from "../shared/stores/roomMessages";
import { MAX_BACKLOG } from "./eventQueue";
import { eventIntake, startLiveWiring } from "./liveWiring";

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

const head = {
  chat_id: "c",
  account_instance: "acct-1",
  last_included_mutation_sequence: 1,
  messages: [],
  next_cursor: null,
  has_more: false,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
};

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
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    const unfollow = followOpenRoom("c", "default");
    await settle();
    // Each read's answer waits its turn in the event queue, a frame or so.
    for (let gap = 1; gap <= 3; gap++) {
      shell.fire("resync-event", null);
      await vi.waitFor(() => expect(shell.count("refresh_room_messages")).toBe(gap));
      await new Promise((r) => setTimeout(r, 300));
    }
    unfollow();
    shell.fire("resync-event", null);
    await new Promise((r) => setTimeout(r, 300));
    expect(shell.count("refresh_room_messages")).toBe(3);
    // A re-read after a gap brings retained messages up to date; reconnect is for the connection coming back.
    const reasons = shell.calls.filter((c) => c.command === "refresh_room_messages").map((c) => c.args?.reason);
    expect(reasons).toEqual(["direct_open", "direct_open", "direct_open"]);
    stop();
  });

  it("after a gap reads each agent's permission requests again, and the open room's head", async () => {
    const shell = scriptedDaemon();
    const agent = (scope: string) => ({
      peer: { scope, profile: "default", host_sessions: [] },
      state: "connected",
      running: true,
      warning: "",
    });
    shell.answer("list_peers", [agent("a"), agent("b")]);
    // Asked while the events were lost: only the read brings it.
    const asked = {
      request: { id: "p-lost", session_id: "s", chat_id: "c", action: "Run cargo publish", created_at: 5 },
      status: "pending",
      decision: null,
      resolved_at: 0,
    };
    shell.answer("runtime_permissions", [asked]);
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    const unfollow = followOpenRoom("c", "default");
    // A page that starts reads them too: no event tells it of the asks made before it.
    await vi.waitFor(() => expect(shell.count("runtime_permissions")).toBe(2));
    const targets = () => shell.calls.filter((c) => c.command === "runtime_permissions").map((c) => c.args?.target);
    expect(targets()).toEqual([
      { profile: "default", scope: "a", handle: "" },
      { profile: "default", scope: "b", handle: "" },
    ]);
    await vi.waitFor(() =>
      expect(daemonCache.get().runtimePermissionsByPeer["default/a"]).toMatchObject([{ request: { id: "p-lost" } }]),
    );
    daemonCache.set({ runtimePermissionsByPeer: {} });
    shell.fire("resync-event", null);
    await vi.waitFor(() => expect(shell.count("refresh_room_messages")).toBe(1));
    await vi.waitFor(() => expect(shell.count("runtime_permissions")).toBe(4));
    await vi.waitFor(() =>
      expect(daemonCache.get().runtimePermissionsByPeer["default/a"]).toMatchObject([{ request: { id: "p-lost" } }]),
    );
    // The stream back after the daemon was away is a gap too.
    shell.fire("conn-event", { state: "Offline" });
    shell.fire("conn-event", online);
    await vi.waitFor(() => expect(shell.count("runtime_permissions")).toBe(6));
    unfollow();
    stop();
  });

  it("a resync forgets lane revisions and inbox generations and reads participants again", async () => {
    const shell = scriptedDaemon();
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    await settle();
    daemonCache.set({ laneRevisionByRuntime: { rt: 9 }, participantSnapshotsHydrated: { c: true } });
    shell.fire("daemon-event", {
      peer: "human/default",
      kind: {
        kind: "inbox_snapshot",
        profile: "default",
        snapshot: {
          account_instance: "a",
          account_generation: 5,
          mentions: [],
          read_ids: [],
          done_ids: [],
          open_questions_by_task: {},
          recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
        },
      },
    });
    await new Promise((r) => setTimeout(r, 40));
    const version = daemonCache.get().participantRefreshVersion;
    shell.fire("resync-event", null);
    // The gap takes its turn in the event queue, a frame or so.
    await vi.waitFor(() => expect(daemonCache.get().laneRevisionByRuntime).toEqual({}));
    const s = daemonCache.get();
    expect(s.inboxByProfile.default.accountGeneration).toBe(-1);
    expect(s.participantSnapshotsHydrated).toEqual({});
    expect(s.participantRefreshVersion).toBe(version + 1);
    stop();
  });

  it("a backlog dropped whole resets what a resync resets, and keeps what only events bring to the Inbox", async () => {
    scriptedDaemon();
    daemonCache.set({ laneRevisionByRuntime: { rt: 9 }, participantSnapshotsHydrated: { c: true } });
    const version = daemonCache.get().participantRefreshVersion;
    let frame: (() => void) | null = null;
    const intake = eventIntake(async () => {}, { schedule: (flush) => void (frame = flush), now: () => 0 });
    const activity = { peer: "default/a", kind: { kind: "peer_activity", last_activity_at: 1 } };
    const asked = {
      peer: "default/a",
      kind: {
        kind: "agent_questions_asked",
        session: "s",
        room: "c",
        task_id: "t",
        questions: [{ id: "q1", prompt: "Which?", options: [], multi_select: false }],
        asked_at: 1,
      },
    };
    intake.push(asked);
    // No frame comes (a hidden page): past twice the bound the queue is cut, and here all of it is too much.
    for (let i = 0; i < 2 * MAX_BACKLOG + 1; i++) intake.push(activity);
    await tick();
    const s = daemonCache.get();
    expect(s.laneRevisionByRuntime).toEqual({});
    expect(s.participantSnapshotsHydrated).toEqual({});
    expect(s.participantRefreshVersion).toBe(version + 1);
    (frame as (() => void) | null)?.();
    expect(Object.values(daemonCache.get().openQuestionsByTask).flat()).toHaveLength(1);
    intake.stop();
  });

  it("reads each agent's runtime gauges once, when it first appears", async () => {
    const shell = scriptedDaemon();
    shell.answer("runtime_gauges", [
      { session: "s", room: "c", rate_limits: null, context_tokens: 10, compact_budget: 0 },
    ]);
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    await settle();
    const agent = (scope: string) => ({
      peer: "default/" + scope,
      kind: {
        kind: "peer_added",
        status: {
          peer: { scope, profile: "default", host_sessions: [] },
          state: "connected",
          running: true,
          warning: "",
        },
      },
    });
    shell.fire("daemon-event", agent("a"));
    await new Promise((r) => setTimeout(r, 40));
    shell.fire("daemon-event", agent("b"));
    shell.fire("daemon-event", agent("a"));
    // Applies are spaced out while events keep coming.
    await new Promise((r) => setTimeout(r, 250));
    await settle();
    expect(shell.calls.filter((c) => c.command === "runtime_gauges").map((c) => c.args?.target)).toEqual([
      { profile: "default", scope: "a", handle: "" },
      { profile: "default", scope: "b", handle: "" },
    ]);
    expect(daemonCache.get().runtimeGaugesByPeer["default/a"]).toMatchObject([{ session: "s", contextTokens: 10 }]);
    stop();
  });

  it("brings the open rooms up to date, for the foreground, when the window comes back", async () => {
    const shell = scriptedDaemon();
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    const focus = vi.spyOn(document, "hasFocus").mockReturnValue(true);
    const stop = startLiveWiring({ main: true, profile: () => "default" });
    const unfollow = followOpenRoom("c", "default");
    await settle();
    focus.mockReturnValue(false);
    dispatchEvent(new Event("blur"));
    await settle();
    expect(shell.count("refresh_room_messages")).toBe(0);
    focus.mockReturnValue(true);
    dispatchEvent(new Event("focus"));
    await settle();
    const reasons = shell.calls.filter((c) => c.command === "refresh_room_messages").map((c) => c.args?.reason);
    expect(reasons).toEqual(["foreground"]);
    unfollow();
    stop();
    focus.mockRestore();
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
