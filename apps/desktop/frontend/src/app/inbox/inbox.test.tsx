import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell } from "../../test/fakeShell";
import { inboxSnapshotEvent } from "../../test/inbox";
import { applyEvent, daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import {
  buildInboxItems,
  emptyInbox,
  inboxCounts,
  moveSelection,
  needsAttention,
  nextSelection,
  parseQuestionKey,
  queuedNote,
} from "../shared/inbox/inboxItems";
import InboxScreen from "./InboxScreen";
import { loadMarkdown } from "../shared/markdown/Markdown";
import { settleControls } from "../../test/settle";
import { SETTLE_MS } from "../shared/ui/settledControl";
import { NOTICE_MS, UNEXPECTED_MS } from "../shared/inbox/decisionNotice";

const mention = (id: string, at: string, content = "@[[me]] look") => ({
  id,
  chat_id: "r1",
  content,
  message_type: "text",
  sender_id: "agent-1",
  sender_name: "",
  sender_type: "Agent",
  inserted_at: at,
  updated_at: at,
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
});
const permission = (id: string, status: string, created_at = 1_767_000_000) => ({
  peer_key: "default/repo",
  record: {
    request: {
      id,
      session_id: "s",
      chat_id: "r1",
      agent_session_id: "",
      turn_id: "",
      source_message_id: null,
      provider: "codex",
      action: "run tests",
      description: "",
      metadata_json: "",
      created_at,
      expires_at: 0,
    },
    status,
    decision: null,
    resolved_at: 0,
  },
});
const peer = {
  peer: {
    scope: "repo",
    profile: "default",
    cwd: "/w",
    agent_id: "agent-1",
    agent_name: "Builder",
    handle: "@builder",
    host: "",
    started_at: 0,
    host_sessions: [],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
};

const question = (id: string, prompt: string) => ({ id, prompt, options: [], multi_select: false });
function asked(id: string, prompt: string, asked_at: number, task = "t") {
  applyEvent({
    peer: "default/repo",
    kind: {
      kind: "agent_questions_asked",
      session: "s",
      room: "r1",
      task_id: task,
      questions: [question(id, prompt)],
      asked_at,
    },
  });
}

function snapshot(over: Record<string, unknown> = {}) {
  applyEvent(
    inboxSnapshotEvent({
      account_instance: "a",
      direct_mentions: [{ message: mention("m1", "2026-01-01T10:00:00Z"), mutation_sequence: 4 }],
      pending_permissions: [permission("p1", "pending"), permission("p2", "resolved")],
      open_questions_by_task: {
        "default/repo\u0000r1:question-7": [{ id: "q1", prompt: "Which branch?", options: [], multi_select: false }],
        "default/repo\u0000:x": [{ id: "q2", prompt: "dropped", options: [], multi_select: false }],
        "no-nul": [{ id: "q3", prompt: "dropped", options: [], multi_select: false }],
      },
      ...over,
    }),
  );
}

beforeEach(() => {
  resetDaemonCache();
  daemonCache.set({
    accountsByProfile: {
      default: { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" } as never,
    },
    whoamiByProfile: { default: "me" },
    peers: { "default/repo": peer as never },
    connStatus: { state: "Online" } as never,
  });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

const items = () => {
  const s = daemonCache.get();
  return buildInboxItems(s.inboxByProfile.default, s.rooms, s.peers, s.openQuestionsByTask);
};

describe("inbox items", () => {
  it("lists mentions, pending permissions and open questions, newest first, and never a resolved permission", () => {
    snapshot();
    expect(items().map((i) => [i.kind, i.id, i.room, i.sender, i.preview])).toEqual([
      ["mention", "m1", "Untitled", "agent-1", "look"],
      ["permission", "default/repo\u0000p1", "Untitled", "Builder", "run tests"],
      ["request", "q1", "Untitled", "Builder", "Which branch?"],
    ]);
  });

  // As the daemon sends them: the snapshot's questions carry no time, the event that asked one does.
  it("places a question by the time its event says it was asked, and keeps it across a snapshot", () => {
    snapshot({ open_questions_by_task: {} });
    asked("q1", "Now?", 1_767_000_100_000);
    const want = [
      ["m1", Date.parse("2026-01-01T10:00:00Z")],
      ["q1", 1_767_000_100_000],
      ["default/repo\u0000p1", 1_767_000_000_000],
    ];
    expect(items().map((i) => [i.id, i.time])).toEqual(want);
    snapshot({ open_questions_by_task: { "default/repo\u0000r1:t": [question("q1", "Now?")] } });
    expect(items().map((i) => [i.id, i.time])).toEqual(want);
  });

  it.each([
    ["default/repo\u0000r1", { peerKey: "default/repo", chatId: "r1", taskId: "" }],
    ["default/repo\u0000r1:question-1:x", { peerKey: "default/repo", chatId: "r1", taskId: "question-1:x" }],
    ["default/repo\u0000:t", null],
    ["default/repo", null],
  ])("question key %j", (key, want) => expect(parseQuestionKey(key)).toEqual(want));

  it("counts the overflow on the badge and words the notes", () => {
    snapshot({ attention_overflow_count: 5 });
    expect(inboxCounts(daemonCache.get().inboxByProfile.default, items()).unread).toBe(8);
    expect(queuedNote(1)).toBe("1 additional mention queued.");
    expect(queuedNote(2)).toBe("2 additional mentions queued.");
  });

  it("moves the selection to the next item when the selected one leaves", () => {
    snapshot();
    const before = items();
    const after = before.filter((i) => i.id !== "m1");
    expect(nextSelection(before, after, "m1")).toBe(after[0].id);
    expect(nextSelection(before, before.slice(0, 2), "q1")).toBe(before[1].id);
    expect(moveSelection(before, "m1", 1)).toBe(before[1].id);
    expect(moveSelection(before, "q1", 1)).toBe("q1");
  });

  it("puts approvals, then questions, then agents needing setup on Home, five at most", () => {
    snapshot({ pending_permissions: [permission("p1", "pending"), permission("p3", "pending")] });
    const setup = Array.from({ length: 6 }, (_, i) => ({ peerKey: `k${i}`, name: `A${i}`, detail: "" }));
    expect(needsAttention(items(), setup).map((e) => [e.title, e.detail])).toEqual([
      ["2 approvals waiting on you", "Untitled"],
      ["An agent asked a question", "Untitled"],
      ["A0", "Needs setup"],
      ["A1", "Needs setup"],
      ["A2", "Needs setup"],
    ]);
  });
});

async function show() {
  await act(async () => {
    render(<InboxScreen />);
  });
}

describe("inbox screen", () => {
  it("shows the caught-up state with nothing to do", async () => {
    installFakeShell();
    snapshot({ direct_mentions: [], pending_permissions: [], open_questions_by_task: {} });
    await show();
    expect(screen.getByText("You're caught up.")).toBeTruthy();
  });

  it.each([
    [true, 0, 0, "skeleton"],
    [true, 5, 0, "skeleton"],
    [false, 0, 0, "caughtUp"],
    [false, 2, 3, "queued"],
    [false, 0, 3, "notRetained"],
  ] as const)(
    "an empty list while connecting=%s with %i queued and %i not retained shows %s",
    (connecting, queued, notRetained, shown) => {
      expect(emptyInbox(connecting, { queued, notRetained })).toBe(shown);
    },
  );

  // No snapshot may ever come: online, the list must not wait for one.
  it.each([
    ["Connecting", true],
    ["Online", false],
    ["Offline", false],
  ])("without a snapshot, %s shows the skeleton: %s", async (state, skeleton) => {
    installFakeShell();
    daemonCache.set({ connStatus: { state } as never });
    const { container } = render(<InboxScreen />);
    await act(async () => {});
    expect(!!container.querySelector(".skeleton")).toBe(skeleton);
    expect(!!screen.queryByText("You're caught up.")).toBe(!skeleton);
  });

  it("moves the selection with Up and Down unless a field has the focus or another list took the key", async () => {
    installFakeShell();
    snapshot();
    await show();
    const selected = () => screen.getByRole("option", { selected: true }).textContent;
    const down = async (on: Element) => act(async () => void fireEvent.keyDown(on, { key: "ArrowDown" }));
    await act(async () => fireEvent.click(screen.getAllByRole("option")[0]));
    const first = selected();
    // A text field keeps its keys, and so does a list that handled the key itself.
    const field = document.body.appendChild(document.createElement("input"));
    field.focus();
    await down(field);
    field.remove();
    const otherList = document.body.appendChild(document.createElement("ul"));
    otherList.tabIndex = 0;
    otherList.addEventListener("keydown", (e) => e.preventDefault());
    otherList.focus();
    await down(otherList);
    otherList.remove();
    expect(selected()).toBe(first);
    // Anywhere else, the detail pane's buttons included, they move it.
    const viewInRoom = screen.getByRole("button", { name: "View in room" });
    viewInRoom.focus();
    await down(viewInRoom);
    expect(selected()).not.toBe(first);
  });

  it("lists a question asked live above the older items, with the time its event gave", async () => {
    installFakeShell();
    snapshot({ open_questions_by_task: {} });
    await show();
    await act(async () => asked("q-new", "Ship it now?", Date.parse("2026-02-01T09:00:00Z")));
    expect(screen.getAllByRole("option")[0].textContent).toContain("Ship it now?");
  });

  it("shows each row's sender and room whole on hover, where the list cuts them short", async () => {
    installFakeShell();
    snapshot();
    await show();
    for (const row of screen.getAllByRole("option")) {
      const title = row.querySelector(".row-title");
      expect(title?.getAttribute("title")).toBe(title?.textContent);
    }
  });

  it("previews a mention as its text with the mention tokens made spaces, whitespace collapsed, not as markdown", async () => {
    installFakeShell();
    // The markdown renderer is in: a row drawn through it would lose the marks.
    await loadMarkdown();
    const content = "@[[me]] **Ship**\n\n  the `v4.2` build,@[[u-bob]]see [the notes](https://orvo.example/n)";
    snapshot({ direct_mentions: [{ message: mention("m1", "2026-01-01T10:00:00Z", content), mutation_sequence: 4 }] });
    await show();
    const row = screen.getAllByRole("option").find((o) => o.dataset.item === "m1");
    expect(row?.querySelector(".row-sub")?.textContent).toBe(
      "**Ship** the `v4.2` build, see [the notes](https://orvo.example/n)",
    );
  });

  it("tells the rows of asks put in the same words apart by what each would run", async () => {
    installFakeShell();
    const described = (id: string, action: string) => {
      const p = permission(id, "pending");
      p.record.request.description = "Run a shell command";
      p.record.request.action = action;
      return p;
    };
    snapshot({
      direct_mentions: [],
      open_questions_by_task: {},
      pending_permissions: [described("p1", "cargo publish -p zeld"), described("p2", "git push origin main")],
    });
    await show();
    expect(
      screen
        .getAllByRole("option")
        .map((o) => [o.querySelector(".row-sub")?.textContent, o.querySelector(".row-action")?.textContent]),
    ).toEqual([
      ["Run a shell command", "cargo publish -p zeld"],
      ["Run a shell command", "git push origin main"],
    ]);
  });

  it("says a mention the daemon no longer has is not found", async () => {
    const shell = installFakeShell();
    shell.reject("resolve_inbox_attention", { kind: "NotFound" });
    snapshot({ direct_mentions: [{ message: mention("m1", "2026-01-01T10:00:00Z"), mutation_sequence: 4 }] });
    await show();
    await act(async () => fireEvent.click(screen.getByTitle("Dismiss mention from agent-1")));
    expect(screen.getByRole("alert").textContent).toBe("Mention not found.");
  });

  it("offers the quiet dismiss only for mentions with a sequence, and dismisses with it", async () => {
    const shell = installFakeShell();
    shell.answer("resolve_inbox_attention", true);
    snapshot({
      direct_mentions: [{ message: mention("m1", "2026-01-01T10:00:00Z"), mutation_sequence: 4 }],
      mentions: [],
    });
    await show();
    await act(async () => fireEvent.click(screen.getByTitle("Dismiss mention from agent-1")));
    expect(shell.calls.find((c) => c.command === "resolve_inbox_attention")?.args).toMatchObject({
      itemId: "m1",
      mutationSequence: 4,
      resolution: "dismissed",
    });
    cleanup();
    snapshot({ account_generation: 2, direct_mentions: [], mentions: [mention("m9", "2026-01-01T10:00:00Z")] });
    await show();
    expect(screen.getByText("look")).toBeTruthy();
    expect(screen.queryByTitle(/Dismiss mention/)).toBeNull();
  });

  it("restores a permission whose decision failed, and answers a question to its agent", async () => {
    const shell = installFakeShell();
    shell.reject("decide_runtime_permission", {
      kind: "Invalid",
      message: "Command decide_runtime_permission not found",
    });
    shell.answer("room_send", "m2");
    snapshot({ direct_mentions: [] });
    await show();
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    await settleControls();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Allow once" })));
    expect(screen.getByRole("alert").textContent).toBe(
      "Zel couldn't hand your decision to the agent. The request is still waiting: try again, or check Logs.",
    );
    expect(screen.getByText("run tests")).toBeTruthy();
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Which branch?"); // the next item took the selection
    // The list takes the focus and names the selected item to a screen reader.
    const list = screen.getByRole("listbox", { name: "Inbox items" });
    expect(list.tabIndex).toBe(0);
    expect(document.getElementById(list.getAttribute("aria-activedescendant") ?? "")).toBe(
      screen.getByRole("option", { selected: true }),
    );
    fireEvent.change(screen.getByPlaceholderText("Answer the question..."), { target: { value: " main " } });
    await settleControls();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send answer" })));
    expect(shell.calls.find((c) => c.command === "room_send")?.args).toMatchObject({
      chatId: "r1",
      content: 'Re: "Which branch?"\n\nmain',
      mentions: ["agent-1"],
    });
  });

  it("shows what a permission ask would run beside its description", async () => {
    installFakeShell();
    const ask = permission("p1", "pending");
    ask.record.request.description = "Publish the zeld crate";
    ask.record.request.action = "cargo publish -p zeld --allow-dirty";
    snapshot({ direct_mentions: [], open_questions_by_task: {}, pending_permissions: [ask] });
    await show();
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    const detail = within(screen.getByRole("region", { name: "Selected item" }));
    expect(detail.getByText("Publish the zeld crate")).toBeTruthy();
    expect(detail.getByText("cargo publish -p zeld --allow-dirty").closest("pre")).toBeTruthy();
    expect(detail.getByRole("button", { name: "Allow once" })).toBeTruthy();
  });

  it("moves a question task to done with its last answer, and back when the answer fails", async () => {
    const shell = installFakeShell();
    let fail: (e: unknown) => void = () => {};
    shell.answer("room_send", () => new Promise((_, reject) => (fail = reject)));
    shell.answer("list_work_items", {
      items: [{ id: "question-7", subject: "Ask", status: "in_progress", origin_chat_id: "r1" }],
      source: null,
    });
    snapshot({ direct_mentions: [], pending_permissions: [] });
    await show();
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    fireEvent.change(screen.getByPlaceholderText("Answer the question..."), { target: { value: "main" } });
    await settleControls();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send answer" })));
    const lane = () =>
      (daemonCache.get().workItemsByLane["default/repo\u0000r1"] as { id: string; status: string }[]).map(
        (i) => i.status,
      );
    expect(lane()).toEqual(["completed"]);
    await act(async () => fail({ kind: "Upstream", message: "room gone" }));
    await act(async () => new Promise((r) => setTimeout(r, 0)));
    expect(lane()).toEqual(["in_progress"]);
    expect(screen.getByText("room gone")).toBeTruthy();
  });
});

describe("deciding in the inbox", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    delete (Element.prototype as { scrollIntoView?: unknown }).scrollIntoView;
  });
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  const ask = (id: string, action: string, created_at: number) => {
    const p = permission(id, "pending", created_at);
    p.record.request.action = action;
    return p;
  };
  const decisions = (shell: ReturnType<typeof installFakeShell>) =>
    shell.calls.filter((c) => c.command === "decide_runtime_permission").map((c) => (c.args as { id: string }).id);
  const detail = () => within(screen.getByRole("region", { name: "Selected item" }));
  // The pane's own polite region (each decision button has one for its refusals).
  const said = () => document.querySelector(".inbox-detail > [role=status]")?.textContent;
  const allowOnce = () => detail().queryByRole("button", { name: "Allow once" });
  const press = (name: string) => act(async () => void fireEvent.click(detail().getByRole("button", { name })));
  // Two asks, the newer (ls) first and selected, its controls settled.
  async function twoAsks() {
    const shell = installFakeShell();
    shell.answer("decide_runtime_permission", {});
    snapshot({
      direct_mentions: [],
      open_questions_by_task: {},
      pending_permissions: [ask("p-ls", "ls -la build/", 1_767_000_100), ask("p-rm", "rm -rf ~/src", 1_767_000_000)],
    });
    await show();
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    await wait(SETTLE_MS);
    return shell;
  }

  it.each([
    ["Allow once", "Allowed once: ls -la build/"],
    ["Always allow", "Always allowed: ls -la build/"],
    ["Deny", "Denied: ls -la build/"],
  ])("after %s says what was decided on what for a while, before the next ask's controls come", async (name, text) => {
    const shell = await twoAsks();
    await press(name);
    expect(decisions(shell)).toEqual(["p-ls"]);
    expect(said()).toBe(text);
    // A second look at 0.7 s finds the words, not the next ask's controls.
    await wait(700);
    expect(allowOnce()).toBeNull();
    await wait(NOTICE_MS - 701);
    expect(said()).toBe(text);
    expect(allowOnce()).toBeNull();
    await wait(1);
    expect(said()).toBe("");
    expect(detail().getByText("rm -rf ~/src")).toBeTruthy();
    // They come unarmed: a press now is refused, and the wait starts again from it.
    await wait(SETTLE_MS - 100);
    await press("Allow once");
    await wait(SETTLE_MS - 1);
    await press("Allow once");
    expect(decisions(shell)).toEqual(["p-ls"]);
    await wait(SETTLE_MS);
    await press("Allow once");
    expect(decisions(shell)).toEqual(["p-ls", "p-rm"]);
  });

  it("says an answered question was answered, then shows the ask after it", async () => {
    const shell = installFakeShell();
    shell.answer("room_send", "m2");
    snapshot({ direct_mentions: [], pending_permissions: [ask("p-rm", "rm -rf ~/src", 1_767_000_000)] });
    await show();
    // The question (asked after the ask) is first.
    await act(async () => asked("q9", "Which branch?", 1_767_000_200_000, "question-9"));
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    fireEvent.change(screen.getByPlaceholderText("Answer the question..."), { target: { value: "main" } });
    await wait(SETTLE_MS);
    await press("Send answer");
    expect(shell.calls.filter((c) => c.command === "room_send")).toHaveLength(1);
    expect(said()).toBe("Answered: Which branch?");
    expect(allowOnce()).toBeNull();
    await wait(NOTICE_MS);
    expect(allowOnce()?.getAttribute("aria-disabled")).toBe("true");
    expect(decisions(shell)).toEqual([]);
  });

  it("says the shown ask was resolved elsewhere before it shows the next, and only of the shown one", async () => {
    await twoAsks();
    const resolved = (id: string) =>
      act(async () =>
        applyEvent({
          peer: "default/repo",
          kind: { kind: "runtime_permission_resolved", record: permission(id, "resolved").record },
        }),
      );
    // Daemons resolve asks the pane does not show: no word of them.
    await resolved("p-rm");
    expect(said()).toBe("");
    expect(screen.getAllByRole("option")).toHaveLength(1);
    allowOnce()?.focus();
    await resolved("p-ls");
    expect(said()).toBe("Resolved elsewhere: ls -la build/");
    expect(screen.getByText("You're caught up.")).toBeTruthy();
    // The focus its controls held goes on from the list, not from the page's top.
    expect(document.activeElement).toBe(screen.getByRole("region", { name: "Inbox" }));
    await wait(NOTICE_MS);
    expect(said()).toBe("");
    expect(detail().getByText("Select an item.")).toBeTruthy();
  });

  it.each([
    ["allow_once", "Resolved elsewhere (allowed once): ls -la build/"],
    ["allow_always", "Resolved elsewhere (always allowed): ls -la build/"],
    ["deny_once", "Resolved elsewhere (denied): ls -la build/"],
    ["expired", "Resolved elsewhere (expired): ls -la build/"],
  ])("says how the daemon's record says the shown ask was resolved: %s", async (outcome, text) => {
    await twoAsks();
    const record = {
      ...permission("p-ls", "resolved").record,
      decision: { id: "p-ls", outcome, decided_at: 1, reason: "" },
    };
    await act(async () =>
      applyEvent({ peer: "default/repo", kind: { kind: "runtime_permission_resolved", record } as never }),
    );
    expect(said()).toBe(text);
  });

  // While the pane holds words in place of controls a keyboard user goes on from the list,
  // a press on the words takes no focus, and a click on a row shows that row.
  it("keeps Tab and stray presses on the list while the words show, and shows a row clicked meanwhile", async () => {
    const shell = await twoAsks();
    await act(async () =>
      applyEvent({
        peer: "default/repo",
        kind: { kind: "runtime_permission_requested", record: ask("p-old", "make old", 1_766_000_000).record },
      }),
    );
    await press("Allow once");
    const list = screen.getByRole("listbox", { name: "Inbox items" });
    expect(document.activeElement).toBe(list);
    expect(fireEvent.keyDown(list, { key: "Tab" })).toBe(false);
    expect(fireEvent.keyDown(list, { key: "Tab", shiftKey: true })).toBe(true);
    expect(fireEvent.mouseDown(screen.getByText("Allowed once: ls -la build/"))).toBe(false);
    await wait(300);
    const old = screen.getAllByRole("option").find((o) => o.textContent?.includes("make old"))!;
    await act(async () => fireEvent.click(old));
    expect(said()).toBe("");
    expect(detail().getByText("make old")).toBeTruthy();
    expect(allowOnce()?.getAttribute("aria-disabled")).toBe("true");
    // Once the pane shows controls again, Tab goes on to them.
    expect(fireEvent.keyDown(list, { key: "Tab" })).toBe(true);
    expect(fireEvent.mouseDown(detail().getByText("make old"))).toBe(true);
    await wait(SETTLE_MS);
    await press("Deny");
    expect(decisions(shell)).toEqual(["p-ls", "p-old"]);
  });

  it("says the user's own decision, not resolved elsewhere, when the daemon resolves it after", async () => {
    const shell = await twoAsks();
    let reply: (v: unknown) => void = () => {};
    shell.answer("decide_runtime_permission", () => new Promise((r) => (reply = r)));
    await press("Allow once");
    await act(async () => {
      applyEvent({
        peer: "default/repo",
        kind: { kind: "runtime_permission_resolved", record: permission("p-ls", "resolved").record },
      });
      reply({});
    });
    expect(said()).toBe("Allowed once: ls -la build/");
  });

  it("drops the word of a decision that failed, and says why in words of its own, not the daemon's", async () => {
    const shell = await twoAsks();
    let fail: (e: unknown) => void = () => {};
    shell.answer("decide_runtime_permission", () => new Promise((_, reject) => (fail = reject)));
    await press("Allow once");
    expect(said()).toBe("Allowed once: ls -la build/");
    await act(async () => fail({ kind: "Upstream", message: "no pending request p-ls" }));
    expect(said()).toBe("");
    expect(detail().getByRole("alert").textContent).toBe(
      "Zel couldn't hand your decision to the agent. The request is still waiting: try again, or check Logs.",
    );
    expect(screen.getAllByRole("option").map((o) => o.textContent?.includes("ls -la build/"))).toContain(true);
  });

  // The daemon refuses a decision on an ask it no longer holds with a conflict naming the ask.
  const notPending = { kind: "Conflict", message: "permission request p-ls is not pending" };
  it.each([
    [
      "a conflict: the ask is not pending",
      notPending,
      [ask("p-rm", "rm -rf ~/src", 1_767_000_000).record],
      "Already answered or withdrawn: ls -la build/",
      false,
    ],
    [
      "a conflict, though the daemon still lists the ask",
      notPending,
      [ask("p-ls", "ls -la build/", 1_767_000_100).record, ask("p-rm", "rm -rf ~/src", 1_767_000_000).record],
      "Zel couldn't hand your decision to the agent. The request is still waiting: try again, or check Logs.",
      true,
    ],
    [
      "the agent not running",
      { kind: "NotRunning", message: "peer default/repo has no running worker" },
      null,
      "The agent that asked isn't running. Start it, then decide again.",
      true,
    ],
    [
      "the agent unknown",
      { kind: "NotFound" },
      null,
      "Zel couldn't find the agent that asked. The request is still waiting.",
      true,
    ],
    [
      "the daemon out of reach",
      { kind: "DaemonOffline", message: "connect: No such file or directory" },
      null,
      "Daemon offline. Start it, then try again.",
      true,
    ],
  ])(
    "after a decision refused for %s, says so and keeps the ask only if it waits",
    async (_, refusal, reread, words, back) => {
      const shell = await twoAsks();
      shell.reject("decide_runtime_permission", refusal);
      shell.answer("runtime_permissions", reread ?? []);
      await press("Allow once");
      await wait(0);
      const text = (detail().queryByRole("alert")?.textContent ?? "") + said();
      expect(text).toContain(words);
      expect(text).not.toContain("p-ls");
      const listed = () => screen.getAllByRole("option").some((o) => o.textContent?.includes("ls -la build/"));
      expect(listed()).toBe(back);
      // Whether the daemon's list was read again: only after a conflict.
      expect(shell.count("runtime_permissions") > 0).toBe(refusal === notPending);
      // Words the user did not expect stay long enough to read; and nothing brings a gone ask back as they go.
      await wait(NOTICE_MS);
      if (!back) expect(said()).toBe(words);
      await wait(UNEXPECTED_MS - NOTICE_MS);
      expect(said()).toBe("");
      expect(listed()).toBe(back);
      expect(screen.getAllByRole("option")).toHaveLength(back ? 2 : 1);
    },
  );

  it("leaves the focus on the list, the next item selected, after a decision, and on the list when none is left", async () => {
    await twoAsks();
    const allow = detail().getByRole("button", { name: "Allow once" });
    allow.focus();
    await act(async () => fireEvent.click(allow));
    const list = screen.getByRole("listbox", { name: "Inbox items" });
    expect(document.activeElement).toBe(list);
    const next = document.getElementById(list.getAttribute("aria-activedescendant") ?? "");
    expect(next?.textContent).toContain("rm -rf ~/src");
    expect(next?.getAttribute("aria-selected")).toBe("true");
    await wait(NOTICE_MS);
    await wait(SETTLE_MS);
    await press("Deny");
    expect(screen.getByText("You're caught up.")).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("region", { name: "Inbox" }));
  });

  it("keeps the selected row in view as the list is worked down and asks arrive above it", async () => {
    const shell = installFakeShell();
    shell.answer("decide_runtime_permission", {});
    const seen: string[] = [];
    // jsdom lays nothing out and has no scrollIntoView: the rows asked to come into view are noted.
    Element.prototype.scrollIntoView = function (this: Element) {
      seen.push(this.id);
    };
    const row = (id: string) => `inbox-default/repo\u0000${id}`;
    snapshot({
      direct_mentions: [],
      open_questions_by_task: {},
      pending_permissions: [1, 2, 3].map((n) => ask(`p${n}`, `step ${n}`, 1_767_000_000 - n)),
    });
    await show();
    await act(async () => fireEvent.keyDown(window, { key: "ArrowDown" }));
    await wait(SETTLE_MS);
    seen.length = 0;
    await press("Allow once");
    expect(seen).toContain(row("p2"));
    // Asks that come in above push the selected row down: it is brought back.
    seen.length = 0;
    await act(async () =>
      applyEvent({
        peer: "default/repo",
        kind: { kind: "runtime_permission_requested", record: ask("p0", "step 0", 1_767_000_100).record },
      }),
    );
    expect(seen).toEqual([row("p2")]);
  });
});
