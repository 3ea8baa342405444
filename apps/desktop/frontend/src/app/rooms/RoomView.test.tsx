import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeShell } from "../../test/fakeShell";
import {
  agentChatDaemon,
  closeRoom,
  resetRoom,
  roomDaemon,
  roomMessage,
  showAgentChat,
  showRoom,
} from "../../test/roomView";
import { applyEvent, daemonCache } from "../shared/stores/daemonCache";
import { setConn } from "../shared/stores/accountCache";
import { loadMoreRoomMessages } from "../shared/stores/roomMessages";
import { drafts } from "./Composer";
import { AddParticipants } from "./ParticipantPicker";
import { RoomView } from "./RoomView";
import { roomsView } from "../shared/stores/roomsState";
import { agentsView } from "../shared/stores/agentsView";
import { navigation } from "../shared/stores/navigation";
import { NOTICE_MS, UNEXPECTED_MS } from "../shared/inbox/decisionNotice";
import { SETTLE_MS } from "../shared/ui/settledControl";
import { pendingAsk } from "../../test/inbox";

const msg = roomMessage;
const head = (messages: unknown[]) => ({
  chat_id: "r1",
  account_instance: "acct",
  last_included_mutation_sequence: 1,
  messages,
  next_cursor: null,
  has_more: false,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});
const people = [
  { id: "me", handle: null, name: "Ana", kind: "user", role: "owner", status: "", room_service: null },
  {
    id: "agent-1",
    handle: "@builder",
    name: "Builder",
    kind: "agent",
    role: "member",
    status: "",
    room_service: "attached_elsewhere",
  },
];

function room(messages: unknown[]): FakeShell {
  const shell = roomDaemon(people);
  shell.answer("room_message_snapshot", head(messages));
  shell.answer("refresh_room_messages", head(messages));
  return shell;
}

beforeEach(resetRoom);
afterEach(closeRoom);

