import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { hydratePeers } from "../shared/stores/peersCache";
import { HomeScreen } from "./HomeScreen";
import { deliveryText, idleNote, localAgents, readinessText, recentAgents } from "./homeLogic";
import { activeWork, lanesOf } from "./activeWork";
import { roomsView } from "../shared/stores/roomsState";
import { agentsView } from "../shared/stores/agentsView";
import { navigation } from "../shared/stores/navigation";

const session = (mode: string, transport: string, presence: string) => ({
  id: "s",
  room: "",
  provider: "",
  agent_session_id: "",
  runtime_template_id: "",
  host_pid: 0,
  runtime: { mode, transport },
  presence,
  binding: "bound",
  last_activity_at: null,
});
const peer = (scope: string, sessions: unknown[], over: Record<string, unknown> = {}) => ({
  peer: {
    scope,
    profile: "default",
    cwd: "/w",
    agent_id: `id-${scope}`,
    agent_name: "",
    handle: scope,
    host: "claude",
    started_at: 0,
    host_sessions: sessions,
    identity_class: null,
    ...over,
  },
  state: "connected",
  running: true,
  warning: "",
});

describe("home logic", () => {
  const peers = {
    "default/a": peer("a", [session("attach-inbox", "attach-inbox", "live")], { agent_name: "Athena" }),
    "default/b": peer("b", [session("owned", "codex-app-server", "dormant")]),
    "default/c": peer("c", [session("owned", "pty", "live")]),
    "work/d": { ...peer("d", []), peer: { ...peer("d", []).peer, profile: "work" } },
  } as never;
  const agents = localAgents(peers, ["default/a", "default/b", "default/c", "work/d"], "default");

  it("lists the profile's agents with names, handles and readiness", () => {
    expect(agents.map((a) => [a.id, a.name, a.handle, a.description, readinessText(a.readiness)])).toEqual([
      ["default/a", "Athena", "@a", "claude · /w", "Attached · available now"],
      ["default/b", "b", "@b", "claude · /w", "Ready · Zel starts it"],
      ["default/c", "c", "@c", "claude · /w", "Needs setup"],
    ]);
  });

  it("finds the recent agents among the rooms' participants, three at most", () => {
    const parts = { r1: [{ id: "id-b" }, { id: "human" }], r2: [{ id: "id-a" }, { id: "id-b" }] };
    expect(recentAgents(["r1", "r2"], parts, agents).map((a) => a.id)).toEqual(["default/b", "default/a"]);
    expect(recentAgents(["r2"], parts, agents, 1).map((a) => a.id)).toEqual(["default/a"]);
  });

  it.each([
    ["bound", "Athena is on it. Task T-1 created."],
    ["prompted", "Task T-1 created. Athena has several live windows; each was asked to pick the room up."],
    ["waiting", "Task T-1 created. Waiting for Athena: no session is attached yet, the work is queued in the room."],
  ] as const)("delivery %s", (delivery, want) => expect(deliveryText(delivery, "T-1", "Athena")).toBe(want));

  it("words the idle states", () => {
    expect(idleNote([])?.title).toBe("No agents yet");
    expect(idleNote(agents.slice(2))?.title).toBe("Agents need setup");
    expect(idleNote(agents)?.body).toBe(
      "2 of 3 can start right now. Describe the work above, then select Assign work.",
    );
  });
});

