import { describe, expect, it } from "vitest";
import type { ChatRoom, RoomMessage } from "../../bindings";
import {
  answersMessage,
  composeContent,
  draftParts,
  fileUrl,
  insertToken,
  removeTokenBefore,
  localEcho,
  pickerChoices,
  sendCheck,
  type DraftPart,
  type Locality,
} from "../shared/composer/composer";
import { failureSummary, sizeError } from "../shared/attachments/files";
import {
  collapsed,
  dayStarts,
  displayText,
  messageType,
  passes,
  previewText,
  systemInfo,
  toolPayload,
} from "../shared/rooms/messageText";
import { openTurns } from "./activity";
import { groupRooms, leaveDialog, mergeAgentRooms, orgOps, roomToEnter } from "../shared/rooms/roomList";
import { senderFace } from "./MessageList";

const msg = (over: Partial<RoomMessage>): RoomMessage => ({
  id: "m",
  chat_id: "c",
  content: "",
  message_type: "text",
  sender_id: "u",
  sender_name: "",
  sender_type: "User",
  inserted_at: "",
  updated_at: "",
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
  ...over,
});
const text = (t: string): DraftPart => ({ kind: "text", text: t });
const at = (id: string): DraftPart => ({ kind: "mention", id, name: id });

describe("message text", () => {
  it.each([
    ["tool_call", "tool_call"],
    ["memory", "memory"],
    ["reaction", "text"],
    ["", "text"],
  ])("type %s reads as %s", (type, want) => expect(messageType(msg({ message_type: type }))).toBe(want));

  it.each([
    [
      { system_event: "agent_online", content: "Builder is online" },
      { event: "agent_online", subject: "", text: "Builder is online" },
    ],
    [
      { content: "[system:participant_added @ana] Ana joined the room" },
      { event: "participant_added", subject: "ana", text: "Ana joined the room" },
    ],
    [{ content: "[system:agent_offline]Builder left" }, { event: "agent_offline", subject: "", text: "Builder left" }],
    [{ content: "not [system:x] at the start" }, null],
  ])("system rows: %j", (over, want) => expect(systemInfo(msg(over))).toEqual(want));

  const Q = "\u2063";
  it.each([
    ["Which branch?\n\nReply with `Answer AB12CD34: <answer>`.", "Which branch?"],
    [
      `Which branch?\n\nReply with \`Answer AB12CD34: <answer>\`.\n${Q}zel-hitl-question${Q}123e4567-e89b-12d3-a456-426614174000`,
      "Which branch?",
    ],
    ["Reply with `Answer lower123: <answer>`.", "Reply with `Answer lower123: <answer>`."],
    [`@[[agent-1]] ${Q}zel-hitl-answer${Q}\nAnswer AB12CD34: main\nAnswer ZZ99ZZ99: yes`, "@[[agent-1]] main\nyes"],
    [`${Q}zel-hitl-answer${Q}Answer AB12CD34: main`, "main"],
  ])("question and answer conventions: %j", (content, want) => expect(displayText(content)).toBe(want));

  it("collapses content over 2,000 characters to 1,200 and counts thousands", () => {
    expect(collapsed("x".repeat(2000))).toBeNull();
    expect(collapsed("x".repeat(2001))).toEqual({ head: "x".repeat(1200) + "…", label: "Show all (2.0k chars)" });
    expect(collapsed("x".repeat(1_000_000))?.label).toBe("Show all (1000.0k chars)");
  });

  it("reads tool payloads that are not JSON as text", () => {
    expect(toolPayload(msg({ content: '{"a":1}' }))).toEqual({ kind: "json", text: '{\n  "a": 1\n}' });
    expect(toolPayload(msg({ content: "{not json" }))).toEqual({ kind: "text", text: "{not json" });
    expect(toolPayload(msg({ content: "  " }))).toEqual({ kind: "empty" });
  });

  it("filters by type and sender, and system rows by their own switch", () => {
    const f = { types: ["text" as const], senders: ["a"], showSystem: false };
    expect(passes(msg({ sender_id: "a" }), f)).toBe(true);
    expect(passes(msg({ sender_id: "b" }), f)).toBe(false);
    expect(passes(msg({ sender_id: "a", message_type: "thought" }), f)).toBe(false);
    expect(passes(msg({ sender_id: "a", message_type: "weird" }), f)).toBe(true);
    expect(passes(msg({ system_event: "agent_online" }), f)).toBe(false);
    expect(passes(msg({ system_event: "agent_online" }), { ...f, showSystem: true })).toBe(true);
  });

  it("previews replace mention tokens by spaces", () => {
    expect(previewText("@[[a1]]please\n\n  check @[[b2]]")).toBe("please check");
  });
});