describe("room view", () => {
  it("shows the conversation, the participants with their availability and the files panel", async () => {
    room([
      msg(1),
      msg(2, { content: "[system:agent_online] Builder is online" }),
      msg(3, { message_type: "mystery", content: "**bold** <b>raw</b>" }),
    ]);
    await showRoom();
    expect(screen.getByText("hello 1")).toBeTruthy();
    expect(screen.getByText("Builder is online")).toBeTruthy();
    expect(screen.getByText("bold").tagName).toBe("STRONG");
    expect(screen.getByText("<b>raw</b>", { exact: false })).toBeTruthy();
    expect(document.querySelector(".md b")).toBeNull();
    expect(screen.getByText("Users (1)")).toBeTruthy();
    expect(screen.getByText("In another room")).toBeTruthy();
    expect(screen.getByText("No files yet")).toBeTruthy();
  });

  it("opens the picker instead of sending without a mention, then sends one mention once", async () => {
    const shell = room([msg(1)]);
    shell.answer("room_send", "m-new");
    await showRoom();
    const box = screen.getByLabelText("Message");
    fireEvent.change(box, { target: { value: "please   build" } });
    expect(screen.getByPlaceholderText("Tag a recipient to send")).toBeTruthy();
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(shell.count("room_send")).toBe(0);
    expect(screen.getByRole("listbox", { name: "Mention a participant" })).toBeTruthy();
    await act(async () => fireEvent.keyDown(box, { key: "Enter" })); // the only agent is preselected
    // The token goes where the caret was, in the text.
    expect((box as HTMLTextAreaElement).value).toBe("please   build @Builder ");
    fireEvent.change(box, { target: { value: "please   build @Builder @" } });
    expect(screen.getByText("Everyone's already tagged")).toBeTruthy();
    fireEvent.keyDown(box, { key: "Escape" });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    await act(() => new Promise((r) => setTimeout(r, 10)));
    const sent = shell.calls.find((c) => c.command === "room_send")?.args;
    expect(sent).toMatchObject({ profile: "default", chatId: "r1", content: "please build @", mentions: ["agent-1"] });
    expect(daemonCache.get().roomMessagesByChat.r1.at(-1)).toMatchObject({
      id: "m-new",
      content: "@[[agent-1]] please build @",
      sender_name: "you",
    });
    expect((screen.getByLabelText("Message") as HTMLTextAreaElement).value).toBe("");
  });

  it("drives the mention picker from the message box, a text box that takes several lines", async () => {
    const shell = room([msg(1)]);
    shell.answer("room_participants", [
      ...people,
      {
        id: "agent-2",
        handle: "@critic",
        name: "Critic",
        kind: "agent",
        role: "member",
        status: "",
        room_service: null,
      },
    ]);
    await showRoom();
    const box = screen.getByRole("textbox", { name: "Message" });
    expect(box.tagName).toBe("TEXTAREA");
    expect(box.hasAttribute("aria-multiline") || box.hasAttribute("aria-expanded")).toBe(false);
    expect(box.hasAttribute("aria-controls")).toBe(false);
    fireEvent.click(screen.getByTitle("Mention (@)"));
    expect(document.activeElement).toBe(box);
    const list = screen.getByRole("listbox", { name: "Mention a participant" });
    expect(box.getAttribute("aria-controls")).toBe(list.id);
    const options = within(list).getAllByRole("option");
    const active = () => document.getElementById(box.getAttribute("aria-activedescendant") ?? "");
    expect(options.map((o) => o.textContent)).toEqual(["Builder agent", "Critic agent"]);
    expect(active()).toBe(options[0]);
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(active()).toBe(within(list).getAllByRole("option")[1]);
    expect(within(list).getAllByRole("option")[1].getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(active()?.textContent).toBe("Builder agent");
    fireEvent.keyDown(box, { key: "Escape" });
    expect(box.hasAttribute("aria-controls")).toBe(false);
    expect(box.hasAttribute("aria-activedescendant")).toBe(false);
  });

  // A screen reader keeps the names and descriptions an element was first given.
  it("names each Copy apart from the sender's other messages, and replaces Attach files when what it says changes", async () => {
    const shell = room([msg(1), msg(2, { content: "hello 1" }), msg(3, { content: "@[[me]] ship → it" })]);
    let settle: (v: unknown) => void = () => {};
    shell.answer("room_locality", () => new Promise((r) => (settle = r)));
    await showRoom();
    const copies = screen
      .getAllByRole("button", { name: /^Copy message from Builder/ })
      .map((b) => b.getAttribute("aria-label"));
    expect(copies).toHaveLength(3);
    expect(new Set(copies).size).toBe(3);
    expect(copies[2]).toMatch(/: ship it$/);
    const description = (b: HTMLElement) =>
      document.getElementById(b.getAttribute("aria-describedby") ?? "")?.textContent;
    const checking = screen.getByRole("button", { name: "Attach files" });
    expect(description(checking)).toBe("Checking who's in this room…");
    await act(async () => settle({ all_local: false, remote: ["agent-1"] }));
    const settled = screen.getByRole("button", { name: "Attach files" });
    expect(settled).not.toBe(checking);
    expect(description(settled)).toMatch(/can't open them\.$/);
  });

  it("keeps the draft and shows the failure when the core lacks the command", async () => {
    const shell = room([]);
    shell.reject("room_send", { kind: "Invalid", message: "Command room_send not found" });
    shell.reject("room_message_snapshot", { kind: "Invalid", message: "Command room_message_snapshot not found" });
    shell.reject("refresh_room_messages", { kind: "Invalid", message: "Command refresh_room_messages not found" });
    await showRoom();
    expect(screen.getByText("Couldn't load conversation.")).toBeTruthy();
    const box = screen.getByLabelText("Message");
    fireEvent.change(box, { target: { value: "hi" } });
    fireEvent.click(screen.getByTitle("Mention (@)"));
    await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    expect(screen.getByText("Command room_send not found")).toBeTruthy();
    expect((screen.getByLabelText("Message") as HTMLTextAreaElement).value).toBe("hi @Builder ");
  });

  it("says the room is not found where the daemon no longer has it, not a peer", async () => {
    const shell = room([]);
    for (const c of ["room_send", "artifact_list"]) shell.reject(c, { kind: "NotFound" });
    await showRoom();
    expect(screen.getByText("Room not found.", { selector: "section[aria-label=Files] *" })).toBeTruthy();
    const box = screen.getByLabelText("Message");
    fireEvent.change(box, { target: { value: "hi" } });
    fireEvent.click(screen.getByTitle("Mention (@)"));
    await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    expect(screen.getByText("Room not found.", { selector: ".composer-note *" })).toBeTruthy();
    expect(screen.queryByText("Peer not found.")).toBeNull();
  });

  it("renders a room of 10,000 messages with only the rows near the end", async () => {
    const many = Array.from({ length: 10_000 }, (_, i) => msg(i));
    room(many.slice(-1000));
    await showRoom();
    const rows = document.querySelectorAll("[data-message]");
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.length).toBeLessThan(60);
  });
});

describe("coding sessions", () => {
  it("reports a created agent that could not join the room", async () => {
    const shell = room([]);
    shell.answer("room_peers", []);
    shell.answer("ensure_peer", { peer: { scope: "athena", profile: "default", agent_id: "ag-9" } });
    shell.reject("add_room_participant", { kind: "Conflict", message: "room is full" });
    shell.answer("list_peers", []);
    await act(async () => {
      render(<AddParticipants chat="r1" profile="default" onClose={() => {}} />);
    });
    fireEvent.click(screen.getByRole("tab", { name: "Coding sessions" }));
    const codex = screen.getByRole("group", { name: "Start Codex" });
    fireEvent.change(within(codex).getByLabelText("Folder"), { target: { value: "/src/app" } });
    await act(async () => fireEvent.click(within(codex).getByRole("button", { name: "Start Codex" })));
    expect(shell.calls.find((c) => c.command === "ensure_peer")?.args?.opts).toMatchObject({
      agent_name: "Athena",
      room: "r1",
      runtime_spawn_cwd: "/src/app",
    });
    expect(
      screen.getByText("The Codex agent was created, but it could not be added to this room. room is full"),
    ).toBeTruthy();
    expect(shell.count("restart_session")).toBe(0);
  });
});

describe("the attachments notice", () => {
  it("stays off the composer until the user tries to attach in a room with someone who can't open local files", async () => {
    room([msg(1)]);
    await showRoom();
    const note = "Attachments are stored on this computer — Builder can't open them.";
    expect(document.querySelector(".composer-note")).toBeNull();
    const attach = screen.getByRole("button", { name: "Attach files" });
    expect(attach.getAttribute("aria-disabled")).toBe("true");
    expect(attach.getAttribute("title")).toBe(note);
    // A screen reader hears why before pressing it.
    expect(document.getElementById(attach.getAttribute("aria-describedby") ?? "")?.textContent).toBe(note);
    await act(async () => fireEvent.click(attach));
    expect(screen.getByRole("alert").textContent).toContain(note);
  });

  it.each<[string, (box: HTMLElement, files: File[]) => void, string[], string]>([
    [
      "a pasted file",
      (box, files) => fireEvent.paste(box, { clipboardData: { files } }),
      ["notes.txt"],
      "notes.txt was not attached: Attachments are stored on this computer — Builder can't open them.",
    ],
    [
      "two dropped files",
      (box, files) =>
        fireEvent.drop(box.closest(".composer")!, { dataTransfer: { files, types: ["Files"], getData: () => "" } }),
      ["a.txt", "b.png"],
      "2 files failed: a.txt, b.png — Attachments are stored on this computer — Builder can't open them.",
    ],
  ])("names %s the gate refused, with why, until dismissed", async (_, hand, names, said) => {
    const shell = room([msg(1)]);
    await showRoom();
    const box = screen.getByLabelText("Message");
    await act(async () =>
      hand(
        box,
        names.map((n) => new File(["x"], n, { type: "text/plain" })),
      ),
    );
    expect(screen.getByRole("alert").textContent).toContain(said);
    expect(shell.count("artifact_store")).toBe(0);
    expect(screen.queryByRole("button", { name: "Remove attachment" })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Dismiss" })));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("says who in general when the daemon refuses without naming anyone", async () => {
    const shell = room([msg(1)]);
    shell.answer("room_locality", { all_local: false, remote: [] });
    await showRoom();
    expect(screen.getByRole("button", { name: "Attach files" }).getAttribute("title")).toBe(
      "Attachments are stored on this computer — some participants in this room can't open them.",
    );
  });

  it("offers attaching without a notice when every participant is local", async () => {
    const shell = room([msg(1)]);
    shell.answer("room_locality", { all_local: true, remote: [] });
    await showRoom();
    const attach = screen.getByRole("button", { name: "Attach files" });
    expect(attach.getAttribute("aria-disabled")).toBeNull();
    expect(attach.getAttribute("title")).toBeNull();
    expect(document.querySelector(".composer-note")).toBeNull();
  });
});

describe("bad input", () => {
  it("renders a 1 MB message collapsed, deep markdown, a non-JSON tool payload and an unknown type without breaking", async () => {
    room([
      msg(1, { content: "x".repeat(1_000_000) }),
      msg(2, { content: "> ".repeat(400) + "deep" + "\n- ".repeat(300) }),
      msg(3, { message_type: "tool_result", content: "{ not json" + "y".repeat(500) }),
      msg(4, { message_type: "hologram", content: "still text" }),
    ]);
    await showRoom();
    expect(screen.getByRole("button", { name: "Show all (1000.0k chars)" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "View full output" })).toBeTruthy();
    expect(screen.getByText("still text")).toBeTruthy();
    expect(document.body.textContent).toContain("deep");
  });
});

describe("the daemon going away and coming back", () => {
  it("keeps the draft with the offline sentence, then reads the room again once it is back: no stale failure stays", async () => {
    const offline = { kind: "DaemonOffline", message: "dialing daemon: /tmp/x/zel.sock: No such file or directory" };
    const shell = room([msg(1)]);
    shell.answer("plugin:log|log", null);
    for (const c of ["refresh_room_messages", "room_locality", "room_send"]) shell.reject(c, offline);
    daemonCache.set({ connStatus: { state: "Offline" } });
    await showRoom();
    expect(screen.getByText("Offline. Cached messages remain available.")).toBeTruthy();
    expect(document.querySelector(".composer-note")?.textContent).toBe(
      "Attachments are off — couldn't verify this room's participants.",
    );
    const box = screen.getByLabelText("Message");
    fireEvent.change(box, { target: { value: "ship it" } });
    fireEvent.click(screen.getByTitle("Mention (@)"));
    await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    expect(screen.getByText("Daemon offline. Start it, then try again.")).toBeTruthy();
    // The transport error waits, folded, under Details; nothing else names the socket.
    const shown = document.body.cloneNode(true) as HTMLElement;
    shown.querySelectorAll("details").forEach((d) => d.remove());
    expect(shown.textContent).not.toContain("zel.sock");
    expect(document.querySelector("details:not([open])")?.textContent).toContain("zel.sock");
    expect(drafts.get().byKey.r1.text).toBe("ship it @Builder ");

    shell.answer("refresh_room_messages", head([msg(1), msg(2)]));
    shell.answer("room_locality", { all_local: true, remote: [] });
    const reads = shell.count("refresh_room_messages");
    // What the live wiring does when the daemon answers again.
    await act(async () => setConn({ state: "Online", version: "1", wire: 6, codex_disposition_tools: true }));
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(shell.count("refresh_room_messages")).toBeGreaterThan(reads);
    expect(screen.getByText("hello 2")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByText(/Attachments are off|Couldn't refresh|Daemon offline|Offline\./)).toBeNull();
  });
});

describe("work tab", () => {
  const board = {
    chat_id: "r1",
    next_seq: 3,
    tasks: [
      {
        uid: "#1",
        subject: "Write the parser",
        detail: "",
        overall: "in_progress",
        created_by: null,
        created_at: 1,
        updated_at: 0,
        started_at: 0,
        completed_at: 0,
        assignments: [
          {
            agent: "Builder",
            peer_id: "default/builder",
            agent_id: "agent-1",
            status: "in_progress",
            linked_native_id: "t7",
            updated_at: 0,
            status_changed_at: 0,
          },
        ],
      },
      {
        uid: "#2",
        subject: "Ship it",
        detail: "",
        overall: "pending",
        assignments: [],
        created_by: null,
        created_at: 2,
        updated_at: 0,
        started_at: 0,
        completed_at: 0,
      },
    ],
  };
  afterEach(() => roomsView.set({ tab: "chat" }));

  it("shows the board and the lanes, flags a broken link, and archives a card through the room organisation", async () => {
    const shell = room([]);
    shell.answer("get_room_board", board);
    shell.answer("list_room_work_lanes", [
      { peer_id: "default/builder", lane_id: "L1", active: true, items: [] },
      { peer_id: "default/old", lane_id: "L0", active: false, items: [] },
    ]);
    shell.answer("set_room_org", null);
    const bound = { id: "codex-1", room: "r1", runtime: { transport: "codex-app-server" } };
    daemonCache.set({
      peers: { "default/builder": { peer: { agent_name: "builder", host_sessions: [bound] } } as never },
    });
    roomsView.set({ tab: "work" });
    await showRoom();
    expect(
      within(screen.getByRole("region", { name: "lane builder Launch" })).getByText("Runtime: Codex · session codex-1"),
    ).toBeTruthy();
    expect(screen.getByText("Shared task board")).toBeTruthy();
    expect(screen.getByText("Write the parser")).toBeTruthy();
    expect(screen.getByText("#1: linked private task t7 was not found for builder")).toBeTruthy();
    expect(screen.getByText("No tasks yet")).toBeTruthy();
    expect(screen.queryByRole("region", { name: "lane old Launch" })).toBeNull();
    fireEvent.click(screen.getByRole("tab", { name: "By status" }));
    expect(screen.getByRole("region", { name: "Pending" }).textContent).toContain("Ship it");
    await act(async () =>
      fireEvent.click(
        within(screen.getByRole("listitem", { name: "task #2" })).getByRole("button", { name: "Archive task #2" }),
      ),
    );
    const org = shell.calls.find((c) => c.command === "set_room_org")?.args?.org as {
      archived: Record<string, number>;
    };
    expect(Object.keys(org.archived)).toEqual(["r1\u0000board\u0000#2"]);
    expect(screen.queryByText("Ship it")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Expand archive" }));
    expect(screen.getByRole("button", { name: "Restore task #2" })).toBeTruthy();
    expect(screen.getByRole("region", { name: "lane old Launch" })).toBeTruthy();
  });

  it("brings an archived card back once the task changes after its stamp", async () => {
    const shell = room([]);
    const ship = { ...board.tasks[1], updated_at: 50 };
    shell.answer("get_room_board", { ...board, tasks: [board.tasks[0], ship] });
    shell.answer("list_room_work_lanes", []);
    shell.answer("set_room_org", null);
    const org = { folders: [], assignments: {}, pinned: [], collapsed: [], archived: { "r1\u0000board\u0000#2": 100 } };
    daemonCache.set({ roomOrg: org as never });
    roomsView.set({ tab: "work" });
    await showRoom();
    expect(screen.queryByText("Ship it")).toBeNull();
    // The daemon reports fresh activity on the task: it is on the board again.
    await act(async () =>
      applyEvent({
        peer: "human/default",
        kind: {
          kind: "room_board",
          chat_id: "r1",
          board: { ...board, tasks: [board.tasks[0], { ...ship, updated_at: 150 }] },
        },
      } as never),
    );
    const card = screen.getByRole("listitem", { name: "task #2" });
    expect(within(card).getByText("Ship it")).toBeTruthy();
    // Archiving it again stamps it anew rather than dropping the stamp.
    await act(async () => fireEvent.click(within(card).getByRole("button", { name: "Archive task #2" })));
    const sent = shell.calls.filter((c) => c.command === "set_room_org").at(-1)?.args?.org as {
      archived: Record<string, number>;
    };
    expect(sent.archived["r1\u0000board\u0000#2"]).toBeGreaterThan(150);
  });

  it("marks a link to a node the diagram no longer has as unresolved", async () => {
    const shell = room([]);
    const linked = { ...board.tasks[1], component_node_ids: ["api", "gone"] };
    shell.answer("get_room_board", { ...board, tasks: [linked] });
    shell.answer("list_room_work_lanes", []);
    const diagram = JSON.stringify({ kind: "layered", layers: [{ id: "api", title: "API" }] });
    daemonCache.set({
      roomPlanByChat: {
        r1: {
          chat_id: "r1",
          source: {
            raw: "a.json",
            canonical: "/a.json",
            label: "",
            attachment_id: "a",
            kind: "arch_json",
            event_profile: "",
          },
          cache: { body: diagram, content_type: "arch", fetched_at: 0, bytes: diagram.length },
          last_error: "",
          live_source_state: "live",
          watch_error: "",
          overlay: { states: {}, focus: "" },
          updated_at: 0,
          doc_rev: 1,
        },
      } as never,
    });
    roomsView.set({ tab: "work" });
    await showRoom();
    const card = screen.getByRole("listitem", { name: "task #2" });
    expect(within(card).getByText("node: gone (unresolved)")).toBeTruthy();
    expect(within(card).queryByText("node: api (unresolved)")).toBeNull();
    expect(card.textContent).toContain("node: api");
  });

  it("words a status one way wherever the tab shows it", async () => {
    const shell = room([]);
    shell.answer("get_room_board", board);
    shell.answer("list_room_work_lanes", []);
    roomsView.set({ tab: "work" });
    await showRoom();
    fireEvent.click(screen.getByRole("tab", { name: "By status" }));
    const text = document.querySelector(".work-tab")!.textContent!;
    expect(text).toContain("In progress");
    expect(text).not.toMatch(/in progress/);
  });

  it("says once that no agent session drives the room", async () => {
    const shell = room([]);
    shell.answer("get_room_board", { ...board, tasks: [] });
    shell.answer("list_room_work_lanes", []);
    roomsView.set({ tab: "work" });
    await showRoom();
    const text = document.querySelector(".work-tab")!.textContent!;
    expect(text.split("no active agent session").length).toBe(2);
    expect(text).not.toContain("No agent session is driving this room yet.");
    expect(text.split("Attach a coding session").length).toBe(2);
    // Named by its visible label, described by what it is for.
    expect(
      screen.getByRole("button", { name: "Copy", description: "Attach a coding session from the terminal" }),
    ).toBeTruthy();
  });

  it("says the board could not load and keeps the last known one when a refresh fails", async () => {
    const shell = room([]);
    shell.reject("get_room_board", { kind: "Internal", message: "daemon said no" });
    shell.answer("list_room_work_lanes", []);
    roomsView.set({ tab: "work" });
    await showRoom();
    expect(
      screen.getByText("Zel could not load the shared board. Open Zel, then retry after it reconnects."),
    ).toBeTruthy();
    cleanup();
    daemonCache.set({ roomBoardByChat: { r1: board } });
    await showRoom();
    expect(
      screen.getByText("Zel could not refresh the shared board. Showing the last known shared tasks."),
    ).toBeTruthy();
    expect(screen.getByText("Ship it")).toBeTruthy();
  });

  it("reads each bound agent's own list when the daemon has no room lanes", async () => {
    const shell = room([]);
    shell.answer("get_room_board", { chat_id: "r1", next_seq: 1, tasks: [] });
    shell.reject("list_room_work_lanes", { kind: "NotFound" });
    const session = (id: string, room: string) => ({ id, room });
    const agent = (scope: string, sessions: unknown[]) => ({
      peer: { scope, profile: "default", agent_id: scope, agent_name: scope, handle: "", host_sessions: sessions },
    });
    daemonCache.set({
      peers: {
        "default/builder": agent("builder", [session("s1", "elsewhere"), session("s2", "r1")]),
        "default/idle": agent("idle", [session("s3", "elsewhere")]),
      } as never,
    });
    const item = { id: "t7", subject: "Parse flows", status: "pending", blocks: [], blocked_by: [], metadata: {} };
    shell.answer("list_work_items", { items: [item], source: null });
    shell.answer("work_item_history", []);
    roomsView.set({ tab: "work" });
    await showRoom();
    expect(shell.calls.filter((c) => c.command === "list_work_items").map((c) => c.args)).toEqual([
      { target: { profile: "default", scope: "builder", handle: "" }, room: "r1" },
    ]);
    expect(screen.getByText("Parse flows")).toBeTruthy();
    expect(screen.queryByText("Peer not found.")).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /^History of task / })));
    expect(shell.calls.find((c) => c.command === "work_item_history")?.args).toMatchObject({ storageLane: null });
  });

  it("puts an agent's live items on its active lane in the room, and leaves its earlier lane as read", async () => {
    const shell = room([]);
    shell.answer("get_room_board", { chat_id: "r1", next_seq: 1, tasks: [] });
    const task = (id: string, subject: string) => ({
      id,
      subject,
      status: "in_progress",
      blocks: [],
      blocked_by: [],
      metadata: {},
    });
    shell.answer("list_room_work_lanes", [
      { peer_id: "default/builder", lane_id: "L1", active: true, items: [task("t1", "Parse flows")] },
      { peer_id: "default/builder", lane_id: "L0", active: false, items: [task("t0", "Earlier session's task")] },
    ]);
    roomsView.set({ tab: "work" });
    await showRoom();
    await act(async () =>
      applyEvent({
        peer: "default/builder",
        kind: { kind: "work_items", room: "r1", items: [task("t2", "Render flows")], source: null },
      } as never),
    );
    const expand = screen.queryByRole("button", { name: "Expand archive" });
    if (expand) fireEvent.click(expand);
    const text = document.querySelector(".work-tab")!.textContent!;
    expect(text.split("Render flows").length).toBe(2);
    expect(text).toContain("Earlier session's task");
    expect(text).not.toContain("Parse flows");
  });

  it("reads a private task's history from its agent, with the empty and failed states", async () => {
    const shell = room([]);
    shell.answer("get_room_board", { chat_id: "r1", next_seq: 1, tasks: [] });
    const item = {
      id: "t7",
      subject: "Parse flows",
      status: "pending",
      active_form: "",
      owner: "",
      detail: "",
      linked_room_task_uid: "",
      linked_chat_id: null,
      origin_chat_id: null,
      updated_at: 0,
      first_seen_at: 0,
      status_changed_at: 0,
      started_at: 0,
      completed_at: 0,
      blocks: [],
      blocked_by: ["t1", "t2"],
      metadata: {},
      deleted_at: null,
    };
    shell.answer("list_room_work_lanes", [{ peer_id: "default/builder", lane_id: "L1", active: true, items: [item] }]);
    shell.answer("work_item_history", []);
    roomsView.set({ tab: "work" });
    await showRoom();
    expect(screen.getByText("0 of 1 done")).toBeTruthy();
    expect(screen.getByText("blocked by 2 tasks")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /^History of task / })));
    expect(shell.calls.find((c) => c.command === "work_item_history")?.args).toEqual({
      target: { profile: "default", scope: "builder", handle: "" },
      room: "r1",
      storageLane: "L1",
      itemId: "t7",
    });
    expect(screen.getByText("No history available — changes older than the retention window are pruned.")).toBeTruthy();
    cleanup();
    shell.reject("work_item_history", { kind: "Internal", message: "gone" });
    await showRoom();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /^History of task / })));
    expect(screen.getByText("History could not be loaded.")).toBeTruthy();
  });
});