describe("home screen", () => {
  beforeEach(() => {
    resetDaemonCache();
    daemonCache.set({
      peers: {
        "default/a": peer("a", [session("attach-inbox", "attach-inbox", "live")], { agent_name: "Athena" }),
      } as never,
      peerOrder: ["default/a"],
      peerInventory: "ready",
    });
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  it("preselects the default agent and assigns once while an assignment runs", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "default/a");
    let finish: (v: unknown) => void = () => {};
    shell.answer("kickoff_work", () => new Promise((r) => (finish = r)));
    await act(async () => {
      render(<HomeScreen />);
    });
    expect(screen.getByRole("button", { name: "Athena · Attached · available now" })).toBeTruthy();
    const box = screen.getByLabelText("Describe the work…");
    fireEvent.change(box, { target: { value: "Fix the flaky test" } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(shell.count("kickoff_work")).toBe(1);
    expect(screen.getByText("Assigning work…")).toBeTruthy();
    await act(async () => finish({ chat_id: "r9", task_uid: "T-7", message_id: "m", delivery: "waiting" }));
    expect(screen.getByText(/Task T-7 created. Waiting for Athena/)).toBeTruthy();
    expect(screen.getByText("All clear")).toBeTruthy();
  });

  it("says the daemon is out of reach instead of claiming readiness or an all-clear", async () => {
    installFakeShell().answer("default_agent", "");
    daemonCache.set({ connStatus: { state: "Offline" } });
    await act(async () => {
      render(<HomeScreen />);
    });
    const text = document.body.textContent ?? "";
    expect(text).toContain("Agents can't start work until the daemon is back.");
    expect(text).not.toMatch(/can start right now|Attached · available now|All clear/);
  });

  it("says the agents could not be read, never that there are none, when the daemon's answer is unreadable", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "");
    shell.reject("list_peers", {
      kind: "DaemonOffline",
      message: "decoding response: unknown variant `hibernating` at line 1 column 32",
    });
    resetDaemonCache();
    daemonCache.set({ connStatus: { state: "Online", version: "1", wire: 3, codex_disposition_tools: false } });
    await act(async () => hydratePeers().catch(() => {}));
    await act(async () => {
      render(<HomeScreen />);
    });
    const text = document.body.textContent ?? "";
    expect(text).toContain("Zel couldn’t read your agents. The daemon answered, but this version of Zel can't read");
    expect(text).not.toMatch(/No agents yet|Daemon offline/);
    expect(screen.queryByText("Create an agent")).toBeNull();
    expect(screen.getByText("Check for updates")).toBeTruthy();
    expect(screen.getByText("unknown variant `hibernating` at line 1 column 32", { exact: false })).toBeTruthy();
  });

  it("attaches files from the picker, for a keyboard that cannot drop them", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "default/a");
    shell.answer("plugin:dialog|open", ["/home/ada/plan.md"]);
    shell.answer("artifact_store", ({ upload }: { upload: { name: string } }) => ({
      id: "art-1",
      name: upload.name,
      path: `/store/${upload.name}`,
      mime: "",
    }));
    await act(async () => {
      render(<HomeScreen />);
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Attach files" })));
    const upload = shell.calls.find((c) => c.command === "artifact_store")?.args?.upload as {
      chat_id: string;
      source: unknown;
    };
    expect(upload).toMatchObject({ chat_id: "", source: { kind: "path", value: "/home/ada/plan.md" } });
    expect(screen.getByText("plan.md")).toBeTruthy();
  });

  it("stages pasted and dropped files unbound, hands their ids to the kickoff and keeps them when it fails", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "default/a");
    shell.answer("track_analytics_event", null);
    let n = 0;
    shell.answer("artifact_store", ({ upload }: { upload: { name: string } }) => ({
      id: `art-${++n}`,
      name: upload.name,
      path: `/store/${upload.name}`,
      mime: "",
    }));
    let fail = true;
    shell.answer("kickoff_work", () =>
      fail
        ? Promise.reject({ kind: "Conflict", message: "room busy" })
        : { chat_id: "r9", task_uid: "T-8", message_id: "m", delivery: "bound" },
    );
    await act(async () => {
      render(<HomeScreen />);
    });
    const box = screen.getByLabelText("Describe the work…");
    const big = new File(["x"], "huge.bin");
    Object.defineProperty(big, "size", { value: 32 * 1024 * 1024 + 1 });
    const png = new File(["png"], "", { type: "image/png" });
    Object.defineProperty(png, "arrayBuffer", { value: async () => new TextEncoder().encode("png").buffer }); // jsdom has none
    await act(async () => fireEvent.paste(box, { clipboardData: { files: [png, big] } }));
    expect(screen.getByRole("alert").textContent).toContain("huge.bin is larger than 32 MB");
    // A file-manager drop goes by path; the file that came with it gives its size.
    const iso = new File(["x"], "huge.iso");
    Object.defineProperty(iso, "size", { value: 40e6 });
    await act(async () =>
      fireEvent.drop(box, {
        dataTransfer: {
          files: [iso],
          types: ["text/uri-list"],
          getData: () => "file:///home/ada/notes%20v2.md\r\nfile:///home/ada/huge.iso",
        },
      }),
    );
    expect(screen.getByRole("alert").textContent).toContain("huge.iso is larger than 32 MB");
    const uploads = shell.calls
      .filter((c) => c.command === "artifact_store")
      .map((c) => c.args?.upload as { chat_id: string; name: string; source: { kind: string; value: string } });
    expect(uploads.map((u) => [u.chat_id, u.name, u.source.kind])).toEqual([
      ["", "pasted-image.png", "bytes"],
      ["", "notes v2.md", "path"],
    ]);
    expect(uploads.map((u) => u.source.value)).toEqual([btoa("png"), "/home/ada/notes v2.md"]);

    fireEvent.change(box, { target: { value: "Review the installer" } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    const kickoff = () => shell.calls.filter((c) => c.command === "kickoff_work").at(-1)?.args;
    expect(kickoff()?.artifactIds).toEqual(["art-1", "art-2"]);
    expect(screen.getByText("room busy")).toBeTruthy();
    expect((box as HTMLTextAreaElement).value).toBe("Review the installer");
    expect(screen.getByText("notes v2.md")).toBeTruthy();
    expect(shell.count("track_analytics_event")).toBe(0);

    fail = false;
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(kickoff()?.artifactIds).toEqual(["art-1", "art-2"]);
    expect(screen.queryByText("notes v2.md")).toBeNull();
    expect(shell.calls.find((c) => c.command === "track_analytics_event")?.args).toEqual({
      event: { kind: "artifactShared", artifact: "file", source: "ui" },
    });
  });
});

