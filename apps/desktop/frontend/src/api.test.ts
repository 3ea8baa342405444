import { afterEach, describe, expect, it } from "vitest";
import {
  api,
  CommandRefused,
  errorText,
  FAILURE_TEXTS,
  failureDetails,
  failureKind,
  FrameRefused,
  IpcFailure,
  toIpcError,
} from "./api";
import { commands, events } from "./bindings";
import { setShellInterface } from "./bridge";
import { installFakeShell } from "./test/fakeShell";

afterEach(() => setShellInterface(null));

describe("bindings", () => {
  it("send camelCase keys, and no object for a command without arguments", async () => {
    const shell = installFakeShell();
    shell.answer("add_account", null);
    shell.answer("list_peers", []);
    await commands.addAccount("work", "https://orvo.example", "k");
    await commands.listPeers();
    expect(shell.calls).toEqual([
      { command: "add_account", args: { profile: "work", baseUrl: "https://orvo.example", userKey: "k" } },
      { command: "list_peers" },
    ]);
  });

  it("resolve to an outcome; a script error object is thrown again", async () => {
    const shell = installFakeShell();
    shell.answer("list_peers", []);
    expect(await commands.listPeers()).toEqual({ status: "ok", data: [] });
    shell.reject("list_peers", { kind: "NotFound" });
    expect(await commands.listPeers()).toEqual({ status: "error", error: { kind: "NotFound" } });
    shell.reject("list_peers", new TypeError("boom"));
    await expect(commands.listPeers()).rejects.toThrow("boom");
  });

  it("give plain results as they come", async () => {
    const shell = installFakeShell();
    shell.answer("install_statusline", { kind: "installed", chained: true });
    expect(await commands.installStatusline(true)).toEqual({ kind: "installed", chained: true });
  });

  it("listen to events by their kebab-case names", async () => {
    const shell = installFakeShell();
    const seen: unknown[] = [];
    const stop = await events.connEvent.listen((s) => seen.push(s));
    shell.fire("conn-event", { state: "Offline" });
    stop();
    shell.fire("conn-event", { state: "Connecting" });
    expect(seen).toEqual([{ state: "Offline" }]);
  });
});