describe("day separators", () => {
  it("marks the first message of each local day, oldest first, with Today and Yesterday last", () => {
    const now = new Date(2026, 11, 17, 12, 0);
    const day = (d: number, h: number, id: string) =>
      msg({ id, inserted_at: new Date(2026, 11, d, h, 0).toISOString() });
    const list = [
      day(14, 9, "a"),
      day(14, 18, "b"),
      day(16, 8, "c"),
      day(16, 23, "d"),
      day(17, 0, "e"),
      day(17, 11, "f"),
    ];
    expect([...dayStarts(list, now)]).toEqual([
      ["a", "Monday, December 14"],
      ["c", "Yesterday"],
      ["e", "Today"],
    ]);
    // A message without a readable time takes no separator and splits no day.
    expect([...dayStarts([day(16, 8, "c"), msg({ id: "x" }), day(16, 9, "d")], now)]).toEqual([["c", "Yesterday"]]);
  });
});

describe("composer", () => {
  it.each([
    ["/home/ana/notes.md", "file:///home/ana/notes.md"],
    ["/home/ana/my file (1)!.txt", "file:///home/ana/my%20file%20%281%29%21.txt"],
    ["/tmp/it's*#?%.txt", "file:///tmp/it%27s%2A%23%3F%25.txt"],
    ["C:\\Users\\Ana\\a b.png", "file:///C:/Users/Ana/a%20b.png"],
  ])("file URL of %s", (path, want) => expect(fileUrl(path)).toBe(want));

  it.each<[DraftPart[], string, string[]]>([
    [[at("a"), text("  fix   the\t build  ")], "fix the build", ["a"]],
    [[text("line one  \n   line two\n\n")], "line one\nline two", []],
    [[at("a"), text(" and "), at("b"), text(" and "), at("a"), text(" done")], "and and done", ["a", "b"]],
  ])("content and mentions of %j", (parts, content, mentions) =>
    expect(composeContent(parts, [])).toEqual({ content, mentions }),
  );

  it("reads the tokens of a draft's text, the longest name first, and drops an edited one", () => {
    const tagged = [
      { id: "a", name: "Ana" },
      { id: "am", name: "Ana Maria" },
    ];
    expect(draftParts("hi @Ana Maria and @Ana, go", tagged)).toEqual([
      text("hi "),
      { kind: "mention", id: "am", name: "Ana Maria" },
      text(" and "),
      { kind: "mention", id: "a", name: "Ana" },
      text(", go"),
    ]);
    expect(composeContent(draftParts("@An fix it", tagged), [])).toEqual({ content: "@An fix it", mentions: [] });
    expect(draftParts("", tagged)).toEqual([text("")]);
  });

  it.each<[string, number, boolean, string, number]>([
    ["ask @Bu", 7, true, "ask @Builder ", 13],
    ["ask", 3, false, "ask @Builder ", 13],
    ["ask  then", 4, false, "ask @Builder then", 13],
    ["", 0, false, "@Builder ", 9],
  ])("picking in %j at %i", (textIn, caret, typed, want, wantCaret) =>
    expect(insertToken(textIn, caret, "Builder", typed)).toEqual({ text: want, caret: wantCaret }),
  );

  it("takes a whole token on Backspace just after it, and nothing elsewhere", () => {
    const tagged = [{ id: "b", name: "Builder" }];
    expect(removeTokenBefore("go @Builder now", 11, tagged)).toEqual({ text: "go  now", caret: 3 });
    expect(removeTokenBefore("go @Builder now", 12, tagged)).toEqual({ text: "go now", caret: 3 });
    expect(removeTokenBefore("go @Builder now", 14, tagged)).toBeNull();
  });

  it("adds one line per file after a blank line", () => {
    const files = [
      { name: "a.png", path: "/x/a.png" },
      { name: "b c.txt", path: "/x/b c.txt" },
    ];
    expect(composeContent([at("a"), text("see")], files).content).toBe(
      "see\n\n📎 [a.png](file:///x/a.png)\n📎 [b c.txt](file:///x/b%20c.txt)",
    );
    expect(composeContent([at("a")], files.slice(0, 1)).content).toBe("📎 [a.png](file:///x/a.png)");
  });

  it("puts the tokens in front of the locally shown copy", () => {
    expect(localEcho("hi", ["a", "b"])).toBe("@[[a]] @[[b]] hi");
  });

  const ready = (all_local: boolean, remote: string[] = []): Locality => ({
    state: "ready",
    value: { all_local, remote },
  });
  const file = { id: "f", name: "a", path: "/a", mime: "" };
  it.each<[DraftPart[], (typeof file)[], Locality, unknown]>([
    [[text("  ")], [], ready(true), { ok: false, reason: "empty" }],
    [
      [at("a"), text("hi")],
      [file],
      ready(false, ["r1"]),
      { ok: false, reason: "blocked", note: "Attachments are stored on this computer — Remote Ray can't open them." },
    ],
    [
      [at("a"), text("hi")],
      [file],
      { state: "checking" },
      { ok: false, reason: "blocked", note: "Checking who's in this room…" },
    ],
    [
      [at("a"), text("hi")],
      [file],
      { state: "failed" },
      { ok: false, reason: "blocked", note: "Attachments are off — couldn't verify this room's participants." },
    ],
    [[text("hi")], [], ready(true), { ok: false, reason: "mention" }],
    [[at("a")], [file], ready(true), { ok: true }],
  ])("send check %#", (parts, files, locality, want) =>
    expect(sendCheck(parts, files, locality, (id) => (id === "r1" ? "Remote Ray" : id))).toEqual(want),
  );

  it("refuses files over 32 MB and words several failures", () => {
    expect(sizeError("big.bin", 32 * 1024 * 1024)).toBeNull();
    expect(sizeError("big.bin", 32 * 1024 * 1024 + 1)).toBe("big.bin is larger than 32 MB");
    expect(sizeError("", 40e6)).toBe("pasted file is larger than 32 MB");
    expect(
      failureSummary([
        { name: "a", error: "disk full" },
        { name: "b", error: "gone" },
      ]),
    ).toBe("2 files failed: a, b — disk full");
  });

  it("offers the untagged participants and says why the list is empty", () => {
    const people = [
      { id: "me", name: "Me" },
      { id: "a", name: "Athena", handle: "@athena" },
      { id: "b", name: "Builder" },
    ];
    expect(pickerChoices(people, [], "ath", "me").list.map((p) => p.id)).toEqual(["a"]);
    expect(pickerChoices(people, [], "zzz", "me").empty).toBe("No match");
    expect(pickerChoices(people, [at("a"), at("b")], "", "me").empty).toBe("Everyone's already tagged");
    expect(pickerChoices(people.slice(0, 1), [], "", "me").empty).toBe("No one else to tag");
  });

  it("writes answers to several questions as one message", () => {
    const long = "p".repeat(130);
    expect(
      answersMessage([
        { prompt: "Ship it?", kind: "yes_no", choice: [1] },
        { prompt: long, kind: "options", labels: ["red", "green", "blue"], choice: [0, 2] },
        { prompt: "Go", kind: "confirm", labels: [] },
        { prompt: "Why", kind: "text", text: "  because \n" },
      ]),
    ).toBe(
      `Re: "Ship it?"\n\nNo\n\n---\n\nRe: "${"p".repeat(119)}…"\n\nred, blue\n\n---\n\nRe: "Go"\n\nConfirm\n\n---\n\nRe: "Why"\n\nbecause`,
    );
  });
});

