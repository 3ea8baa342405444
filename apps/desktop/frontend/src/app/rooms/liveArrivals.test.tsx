// What a screen reader hears of the room on screen: the messages that arrive
// live, each once, wherever they land in time, a burst in one saying; never a
// row the list draws from what the room held or read.

import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { listenTo } from "../../test/sayings";
import * as room from "../../test/roomView";
import { applyDroppedEvents, applyEvent, applyEvents, daemonCache } from "../shared/stores/daemonCache";
import * as markdown from "../shared/markdown/Markdown";
import { loadMoreRoomMessages } from "../shared/stores/roomMessages";
import { WindowVoice } from "../shared/ui/Voice";
import { MentionsToldApart } from "./arrivalSpeech";
import { RoomView } from "./RoomView";

const msg = room.roomMessage;
const page = (messages: unknown[], more: boolean) => ({
  chat_id: "r1",
  account_instance: "acct",
  last_included_mutation_sequence: 1,
  messages,
  next_cursor: more ? "older-1" : null,
  has_more: more,
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
});
const live = (m: ReturnType<typeof room.roomMessage>) => ({
  peer: "human/default",
  kind: { kind: "room_message", chat_id: m.chat_id, message: m },
});

// Everything the room's own region has said so far.
let heard: string[] = [];
let listening: ReturnType<typeof listenTo> | null = null;
function listen() {
  listening = listenTo(document.querySelector(".message-pane > [role=status]")!);
  heard = listening.heard;
}
const gathered = () => act(() => new Promise((r) => setTimeout(r, 500)));

beforeEach(room.resetRoom);
afterEach(() => {
  listening?.stop();
  room.closeRoom();
});

async function openRoom() {
  const held = Array.from({ length: 120 }, (_, i) => msg(i));
  const shell = room.roomDaemon([]);
  shell.answer("room_message_snapshot", page(held.slice(20), true));
  shell.answer("refresh_room_messages", page(held.slice(20), true));
  shell.answer("room_messages", { ...page(held.slice(0, 20), false), page: 1, total_pages: 1, limit: 100 });
  await room.showRoom();
  listen();
  return shell;
}

it("keeps the list silent and says nothing of what the room held or paged in", async () => {
  await openRoom();
  expect(screen.getByRole("log", { name: "Messages" }).getAttribute("aria-live")).toBe("off");
  await act(() => loadMoreRoomMessages("r1", "default"));
  await gathered();
  expect(daemonCache.get().roomMessagesByChat.r1.length).toBe(120);
  expect(heard).toEqual([]);
});

it("says a live message once, whole; told again by the stream or a read, it is no news", async () => {
  await openRoom();
  await act(async () => applyEvent(live(msg(200, { content: "@[[me]] the **build** is green" }))));
  await act(async () => applyEvent(live(msg(200, { content: "@[[me]] the **build** is green" }))));
  await gathered();
  expect(heard).toEqual(["New message from Builder: the build is green"]);
});

// Wherever a message lands in time it arrived: each is counted in a saying, once.
it.each([
  ["a burst", [201, 202, 203, 204].map((i) => msg(i))],
  ["the same second as the newest, with a lower id, second", [msg(201, { id: "m9" }), msg(201, { id: "m1" })]],
  ["one stamped before messages the room held", [msg(201), msg(30, { id: "m-late" })]],
])("says %s: how many, and the first whole", async (_case, messages) => {
  await openRoom();
  await act(async () => applyEvents(messages.map(live)));
  await gathered();
  expect(heard).toEqual([`${messages.length} new messages in Launch, the first from Builder: ${messages[0].content}`]);
});

it("says neither the user's own message, nor one of another room, nor one the room held or deleted", async () => {
  await openRoom();
  await act(async () => {
    applyEvent(live(msg(300, { sender_id: "me", sender_name: "Ana", sender_type: "user" })));
    applyEvent(live(msg(301, { chat_id: "r2" })));
    applyEvent(live(msg(50, { content: "an edit of a message held" })));
    applyEvent({
      peer: "human/default",
      kind: {
        kind: "room_message_mutation",
        account_instance: "acct",
        sequence: 9,
        mutation: { kind: "delete", chat_id: "r1", message_id: "m-gone" },
      },
    });
    applyEvent(live(msg(302, { id: "m-gone" })));
  });
  await gathered();
  expect(heard).toEqual([]);
});