const item = (id: string, status: string, chat: string | null, over: Record<string, unknown> = {}) => ({
  id,
  subject: `task ${id}`,
  status,
  owner: "",
  origin_chat_id: chat,
  linked_chat_id: null,
  deleted_at: null,
  first_seen_at: 0,
  ...over,
});

describe("active work", () => {
  it("groups open tasks by room in the rooms' order, in progress first, and names who holds each", () => {
    const lanes = [
      ...lanesOf("default/a", "Athena", [
        item("1", "pending", "r2"),
        item("2", "completed", "r2"),
        item("3", "in_progress", "r2", { first_seen_at: 9 }),
        item("4", "pending", "r1", { owner: "helper" }),
        item("5", "in_progress", "r1", { deleted_at: 5 }),
        item("6", "pending", null),
      ] as never),
    ];
    const board = {
      chat_id: "r1",
      next_seq: 2,
      tasks: [
        { uid: "T-1", subject: "shared", overall: "in_progress", assignments: [], created_at: 0 },
        { uid: "T-2", subject: "done", overall: "completed", assignments: [], created_at: 0 },
      ],
    };
    const groups = activeWork(["r1", "r2"], (c) => `room ${c}`, lanes, { r1: board as never });
    expect(groups.map((g) => [g.room, g.tasks.map((t) => [t.subject, t.inProgress, t.owner])])).toEqual([
      [
        "room r1",
        [
          ["shared", true, "Unassigned"],
          ["task 4", false, "helper"],
        ],
      ],
      [
        "room r2",
        [
          ["task 3", true, "Athena"],
          ["task 1", false, "Athena"],
        ],
      ],
    ]);
    expect(activeWork(["r2"], String, lanesOf("default/a", "A", [item("2", "completed", "r2")] as never), {})).toEqual(
      [],
    );
  });
});