describe("participants, sends and long messages", () => {
  const builderPeer = {
    peer: {
      scope: "builder",
      profile: "default",
      cwd: "/src",
      agent_id: "agent-1",
      agent_name: "Builder",
      handle: "ana/builder",
      host: "codex",
      started_at: 0,
      host_sessions: [],
      identity_class: null,
    },
    state: "connected",
    running: true,
    warning: "",
  };
  const menuOf = async (name: string) => {
    await act(async () => fireEvent.click(screen.getByRole("button", { name: `Actions for ${name}` })));
    return screen.queryAllByRole("menuitem").map((e) => e.textContent);
  };

  it("offers Open agent and Stop agent for a local agent only, and each does what it says", async () => {
    const shell = room([msg(1)]);
    shell.answer("stop_peer", null);
    shell.answer("list_peers", [builderPeer]);
    daemonCache.set({ peers: { "default/builder": builderPeer as never }, peerOrder: ["default/builder"] });
    await showRoom();
    expect(await menuOf("Builder")).toEqual(["Open agent", "Stop agent", "Remove"]);
    await act(async () => fireEvent.click(screen.getByRole("menuitem", { name: "Stop agent" })));
    const dialog = screen.getByRole("dialog", { name: "Stop agent ana/builder and all of its runtime sessions?" });
    await act(async () => fireEvent.click(within(dialog).getByRole("button", { name: "Stop agent" })));
    expect(shell.calls.find((c) => c.command === "stop_peer")?.args).toEqual({
      target: { profile: "default", scope: "builder", handle: "" },
      keep: true,
    });

    await menuOf("Builder");
    await act(async () => fireEvent.click(screen.getByRole("menuitem", { name: "Open agent" })));
    expect(agentsView.get().view).toEqual({ kind: "detail", key: "default/builder" });
    expect(navigation.get().section).toBe("agents");

    // An agent of another computer has no page here and nothing to stop.
    cleanup();
    daemonCache.set({ peers: {}, peerOrder: [] });
    room([msg(1)]);
    await showRoom();
    expect(await menuOf("Builder")).toEqual(["Remove"]);
  });

  it("puts a picked participant into the text where it was typed, and Backspace takes the whole token", async () => {
    const shell = room([msg(1)]);
    shell.answer("room_send", "m-new");
    await showRoom();
    const box = screen.getByLabelText("Message") as HTMLTextAreaElement;
    fireEvent.change(box, { target: { value: "ask @Bu" } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(box.value).toBe("ask @Builder ");
    expect(box.selectionStart).toBe("ask @Builder ".length);
    // The caret placed with the token stays where the user moves it next: a
    // late placement would move it back over what was typed meanwhile.
    box.setSelectionRange(0, 0);
    await act(() => new Promise((done) => setTimeout(done, 50)));
    expect(box.selectionStart).toBe(0);
    box.setSelectionRange(box.value.length, box.value.length);
    await act(async () => fireEvent.keyDown(box, { key: "Backspace" }));
    expect(box.value).toBe("ask ");
    expect(drafts.get().byKey.r1.mentions).toEqual([]);

    fireEvent.change(box, { target: { value: "ask @Bu" } });
    await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
    fireEvent.change(box, { target: { value: `${box.value}to build` } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    await act(() => new Promise((r) => setTimeout(r, 10)));
    expect(shell.calls.find((c) => c.command === "room_send")?.args).toMatchObject({
      content: "ask to build",
      mentions: ["agent-1"],
    });
  });

  it("marks a send sending until the daemon answers, failed when it refuses, and sent once it takes it", async () => {
    const shell = room([msg(1)]);
    let answer: (v: unknown) => void = () => {};
    shell.answer("room_send", () => new Promise((_, reject) => (answer = reject)));
    await showRoom();
    const box = screen.getByLabelText("Message") as HTMLTextAreaElement;
    const send = async (text: string) => {
      fireEvent.change(box, { target: { value: text } });
      fireEvent.click(screen.getByTitle("Mention (@)"));
      await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    };
    const marks = () => screen.queryAllByRole("img").map((e) => e.getAttribute("aria-label"));
    await send("first");
    expect(marks()).toEqual(["Sending"]);
    await act(async () => answer({ kind: "Internal", message: "refused" }));
    expect(marks()).toEqual(["Failed to send"]);
    expect(box.value).toBe("first @Builder ");

    // Sending again carries the draft the refused copy left: that copy goes.
    shell.answer("room_send", "m-new");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    await act(() => new Promise((r) => setTimeout(r, 10)));
    expect(marks()).toEqual(["Sent"]);
  });

  describe("a send the daemon's clock puts two days before today's messages", () => {
    const today = Date.now() - 3_600_000;
    const stamped = (i: number, ms: number) => {
      const iso = new Date(ms).toISOString();
      return msg(i, { inserted_at: iso, updated_at: iso });
    };
    const todays = Array.from({ length: 60 }, (_, i) => stamped(i, today + i * 1000));
    const daemonCopy = {
      ...stamped(0, today - 2 * 86_400_000),
      id: "m-new",
      content: "@[[agent-1]] ship it",
      sender_id: "me",
      sender_name: "Ana",
      sender_type: "user",
    };
    const arrives = () =>
      applyEvent({
        peer: "human/default",
        kind: { kind: "room_message", chat_id: "r1", message: daemonCopy },
      } as never);
    const send = async () => {
      const box = screen.getByLabelText("Message");
      fireEvent.change(box, { target: { value: "ship it" } });
      fireEvent.click(screen.getByTitle("Mention (@)"));
      await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
      await act(() => new Promise((r) => setTimeout(r, 10)));
    };
    const drawn = () => !!document.querySelector('[data-message="m-new"]');

    it.each([
      ["before the daemon answers the send", true],
      ["after it", false],
    ])("is scrolled to at the top of the list when its copy comes %s", async (_, early) => {
      const shell = room(todays);
      shell.answer("room_send", () => {
        if (early) arrives();
        return "m-new";
      });
      await showRoom();
      expect(document.querySelector(`[data-message="${todays[0].id}"]`)).toBeNull(); // the list starts at the end
      await send();
      if (!early) await act(async () => arrives());
      expect(daemonCache.get().roomMessagesByChat.r1[0].id).toBe("m-new");
      expect(drawn()).toBe(true);
      expect(screen.queryByRole("button", { name: /^Sent, shown/ })).toBeNull();
      // Once the reader moves the list it is theirs: the room opens again at its newest.
      fireEvent.wheel(screen.getByRole("log", { name: "Messages" }));
      cleanup();
      for (const read of ["room_message_snapshot", "refresh_room_messages"])
        shell.answer(read, head([daemonCopy, ...todays]));
      await showRoom();
      expect(drawn()).toBe(false);
    });

    it("is marked as sent above the window while it lies there, and the mark pages to it", async () => {
      const shell = room([]);
      shell.answer("refresh_room_messages", { ...head(todays), next_cursor: "older-1", has_more: true });
      shell.answer("room_send", "m-new");
      await showRoom();
      await send();
      await act(async () => arrives());
      expect(daemonCache.get().roomMessagesByChat.r1.some((m) => m.id === "m-new")).toBe(false);
      await act(() => new Promise((r) => setTimeout(r, 300)));
      shell.answer("room_messages", {
        messages: [stamped(100, today - 3 * 86_400_000), daemonCopy],
        page: 1,
        total_pages: 1,
        next_cursor: null,
        has_more: false,
        limit: 100,
        account_instance: "acct",
        last_included_mutation_sequence: 1,
      });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Sent, shown above" })));
      await act(() => new Promise((r) => setTimeout(r, 20)));
      expect(drawn()).toBe(true);
      expect(screen.queryByRole("button", { name: /^Sent, shown/ })).toBeNull();
    });
  });

  it("marks a send made while reading older pages as shown below, and the mark catches up to it", async () => {
    const shell = room([]);
    const all = Array.from({ length: 1100 }, (_, i) => msg(i));
    shell.answer("refresh_room_messages", { ...head(all.slice(100)), next_cursor: "older-1", has_more: true });
    shell.answer("room_messages", {
      messages: all.slice(0, 100),
      page: 1,
      total_pages: 1,
      next_cursor: null,
      has_more: false,
      limit: 100,
      account_instance: "acct",
      last_included_mutation_sequence: 1,
    });
    shell.answer("room_send", "m-new");
    await showRoom();
    await act(() => loadMoreRoomMessages("r1", "default"));
    expect(daemonCache.get().roomMsgHasNewerByChat.r1).toBe(true);
    const box = screen.getByLabelText("Message");
    fireEvent.change(box, { target: { value: "ship it" } });
    fireEvent.click(screen.getByTitle("Mention (@)"));
    await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    const mark = await screen.findByRole("button", { name: "Sent, shown below" }, { timeout: 10_000 });
    await act(async () => fireEvent.click(mark));
    await waitFor(() => expect(document.querySelector('[data-message="m-new"]')).toBeTruthy(), { timeout: 10_000 });
  });

  it("keeps a long message open when its row is drawn again, and folds it with Show less", async () => {
    const long = msg(1, { content: "x".repeat(3_000) });
    room([long]);
    await showRoom();
    fireEvent.click(screen.getByRole("button", { name: "Show all (3.0k chars)" }));
    cleanup();
    room([long]);
    await showRoom();
    expect(screen.getByRole("button", { name: "Collapse" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show less" }));
    expect(screen.getByRole("button", { name: "Show all (3.0k chars)" })).toBeTruthy();
  });

  it("reads an agent's chat again on Retry after it could not be read", async () => {
    const shell = agentChatDaemon(people);
    shell.reject("chat_history", { kind: "Internal", message: "agent busy" });
    await showAgentChat();
    expect(screen.getByText("Couldn't load conversation.")).toBeTruthy();
    shell.answer("chat_history", [
      { id: "h1", chat_id: "own", content: "back again", kind: "text", sender_id: "agent-1", sender_name: "Builder" },
    ]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Retry" })));
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(screen.getByText("back again")).toBeTruthy();
  });

  it("shows what a pending permission would run beside Approve and Deny", async () => {
    room([msg(1)]);
    const request = { id: "p1", chat_id: "r1", action: "cargo publish -p zeld", description: "Publish the crate" };
    daemonCache.set({
      runtimePermissionsByPeer: { "default/builder": [{ request, status: "pending" }] } as never,
    });
    await showRoom();
    const asks = screen.getByRole("region", { name: "Permission requests" });
    expect(within(asks).getByText("cargo publish -p zeld")).toBeTruthy();
    expect(
      within(asks).getByRole("button", { name: "Approve: builder asks to run cargo publish -p zeld" }),
    ).toBeTruthy();
  });

  it("offers Stop all while a single agent is mid-turn", async () => {
    const shell = room([msg(1)]);
    shell.answer("interrupt_runtime_turn", null);
    daemonCache.set({
      activityByPeer: {
        "default/builder": [
          { peer: "default/builder", session: "s1", room: "r1", activity: { kind: { kind: "turn_started" } } },
        ],
      } as never,
    });
    await showRoom();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Stop all" })));
    expect(shell.calls.find((c) => c.command === "interrupt_runtime_turn")?.args).toMatchObject({
      target: { profile: "default", scope: "builder" },
    });
  });
});

describe("the room's permission requests", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  // Two asks of Builder in the room, their buttons settled: the older (rm) stands first.
  async function twoAsks() {
    const shell = room([msg(1)]);
    shell.answer("decide_runtime_permission", {});
    daemonCache.set({
      peers: { "default/builder": { peer: { agent_name: "Builder", host_sessions: [] } } } as never,
      runtimePermissionsByPeer: {
        "default/builder": [pendingAsk("p-ls", "ls -la build/", 2), pendingAsk("p-rm", "rm -rf ~/src", 1)],
      } as never,
    });
    await act(async () => void render(<RoomView chat="r1" profile="default" />));
    await wait(SETTLE_MS);
    return shell;
  }
  const panel = () => screen.getByRole("region", { name: "Permission requests" });
  const rows = () => [...panel().querySelectorAll<HTMLElement>(".asks-list > .ask")];
  // What each row shows of a decision, in the order the rows stand ("" for an ask still waiting).
  const said = () => rows().map((r) => r.querySelector(".ask-said")?.textContent ?? "");
  // What the panel's live region says (each decision button has one for its refusals).
  const heard = () => panel().querySelector(":scope > [role=status]")?.textContent;
  const press = (name: string) => act(async () => void fireEvent.click(screen.getByRole("button", { name })));

  it("heads the asks with their count, names the agent as everywhere, and each button by what it decides", async () => {
    await twoAsks();
    expect(within(panel()).getByRole("heading").textContent).toBe("Permission requests2");
    expect(rows().map((r) => r.querySelector("strong")?.textContent)).toEqual(["Builder", "Builder"]);
    const names = within(panel())
      .getAllByRole("button")
      .map((b) => [b.textContent, b.getAttribute("aria-label")]);
    // Oldest first: an ask that comes later goes below, moving none above it.
    expect(names).toEqual([
      ["Approve", "Approve: Builder asks to run rm -rf ~/src"],
      ["Deny", "Deny: Builder asks to run rm -rf ~/src"],
      ["Approve", "Approve: Builder asks to run ls -la build/"],
      ["Deny", "Deny: Builder asks to run ls -la build/"],
    ]);
  });

  it("says each decision in the decided ask's row, which stays while the pointer is over the panel", async () => {
    const shell = await twoAsks();
    const approve = screen.getByRole("button", { name: "Approve: Builder asks to run ls -la build/" });
    approve.focus();
    await press("Approve: Builder asks to run ls -la build/");
    // The words take the ask's row; its buttons go; the keyboard goes on from the ask that is left.
    expect(said()).toEqual(["", "Allowed once: ls -la build/"]);
    // Said once, by the panel: the row's words are hidden from a screen reader.
    expect(heard()).toBe("Allowed once: ls -la build/");
    expect(rows()[1].getAttribute("aria-hidden")).toBe("true");
    expect(within(panel()).queryAllByRole("button")).toHaveLength(2);
    expect(document.activeElement).toBe(screen.getByRole("group", { name: "Builder asks to run rm -rf ~/src" }));
    expect(within(panel()).getByRole("heading").textContent).toBe("Permission requests1");
    // A press on the words (the second of a double click) takes neither the focus nor a selection.
    expect(fireEvent.mouseDown(rows()[1])).toBe(false);
    // The pointer over the panel: the words stay past their while, and the list closes up once it leaves.
    fireEvent.pointerEnter(panel());
    await wait(NOTICE_MS * 2);
    expect(said()).toEqual(["", "Allowed once: ls -la build/"]);
    // The pointer goes elsewhere on the page (the panel hears nothing of it: its button under the pointer went).
    fireEvent.pointerMove(document.body, { clientX: 500, clientY: 500 });
    await wait(0);
    expect(said()).toEqual([""]);
    // The ask the daemon reports resolved stays gone.
    await act(async () =>
      applyEvent({
        peer: "default/builder",
        kind: {
          kind: "runtime_permission_resolved",
          record: { ...pendingAsk("p-ls", "ls -la build/", 2), status: "resolved" },
        } as never,
      }),
    );
    await wait(SETTLE_MS);
    await press("Deny: Builder asks to run rm -rf ~/src");
    expect(said()).toEqual(["Denied: rm -rf ~/src"]);
    expect(heard()).toBe("Denied: rm -rf ~/src");
    expect(document.activeElement).toBe(panel());
    // With none left and the pointer elsewhere, the words go after their while; the panel stays while it
    // holds the focus, and says so.
    await wait(NOTICE_MS - 1);
    expect(said()).toEqual(["Denied: rm -rf ~/src"]);
    await wait(1);
    expect(within(panel()).getByText("No permission requests.")).toBeTruthy();
    act(() => (document.activeElement as HTMLElement).blur());
    expect(screen.queryByRole("region", { name: "Permission requests" })).toBeNull();
    expect(shell.calls.filter((c) => c.command === "decide_runtime_permission").map((c) => c.args)).toMatchObject([
      { target: { profile: "default", scope: "builder" }, id: "p-ls", outcome: "allow_once" },
      { target: { profile: "default", scope: "builder" }, id: "p-rm", outcome: "deny_once" },
    ]);
  });

  it.each([
    [
      "the ask is not pending",
      { kind: "Conflict", message: "permission request p-ls is not pending" },
      "Already answered or withdrawn: ls -la build/",
      false,
    ],
    [
      "the daemon failed",
      { kind: "Upstream", message: "relay p-ls failed" },
      "Zel couldn't hand your decision to the agent. The request is still waiting: try again, or check Logs.",
      true,
    ],
  ])(
    "after a decision refused because %s, says why and keeps the ask only if it waits",
    async (_, refusal, words, back) => {
      const shell = await twoAsks();
      shell.reject("decide_runtime_permission", refusal);
      shell.answer("runtime_permissions", [pendingAsk("p-rm", "rm -rf ~/src", 1)]);
      await press("Approve: Builder asks to run ls -la build/");
      await wait(0);
      expect(panel().textContent).toContain(words);
      expect(panel().textContent).not.toContain("p-ls");
      const shown = () => !!screen.queryByRole("group", { name: "Builder asks to run ls -la build/" });
      expect(shown()).toBe(back);
      // Words the user did not expect stay long enough to read.
      await wait(NOTICE_MS);
      expect(panel().textContent).toContain(words);
      await wait(UNEXPECTED_MS);
      expect(shown()).toBe(back);
      expect(panel().textContent?.includes(words)).toBe(back);
      expect(screen.getByRole("group", { name: "Builder asks to run rm -rf ~/src" })).toBeTruthy();
    },
  );
});