it("words only the first of a flood: the rest are counted, each batch's worth at the cost of one", async () => {
  await openRoom();
  const worded = vi.spyOn(markdown, "plainPreview");
  for (let batch = 0; batch < 40; batch++)
    await act(async () => applyEvents(Array.from({ length: 50 }, (_, i) => live(msg(200 + batch * 50 + i)))));
  await gathered();
  // What waits to be said is a count per room and the first whole, not every message worded.
  expect(worded.mock.calls.length).toBeLessThanOrEqual(40);
  expect(heard[0]).toMatch(/^\d+ new messages in Launch, the first from Builder: hello 200$/);
  worded.mockRestore();
});

it("keeps no arrival once told, nor any for the room once it is on no screen", async () => {
  await openRoom();
  const kept = () => daemonCache.get().roomArrivalsByChat.r1?.recent.length ?? 0;
  const flood = async (from: number) => {
    for (let batch = 0; batch < 30; batch++)
      await act(async () => applyEvents(Array.from({ length: 50 }, (_, i) => live(msg(from + batch * 50 + i)))));
  };
  await flood(200);
  expect(daemonCache.get().roomArrivalsByChat.r1.count).toBe(1500);
  expect(kept()).toBe(0);
  room.closeRoom();
  await flood(2000);
  expect(kept()).toBe(0);
});

it("counts the messages a cut backlog dropped among the arrivals, each once", async () => {
  await openRoom();
  await act(async () => applyDroppedEvents([live(msg(201)), live(msg(60, { id: "m-early" })), live(msg(50))]));
  await gathered();
  expect(heard).toEqual(["2 new messages in Launch, the first from Builder: hello 201"]);
});

it("leaves a mention of the user to the window's Inbox announcements, where the window tells them apart", async () => {
  const held = Array.from({ length: 10 }, (_, i) => msg(i));
  const shell = room.roomDaemon([]);
  shell.answer("room_message_snapshot", page(held, false));
  shell.answer("refresh_room_messages", page(held, false));
  let container: HTMLElement | null = null;
  await act(async () => {
    container = render(
      <WindowVoice>
        <MentionsToldApart>
          <RoomView chat="r1" profile="default" />
        </MentionsToldApart>
      </WindowVoice>,
    ).container;
  });
  await act(() => new Promise((r) => setTimeout(r, 20)));
  expect(document.querySelector(".message-pane > [role=status]")).toBeNull();
  listening = listenTo(container!.lastElementChild!);
  heard = listening.heard;
  await act(async () => applyEvents([live(msg(200, { content: "@[[me]] sign off?" })), live(msg(201))]));
  await gathered();
  expect(heard).toEqual(["New message from Builder: hello 201"]);
});

it("says what an agent's own chat on screen receives live, and nothing of its history", async () => {
  room
    .agentChatDaemon([])
    .answer("chat_history", [
      { id: "h1", chat_id: "own", content: "earlier work", kind: "text", sender_id: "agent-1", sender_name: "Builder" },
    ]);
  await room.showAgentChat();
  expect(screen.getByText("earlier work")).toBeTruthy();
  listen();
  const inbound = (id: string, content: string) =>
    applyEvent({
      peer: "default/builder",
      kind: {
        kind: "inbound",
        message: {
          chat_id: "own",
          message_id: id,
          sender_id: "u-grace",
          sender_name: "Grace",
          sender_handle: "grace",
          sender_type: "user",
          content,
          enqueued_at: 1_797_500_000,
          addressed_to_user: false,
        },
      },
    });
  await act(async () => inbound("i-1", "run the suite"));
  await gathered();
  expect(heard).toEqual(["New message from Grace: run the suite"]);
});