const room = (id: string, updated_at = ""): ChatRoom => ({
  id,
  title: id,
  task_id: "",
  updated_at,
  last_message_at: null,
});

describe("room list", () => {
  it("groups pinned rooms, folders with their pins first, then recent", () => {
    const rooms = ["a", "b", "c", "d", "e"].map((id) => room(id));
    const org = {
      folders: [
        { id: "f1", name: "Work" },
        { id: "f2", name: "Empty" },
      ],
      assignments: { c: "f1", d: "f1", e: "gone" },
      pinned: ["b", "d"],
      collapsed: [],
      archived: {},
    };
    expect(groupRooms(rooms, org).map((g) => [g.title, g.rooms.map((r) => r.id)])).toEqual([
      ["Pinned", ["b"]],
      ["Work", ["d", "c"]],
      ["Empty", []],
      ["Recent", ["a", "e"]],
    ]);
    expect(groupRooms([], { ...org, folders: [] })).toEqual([]);
  });

  it("merges agent rooms by id keeping the newest, newest first", () => {
    const merged = mergeAgentRooms([[room("x", "2026-01-01"), room("y", "2026-01-03")], [room("x", "2026-01-05")]]);
    expect(merged.map((r) => [r.id, r.updated_at])).toEqual([
      ["x", "2026-01-05"],
      ["y", "2026-01-03"],
    ]);
  });

  it("drops a deleted folder's assignments and collapse state", () => {
    const org = orgOps.toggleCollapsed(
      orgOps.move(
        orgOps.addFolder({ folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} }, "f", "F"),
        ["a"],
        "f",
      ),
      "f",
    );
    expect(orgOps.deleteFolder(org, "f")).toEqual({
      folders: [],
      assignments: {},
      pinned: [],
      collapsed: [],
      archived: {},
    });
  });

  it.each([
    [[{ owned: false, observeOnly: false }], false, "Leave room?", null],
    [[{ owned: true, observeOnly: false }], true, "Delete room?", "Leave & delete"],
    [
      [
        { owned: true, observeOnly: false },
        { owned: false, observeOnly: false },
      ],
      false,
      "Delete 1 owned room and leave the rest?",
      null,
    ],
    [
      [
        { owned: true, observeOnly: false },
        { owned: true, observeOnly: false },
        { owned: false, observeOnly: false },
      ],
      true,
      "Delete 2 owned rooms and leave the rest?",
      "Continue & delete files",
    ],
    [
      [
        { owned: false, observeOnly: false },
        { owned: false, observeOnly: false },
        { owned: true, observeOnly: true },
      ],
      false,
      "Leave 2 rooms?",
      null,
    ],
  ])("leave dialog %#", (roles, files, title, button) => {
    const d = leaveDialog(roles, files);
    expect(d.title).toBe(title);
    expect(d.buttons?.deleteFiles ?? null).toBe(button);
  });
});