describe("facade", () => {
  it.each([
    [{ kind: "NotFound" }, "Peer not found."],
    [
      { kind: "NotRunning", message: "peer a has no running worker" },
      "Peer has no running worker: peer a has no running worker",
    ],
    [{ kind: "DaemonOffline", message: "pipe closed" }, "Daemon offline: pipe closed"],
    [{ kind: "Startup", message: "no zeld" }, "Startup failed: no zeld"],
    [{ kind: "Host", message: "x" }, "Zel could not prepare this coding agent. Check Logs and try again."],
    [{ kind: "Conflict", message: "taken" }, "taken"],
    [{ kind: "Upstream", message: "503" }, "503"],
    [{ kind: "Invalid", message: "bad" }, "bad"],
    [{ kind: "Internal", message: "x" }, "Zel could not complete that action. Check Logs and try again."],
    // Shapes that are no IpcError still get a message to show.
    [{ kind: "Weird", message: "?" }, "Zel could not complete that action. Check Logs and try again."],
    [null, "Zel could not complete that action. Check Logs and try again."],
    [42, "Zel could not complete that action. Check Logs and try again."],
  ])("words %j as %s", async (error, message) => {
    const shell = installFakeShell();
    shell.reject("peer_status", error);
    const failure = await api.peerStatus({ profile: "p", scope: "s", handle: "" }).catch((e) => e);
    expect(failure).toBeInstanceOf(IpcFailure);
    expect(failure.message).toBe(message);
  });

  it("lets a screen name what was not found, and only for a not found", async () => {
    const shell = installFakeShell();
    shell.reject("peer_status", { kind: "NotFound" });
    const missing = await api.peerStatus({ profile: "p", scope: "s", handle: "" }).catch((e) => e);
    expect(errorText(missing)).toBe("Peer not found.");
    expect(errorText(missing, "Room not found.")).toBe("Room not found.");
    shell.reject("peer_status", { kind: "Conflict", message: "taken" });
    const other = await api.peerStatus({ profile: "p", scope: "s", handle: "" }).catch((e) => e);
    expect(errorText(other, "Room not found.")).toBe("taken");
  });

  // Each way a call can fail reads differently, and none shows a socket path or
  // a chain of causes: those stay in the details and the log.
  it.each([
    [
      "the daemon out of reach",
      { kind: "DaemonOffline", message: "dialing daemon: /run/u/zel.sock: No such file or directory" },
      "offline",
      "Daemon offline: dialing daemon: /run/u/zel.sock: No such file or directory",
    ],
    [
      "the isolation frame refusing the call",
      Object.assign(new Error("isolation: command not allow-listed: update_status"), { name: "IsolationRefusal" }),
      "frame",
      "isolation: command not allow-listed: update_status",
    ],
    [
      "the core refusing the call as sent",
      "Command update_status not found",
      "refused",
      "Command update_status not found",
    ],
    [
      "the command's own error",
      { kind: "Conflict", message: "That room is locked by another agent." },
      "command",
      null,
    ],
    [
      "the command's own error behind a general wording",
      { kind: "Internal", message: "no such route" },
      "command",
      "no such route",
    ],
  ])("tells %s apart", async (_name, rejection, kind, details) => {
    const shell = installFakeShell();
    shell.answer("plugin:log|log", null);
    shell.reject("update_status", rejection);
    const failure = await api.updateStatus().catch((e) => e);
    expect(failureKind(failure)).toBe(kind);
    expect(failure instanceof FrameRefused).toBe(kind === "frame");
    expect(failure instanceof CommandRefused).toBe(kind === "refused");
    const text = errorText(failure);
    expect(text).toBe(
      kind !== "command"
        ? FAILURE_TEXTS[kind as "offline"]
        : details
          ? "Zel could not complete that action. Check Logs and try again."
          : "That room is locked by another agent.",
    );
    expect(text).not.toMatch(/sock|isolation:|Command /);
    expect(failureDetails(failure)).toBe(details);
    // Worded by its kind, the failure is logged with what it hides, once however often it repeats.
    errorText(failure);
    errorText(await api.updateStatus().catch((e) => e));
    const logged = shell.calls.filter((c) => c.command === "plugin:log|log").map((c) => c.args?.message);
    expect(logged).toEqual(kind !== "command" ? [`[failure:${kind}] ${details}`] : []);
  });

  it("turns a call that never reached the core into DaemonOffline", async () => {
    setShellInterface(null);
    const failure = await api.listPeers().catch((e) => e);
    expect(failure).toBeInstanceOf(IpcFailure);
    expect(failure.err.kind).toBe("DaemonOffline");
    expect(failure.message).toBe("Daemon offline: the desktop shell is not available");
  });

  it("throws the text of a command whose error is a text", async () => {
    const shell = installFakeShell();
    shell.reject("analytics_status", "analytics store locked");
    const failure = await api.analyticsStatus().catch((e) => e);
    expect(failure).not.toBeInstanceOf(IpcFailure);
    expect(errorText(failure)).toBe("analytics store locked");
  });

  it("passes plain commands through and fills defaults", async () => {
    const shell = installFakeShell();
    shell.answer("install_cli", (a: unknown) => ({ kind: "failed", reason: JSON.stringify(a) }));
    shell.answer("room_task_create", {});
    shell.answer("room_task_edit", {});
    expect(await api.installCli(null)).toEqual({ kind: "failed", reason: '{"scope":"userLocal"}' });
    const t = { profile: "p", scope: "s", handle: "" };
    await (api.roomTaskCreate as (...a: unknown[]) => Promise<unknown>)(t, "c", "s", "d");
    await (api.roomTaskEdit as (...a: unknown[]) => Promise<unknown>)(t, "c", "u", null, null);
    expect(shell.calls[1].args?.componentNodeIds).toEqual([]);
    expect(shell.calls[2].args?.componentNodeIds).toBeNull();
  });

  it("errorText reads failures, errors and plain values", () => {
    expect(errorText(new IpcFailure(toIpcError({ kind: "Conflict", message: "c" })))).toBe("c");
    expect(errorText(new Error("e"))).toBe("e");
    expect(errorText("t")).toBe("t");
    expect(errorText({ a: 1 })).toBe('{"a":1}');
  });
});

describe("the shell's page interface", () => {
  it("is used when present, its listeners receiving the payload alone", async () => {
    const handlers: ((m: { payload: unknown }) => void)[] = [];
    window.__ZEL__ = {
      windowLabel: "main",
      invoke: async (cmd: string, args?: Record<string, unknown>) => ({ cmd, args }),
      listen: async (_e: string, h: (m: { payload: unknown }) => void) => {
        handlers.push(h);
        return async () => {};
      },
      emit: async () => undefined,
    };
    try {
      expect(await commands.whoami("p")).toEqual({ status: "ok", data: { cmd: "whoami", args: { profile: "p" } } });
      const seen: unknown[] = [];
      await events.logLine.listen((line) => seen.push(line));
      handlers[0]({ payload: "a log line" });
      expect(seen).toEqual(["a log line"]);
    } finally {
      delete window.__ZEL__;
    }
  });
});

describe("room windows", () => {
  it("focus the window of a chat that has one, else open one at the rounded position", async () => {
    const { openRoomWindow } = await import("./shellWindow");
    const shell = installFakeShell();
    shell.answer("plugin:window|get_all_windows", ["main", "room-a_002fb"]);
    shell.answer("plugin:window|set_focus", null);
    shell.answer("plugin:webview|create_webview_window", null);
    await openRoomWindow("a/b", "Design");
    await openRoomWindow("c", "", { x: 10.6, y: 20.2 });
    expect(shell.calls.filter((c) => c.command !== "plugin:window|get_all_windows")).toEqual([
      { command: "plugin:window|set_focus", args: { label: "room-a_002fb" } },
      {
        command: "plugin:webview|create_webview_window",
        args: {
          options: expect.objectContaining({
            label: "room-c",
            url: "index.html#room=c",
            title: "Room",
            width: 760,
            height: 820,
            minWidth: 480,
            minHeight: 400,
            x: 11,
            y: 20,
          }),
        },
      },
    ]);
  });
});
