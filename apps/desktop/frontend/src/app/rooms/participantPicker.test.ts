import { describe, expect, it } from "vitest";
import type { AddablePeer, HostSessionView, PeerStatus } from "../../bindings";
import {
  addMany,
  agentsTabLabel,
  copilotSessions,
  modelChoices,
  modelSource,
  START_KINDS,
  startCodingAgent,
  startProblem,
  unavailableReason,
} from "./participantPicker";

const addable = (id: string, availability: AddablePeer["availability"]): AddablePeer => ({
  id,
  name: id,
  handle: id,
  kind: "agent",
  description: "",
  tags: [],
  is_external: false,
  listed_in_directory: false,
  is_contact: false,
  availability,
});

const session = (over: Partial<HostSessionView>): HostSessionView => ({
  id: "default",
  room: "",
  provider: "copilot",
  agent_session_id: "",
  runtime_template_id: "",
  host_pid: 0,
  runtime: { mode: "attach-inbox", transport: "copilot-sdk" } as HostSessionView["runtime"],
  presence: "live",
  binding: "detached",
  last_activity_at: null,
  ...over,
});
const peer = (scope: string, sessions: HostSessionView[], profile = "work"): PeerStatus => ({
  peer: {
    scope,
    profile,
    cwd: "",
    agent_id: `ag-${scope}`,
    agent_name: scope,
    handle: scope,
    host: "",
    started_at: 0,
    host_sessions: sessions,
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
});

describe("agents tab", () => {
  it.each([
    ["terminal_occupied", "In another room"],
    ["terminal_offline", "No active window"],
    ["terminal_credential_invalid", "Needs re-onboarding"],
    ["terminal_unverified", "Can't verify right now"],
    ["something_new", "Can't verify right now"],
  ])("%s is unavailable as %s", (availability, label) =>
    expect(unavailableReason(addable("a", availability as AddablePeer["availability"]))?.label).toBe(label),
  );

  it("explains re-onboarding and lets available agents through", () => {
    expect(unavailableReason(addable("a", "terminal_credential_invalid"))?.title).toBe(
      "This agent's stored credential no longer works; it could not connect even if added. Re-onboard it first.",
    );
    expect(unavailableReason(addable("a", "available"))).toBeNull();
  });

  it("counts available agents only when some are not", () => {
    expect(agentsTabLabel(null)).toBe("Agents");
    expect(agentsTabLabel([addable("a", "available"), addable("b", "available")])).toBe("Agents (2)");
    expect(
      agentsTabLabel([
        addable("a", "available"),
        addable("b", "terminal_offline"),
        addable("c", "terminal_unverified"),
      ]),
    ).toBe("Agents (3 · 1 available)");
    expect(agentsTabLabel([])).toBe("Agents (0)");
  });

  it("keeps the successes of a partial add and reports the first failure", async () => {
    const add = (id: string) =>
      id === "b" || id === "c" ? Promise.reject(new Error(`${id} is offline`)) : Promise.resolve(null);
    const out = await addMany(["a", "b", "c", "d"], add, (e) => (e as Error).message);
    expect(out).toEqual({ added: ["a", "d"], error: "Failed to add 2 of 4 participant(s): b is offline" });
    expect(await addMany(["a"], add, String)).toEqual({ added: ["a"], error: null });
  });
});

describe("coding sessions", () => {
  const rooms: Record<string, string> = { "c-launch": "Desktop launch" };
  const name = (id: string) => rooms[id] ?? id;

  it("lists the profile's Copilot sessions with their state", () => {
    const peers = [
      peer("free", [session({ id: "s1" })]),
      peer("bound", [session({ id: "s2", room: "c-launch", binding: "bound" })]),
      peer("asleep", [session({ id: "s3", presence: "dormant" })]),
      peer("codex", [
        session({
          provider: "codex",
          runtime: { mode: "owned", transport: "codex-app-server" } as HostSessionView["runtime"],
        }),
      ]),
      peer("other", [session({ id: "s5" })], "personal"),
    ];
    expect(copilotSessions(peers, "work", name).map((r) => [r.name, r.status, r.available])).toEqual([
      ["free", "Available", true],
      ["bound", "Already connected to room Desktop launch", false],
      ["asleep", "Not currently active", false],
    ]);
  });

  it("asks models of a live owned runtime of the same transport only", () => {
    const owned = (transport: string, presence: HostSessionView["presence"]) =>
      session({
        id: `${transport}-${presence}`,
        provider: "codex",
        presence,
        runtime: { mode: "owned", transport } as HostSessionView["runtime"],
      });
    const peers = [
      peer("a", [owned("codex-app-server", "dormant"), owned("copilot-sdk", "live")]),
      peer("b", [owned("codex-app-server", "live")]),
    ];
    expect(modelSource(peers, "work", "codex-app-server")).toEqual({
      target: { profile: "work", scope: "b", handle: "" },
      hostSession: "codex-app-server-live",
    });
    expect(modelSource(peers, "personal", "codex-app-server")).toBeNull();
    expect(
      modelChoices([
        { id: "o3", display_name: "o3 (default)", is_default: true },
        { id: "gpt-5", display_name: "", is_default: false },
        { id: "o3", display_name: "again", is_default: false },
      ]),
    ).toEqual([
      { id: "o3", label: "o3 (default)" },
      { id: "gpt-5", label: "gpt-5" },
    ]);
  });

  it("needs an absolute folder before starting", () => {
    const input = { name: "", model: "", effort: "medium" };
    expect(startProblem({ ...input, cwd: " " })).toBe(
      "Working directory is required. Choose the project workspace the runtime will use.",
    );
    expect(startProblem({ ...input, cwd: "src/app" })).toBe("Working directory must be an absolute path.");
    expect(startProblem({ ...input, cwd: "C:\\src" })).toBeNull();
  });
});

describe("starting a coding agent", () => {
  const [codex, copilot] = START_KINDS;
  const input = { name: "", cwd: "/src/app", model: "gpt-5", effort: "xhigh" };
  function steps(fail?: "ensure" | "add" | "start") {
    const calls: string[] = [];
    const step =
      (name: "ensure" | "add" | "start", value: unknown) =>
      (...args: unknown[]) => {
        calls.push(`${name} ${JSON.stringify(args)}`);
        return fail === name ? Promise.reject(new Error(`${name} refused`)) : Promise.resolve(value);
      };
    return {
      calls,
      steps: {
        ensure: step("ensure", peer("athena", [])) as never,
        add: step("add", null),
        start: step("start", null),
      },
    };
  }
  const reason = (e: unknown) => (e as Error).message;

  it("creates with the runtime template, then adds, then starts the session", async () => {
    const s = steps();
    const out = await startCodingAgent(codex, input, "work", "c-launch", s.steps, reason);
    expect(out.error).toBeNull();
    expect(s.calls.map((c) => c.split(" ")[0])).toEqual(["ensure", "add", "start"]);
    const opts = JSON.parse(s.calls[0].slice("ensure ".length))[0];
    expect(opts).toMatchObject({
      profile: "work",
      scope: "athena",
      agent_name: "Athena",
      room: "c-launch",
      runtime_mode: "owned",
      runtime_transport: "codex-app-server",
      runtime_spawn_command: "codex",
      runtime_spawn_cwd: "/src/app",
      host_session: "codex-1",
      runtime_thread: { model: "gpt-5", reasoning_effort: "xhigh" },
    });
    expect(s.calls[1]).toBe('add ["ag-athena"]');
    expect(s.calls[2]).toBe('start [{"profile":"work","scope":"athena","handle":""},"codex-1"]');
  });

  it("uses the Copilot template and the runtime default model", async () => {
    const s = steps();
    await startCodingAgent(copilot, { ...input, name: "Docs helper", model: "" }, "work", "c-launch", s.steps, reason);
    const opts = JSON.parse(s.calls[0].slice("ensure ".length))[0];
    expect(opts).toMatchObject({
      agent_name: "Docs helper",
      scope: "docs-helper",
      runtime_transport: "copilot-sdk",
      runtime_spawn_command: "copilot",
      host_session: "copilot-1",
      runtime_thread: { model: null },
    });
  });

  it.each([
    ["ensure", "ensure refused", ["ensure"]],
    ["add", "The Codex agent was created, but it could not be added to this room. add refused", ["ensure", "add"]],
    ["start", "Codex was added to the room, but its session did not start. start refused", ["ensure", "add", "start"]],
  ] as const)("a refused %s step is reported and stops what follows", async (fail, message, ran) => {
    const s = steps(fail);
    const out = await startCodingAgent(codex, input, "work", "c-launch", s.steps, reason);
    expect(out.error).toBe(message);
    expect(out.peer === null).toBe(fail === "ensure");
    expect(s.calls.map((c) => c.split(" ")[0])).toEqual(ran);
  });

  it("words a Copilot partial failure with its kind", async () => {
    const out = await startCodingAgent(copilot, input, "work", "c", steps("start").steps, reason);
    expect(out.error).toBe("Copilot was added to the room, but its session did not start. start refused");
  });
});