describe("entering Rooms", () => {
  const agent = [room("a2", "2026-01-04"), room("a1", "2026-01-02")];
  const mine = [room("m1", "2026-01-01"), room("m2", "2026-01-09"), room("m3", "2026-01-03")];
  it.each([
    ["the newest agent chat first", agent, [], mine, true, "a2"],
    ["skipping hidden agent chats", agent, ["a2"], mine, true, "a1"],
    ["else the newest of my rooms once agent rooms are in", agent, ["a1", "a2"], mine, true, "m2"],
    ["nothing while agent rooms may still come", [], [], mine, false, null],
    ["nothing when there is no room", [], [], [], true, null],
  ] as const)("opens %s", (_name, agentRooms, hidden, rooms, loaded, want) => {
    expect(roomToEnter([...agentRooms], [...hidden], [...rooms], loaded)).toBe(want);
  });
});

describe("own messages", () => {
  it.each([
    [
      "history under the user's id",
      msg({ sender_id: "me", sender_name: "Ada Lovelace" }),
      "Ada Lovelace",
      { own: true, label: "you", avatar: "AL" },
    ],
    [
      "a just-sent copy named you",
      msg({ sender_id: "me", sender_name: "you" }),
      "Ada Lovelace",
      { own: true, label: "you", avatar: "AL" },
    ],
    [
      "a just-sent copy before the participants load",
      msg({ sender_id: "me", sender_name: "you" }),
      "",
      { own: true, label: "you", avatar: "YO" },
    ],
    [
      "an agent that shares the user's id is not the user",
      msg({ sender_id: "me", sender_name: "Bot", sender_type: "Agent" }),
      "Ada Lovelace",
      { own: false, label: "Bot", avatar: "BO" },
    ],
    [
      "someone else",
      msg({ sender_id: "u-grace", sender_name: "Grace Hopper" }),
      "Ada Lovelace",
      { own: false, label: "Grace Hopper", avatar: "GH" },
    ],
  ])("%s", (_name, m, selfName, want) => {
    expect(senderFace(m, "me", selfName)).toEqual(want);
  });
});

describe("live activity", () => {
  const e = (peer: string, kind: Record<string, unknown>, at: number, room = "r1") => ({
    peer,
    session: "s1",
    room,
    activity: { kind, at_epoch_ms: at },
  });
  it("shows open turns with the running tool and the count of further tools, and drops ended or idle ones", () => {
    const entries = [
      e("p/a", { kind: "turn_started", prompt_preview: "" }, 1000),
      e("p/a", { kind: "tool_call_started", tool_call_id: "1", tool_name: "shell", tool_input: "" }, 2000),
      e("p/a", { kind: "tool_call_started", tool_call_id: "2", tool_name: "read", tool_input: "" }, 3000),
      e("p/b", { kind: "turn_started", prompt_preview: "" }, 1000),
      e("p/c", { kind: "turn_started", prompt_preview: "" }, 1000),
      e("p/c", { kind: "turn_ended" }, 2000),
      e("p/d", { kind: "turn_started", prompt_preview: "" }, 1000, "other"),
      { peer: "p/e", session: "s", room: "r1", activity: "not a report" },
    ];
    expect(openTurns(entries, "r1", 5000).map((t) => [t.peer, t.label])).toEqual([
      ["p/a", "⚙ read (+1)"],
      ["p/b", "thinking…"],
    ]);
    expect(openTurns(entries, "r1", 1000 + 120_000).map((t) => t.peer)).toEqual(["p/a"]);
  });
});