describe("home's active work", () => {
  const room = (id: string, title: string) => ({ id, title, task_id: "", updated_at: "2026-01-01T00:00:00Z" });
  beforeEach(() => {
    resetDaemonCache();
    daemonCache.set({
      peers: {
        "default/a": peer("a", [{ ...session("attach-inbox", "attach-inbox", "live"), room: "r1" }], {
          agent_name: "Athena",
        }),
      } as never,
      peerOrder: ["default/a"],
      peerInventory: "ready",
      chatsByPeer: { "default/a": [room("r1", "Launch")] } as never,
    });
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  function shellWith(items: unknown[]) {
    const shell = installFakeShell();
    shell.answer("default_agent", "");
    shell.answer("list_work_items", { items, source: null });
    shell.answer("get_room_board", { chat_id: "r1", tasks: [], next_seq: 0 });
    shell.answer("room_participants", []);
    return shell;
  }

  it("lists the open tasks instead of the idle note, opens the room on Work and folds a room", async () => {
    shellWith([item("t-1", "completed", "r1"), item("t-2", "pending", "r1"), item("t-3", "in_progress", "r1")]);
    await act(async () => {
      render(<HomeScreen />);
    });
    const section = screen.getByTestId("active-work");
    expect([...section.querySelectorAll(".row-title")].map((e) => e.textContent)).toEqual(["task t-3", "task t-2"]);
    expect(document.body.textContent).not.toContain("Your agents are idle");
    // A row is named by what it shows; what opening it does is its description.
    expect(screen.getByRole("button", { description: "Open task t-3 in Launch" }).textContent).toContain("task t-3");
    fireEvent.click(screen.getByRole("button", { name: "Collapse Launch" }));
    expect(screen.queryByRole("button", { description: "Open task t-3 in Launch" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Expand Launch" }));
    roomsView.set({ selected: null, tab: "chat" });
    fireEvent.click(screen.getByRole("button", { description: "Open task t-3 in Launch" }));
    expect([roomsView.get().selected, roomsView.get().tab, navigation.get().section]).toEqual(["r1", "work", "chat"]);
  });

  it("says the agents are idle once the cache reports every task of the room done", async () => {
    shellWith([item("t-2", "in_progress", "r1")]);
    await act(async () => {
      render(<HomeScreen />);
    });
    expect(screen.getByRole("button", { description: "Open task t-2 in Launch" })).toBeTruthy();
    await act(async () =>
      daemonCache.set({ workItemsByLane: { "default/a\u0000r1": [item("t-2", "completed", "r1")] } }),
    );
    expect(screen.queryByRole("button", { description: "Open task t-2 in Launch" })).toBeNull();
    expect(screen.getByText("Your agents are idle")).toBeTruthy();
  });

  it("lists only account rooms an agent of the profile takes part in, and opens an agent that needs setup", async () => {
    const shell = shellWith([]);
    shell.answer("room_participants", ({ chatId }: { chatId: string }) =>
      chatId === "r3" ? [{ id: "id-a", kind: "agent", name: "", handle: "a" }] : [{ id: "u", kind: "user" }],
    );
    daemonCache.set({
      rooms: [room("r2", "People only"), room("r3", "With Athena")] as never,
      peers: { "default/a": peer("a", [session("owned", "pty", "live")], { agent_name: "Athena" }) } as never,
      chatsByPeer: { "default/a": [room("r1", "Launch")] } as never,
    });
    await act(async () => {
      render(<HomeScreen />);
    });
    await act(async () => new Promise((r) => setTimeout(r, 300)));
    const list = screen.getByTestId("room-list");
    expect([...list.querySelectorAll(".row-title")].map((e) => e.textContent).sort()).toEqual([
      "Launch",
      "With Athena",
    ]);
    fireEvent.click(
      within(screen.getByRole("region", { name: "Needs attention" })).getByRole("button", { name: /^Athena/ }),
    );
    expect([agentsView.get().view, navigation.get().section]).toEqual([{ kind: "detail", key: "default/a" }, "agents"]);
  });
});

describe("home's recent rooms", () => {
  const room = (id: string, title: string, day: number) => ({
    id,
    title,
    task_id: "",
    updated_at: `2026-01-${String(day).padStart(2, "0")}T00:00:00Z`,
  });
  afterEach(() => {
    cleanup();
    setShellInterface(null);
  });

  it("finds an older room with an agent past the newest rooms it asks first", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "");
    shell.answer("room_participants", ({ chatId }: { chatId: string }) =>
      chatId === "r27" ? [{ id: "id-a", kind: "agent", name: "", handle: "a" }] : [{ id: "u", kind: "user" }],
    );
    resetDaemonCache();
    // 30 rooms, newest first; only the 28th newest has the agent.
    const rooms = Array.from({ length: 30 }, (_, i) => room(`r${i}`, i === 27 ? "Old launch" : `Chat ${i}`, 30 - i));
    daemonCache.set({
      peers: { "default/a": peer("a", [session("attach-inbox", "attach-inbox", "live")]) } as never,
      peerOrder: ["default/a"],
      peerInventory: "ready",
      rooms: rooms as never,
    });
    await act(async () => {
      render(<HomeScreen />);
    });
    for (let i = 0; i < 20 && !screen.queryByText("Old launch"); i++)
      await act(async () => new Promise((r) => setTimeout(r, 50)));
    const list = screen.getByTestId("room-list");
    expect([...list.querySelectorAll(".row-title")].map((e) => e.textContent)).toEqual(["Old launch"]);
    // Every room is asked once, no more.
    expect(shell.count("room_participants")).toBe(30);
  });

  it("says the agents could not be read instead of claiming there are no rooms", async () => {
    const shell = installFakeShell();
    shell.answer("default_agent", "");
    shell.answer("room_participants", []);
    shell.reject("list_peers", {
      kind: "DaemonOffline",
      message: "decoding response: unknown variant `hibernating` at line 1 column 32",
    });
    resetDaemonCache();
    daemonCache.set({
      connStatus: { state: "Online", version: "1", wire: 3, codex_disposition_tools: false },
      rooms: [room("r1", "Launch", 1)] as never,
    });
    await act(async () => hydratePeers().catch(() => {}));
    await act(async () => {
      render(<HomeScreen />);
    });
    const recent = screen.getByRole("region", { name: "Recent rooms" });
    expect(recent.textContent).toContain("Zel couldn’t read your agents, so it can’t tell which rooms they are in.");
    expect(recent.textContent).not.toContain("No rooms yet");
  });
});
