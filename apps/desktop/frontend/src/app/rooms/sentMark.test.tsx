// The mark of a send the list does not show: its word says where the message
// lies, and one press reads toward it, however far back the daemon's clock
// put it, over a daemon that pages by cursor.

import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeShell } from "../../test/fakeShell";
import { closeRoom, resetRoom, roomDaemon, showRoom } from "../../test/roomView";
import { applyEvent, daemonCache } from "../shared/stores/daemonCache";
import { loadMoreRoomMessages } from "../shared/stores/roomMessages";
import { WINDOW_LIMIT } from "../shared/stores/roomModel";
import { Composer } from "./Composer";
import { deliveries } from "./MessageList";

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const now = Date.now();
const iso = (ms: number) => new Date(ms).toISOString();
const message = (id: string, ms: number, over: Record<string, unknown> = {}) => ({
  id,
  chat_id: "r1",
  content: `text of ${id}`,
  message_type: "text",
  sender_id: "agent-1",
  sender_name: "Builder",
  sender_type: "Agent",
  inserted_at: iso(ms),
  updated_at: iso(ms),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
  ...over,
});
const people = [
  { id: "me", handle: null, name: "Ana", kind: "user", role: "owner", status: "", room_service: null },
  { id: "agent-1", handle: "@builder", name: "Builder", kind: "agent", role: "member", status: "", room_service: null },
];

// A room as a daemon holds it: its order by time then id, a head of the
// newest 100, and older pages of 100 below a cursor naming the place.
type Held = ReturnType<typeof message>;
function daemon(messages: Held[]) {
  const held = [...messages];
  const state = { sequence: 1 };
  const sorted = () => held.sort((a, b) => a.inserted_at.localeCompare(b.inserted_at) || a.id.localeCompare(b.id));
  const slice = (end: number) => {
    const from = Math.max(0, end - 100);
    const page = sorted().slice(from, end);
    return {
      messages: page,
      next_cursor: from > 0 ? `before:${page[0].id}` : null,
      has_more: from > 0,
      account_instance: "acct",
      last_included_mutation_sequence: state.sequence,
    };
  };
  const head = () => ({ chat_id: "r1", ...slice(held.length), recovery: { state: "idle" } });
  const below = (cursor: string) => {
    const at = sorted().findIndex((m) => `before:${m.id}` === cursor);
    return { ...slice(at), page: 1, total_pages: 1, limit: 100 };
  };
  // A change as the daemon makes it: to what it holds, streamed with the next sequence.
  const change = (id: string, content: string | null) => {
    const at = held.findIndex((m) => m.id === id);
    const edited = { ...held[at], content: content ?? "" };
    if (content === null) held.splice(at, 1);
    else held[at] = edited;
    state.sequence++;
    const mutation =
      content === null
        ? { kind: "delete", chat_id: "r1", message_id: id }
        : { kind: "upsert", chat_id: "r1", message: edited };
    applyEvent({
      peer: "human/default",
      kind: { kind: "room_message_mutation", account_instance: "acct", sequence: state.sequence, mutation },
    } as never);
  };
  return { held, sorted, head, below, change };
}

function open(room: ReturnType<typeof daemon>, sentAt: number): FakeShell {
  const shell = roomDaemon(people);
  shell.answer("room_message_snapshot", () => room.head());
  shell.answer("refresh_room_messages", () => room.head());
  shell.answer("room_messages", (args?: Record<string, unknown>) =>
    room.below(String((args?.query as { cursor: string }).cursor)),
  );
  // The daemon stamps the send by its own clock, keeps it and streams it.
  shell.answer("room_send", () => {
    const copy = message("m-sent", sentAt, { sender_id: "me", sender_name: "Ana", sender_type: "user" });
    room.held.push(copy);
    setTimeout(() =>
      applyEvent({ peer: "human/default", kind: { kind: "room_message", chat_id: "r1", message: copy } } as never),
    );
    return "m-sent";
  });
  return shell;
}

const wait = (ms: number) => act(() => new Promise((r) => setTimeout(r, ms)));
const mark = () => screen.queryByRole("button", { name: /^Sent, shown|^Loading…$/ })?.textContent ?? null;
// In the window (the page's layout, which brings it on screen, is the window test's).
const inWindow = () => (daemonCache.get().roomMessagesByChat.r1 ?? []).some((m) => m.id === "m-sent");

async function send() {
  const box = screen.getByLabelText("Message");
  fireEvent.change(box, { target: { value: "ship it" } });
  fireEvent.click(screen.getByTitle("Mention (@)"));
  await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
  // Past the wait before the mark shows.
  await wait(300);
}

// Until the press is answered: the mark gone with the message drawn, or gone for good.
async function press(): Promise<void> {
  await act(async () => fireEvent.click(screen.getByRole("button", { name: /^Sent, shown/ })));
  for (let i = 0; i < 200 && mark() === "Loading…"; i++) await wait(5);
}

beforeEach(resetRoom);
afterEach(closeRoom);

// 3,000 messages: the first 20 older than two days, the rest since, a minute apart.
const longRoom = () =>
  daemon(
    Array.from({ length: 3000 }, (_, i) =>
      message(
        `m${String(i).padStart(5, "0")}`,
        i < 20 ? now - 3 * DAY + i * 60_000 : now - 2 * DAY + HOUR + i * 50_000,
      ),
    ),
  );

describe("the mark of a send the list does not show", () => {
  it.each([
    // [case, daemon's stamp of the send, pages read back before the send, word]
    ["at the head, the send two days back", now - 2 * DAY, 0, "Sent, shown above"],
    ["reading older pages, the send older than the window", now - 2 * DAY, 12, "Sent, shown above"],
    ["reading older pages, the send newer than the window", now + HOUR, 12, "Sent, shown below"],
  ])("%s: says where the message lies", async (_, sentAt, back, word) => {
    const room = longRoom();
    open(room, sentAt);
    await showRoom();
    for (let i = 0; i < back; i++) await act(() => loadMoreRoomMessages("r1", "default"));
    expect(daemonCache.get().roomMsgHasNewerByChat.r1 ?? false).toBe(back > 0);
    await send();
    expect(inWindow()).toBe(false);
    expect(mark()).toBe(word);
  });

  it("reaches a send 29 pages back in one press, shown among its neighbours, the word right throughout", async () => {
    const room = longRoom();
    const shell = open(room, now - 2 * DAY);
    await showRoom();
    await send();
    expect(mark()).toBe("Sent, shown above");
    const words = new Set<string>();
    const watch = setInterval(() => {
      const w = mark();
      if (w) words.add(w);
    }, 1);
    const reads = shell.count("room_messages");
    await press();
    clearInterval(watch);
    expect(inWindow()).toBe(true);
    expect(mark()).toBeNull();
    expect(words.has("Sent, shown below")).toBe(false);
    // Read by cursor straight toward it: one page for each hundred between.
    expect(shell.count("room_messages") - reads).toBeLessThanOrEqual(31);
    const order = room.sorted().map((m) => m.id);
    const at = order.indexOf("m-sent");
    const window = daemonCache.get().roomMessagesByChat.r1.map((m) => m.id);
    const i = window.indexOf("m-sent");
    expect(window.slice(i - 1, i + 2)).toEqual(order.slice(at - 1, at + 2));
    expect(window.length).toBeLessThanOrEqual(1000);
  });

  it("reaches it across changes made while it reads: a delete stays, an edit shows", async () => {
    const room = longRoom();
    const shell = open(room, now - 2 * DAY);
    await showRoom();
    await send();
    let changed = false;
    shell.answer("room_messages", (args?: Record<string, unknown>) => {
      const cursor = String((args?.query as { cursor: string }).cursor);
      // On the last stretch, before a page is read, messages the pages before it brought change.
      if (cursor === "before:m00600" && !changed) {
        changed = true;
        room.change("m00850", null);
        room.change("m00750", "edited while read");
      }
      return room.below(cursor);
    });
    await press();
    expect(inWindow()).toBe(true);
    expect(mark()).toBeNull();
    const window = daemonCache.get().roomMessagesByChat.r1;
    expect(changed).toBe(true);
    expect(window.map((m) => m.id)).not.toContain("m00850");
    expect(window.find((m) => m.id === "m00750")?.content).toBe("edited while read");
  });

  it("reaches a send newer than the window from 1,500 back in one press", async () => {
    const room = longRoom();
    open(room, now + HOUR);
    await showRoom();
    for (let i = 0; i < 15; i++) await act(() => loadMoreRoomMessages("r1", "default"));
    await send();
    expect(mark()).toBe("Sent, shown below");
    await press();
    expect(inWindow()).toBe(true);
    expect(mark()).toBeNull();
  });
});

describe("the marks of the window's own sends", () => {
  it("are kept for as many sends as a window shows, the newest, however many it sent", async () => {
    const shell = roomDaemon(people);
    let sent = 0;
    shell.answer("room_send", () => `m-own-${++sent}`);
    await act(async () => {
      render(<Composer chat="r1" profile="default" self="me" participants={people as never} />);
    });
    const box = screen.getByLabelText("Message");
    for (let i = 0; i < WINDOW_LIMIT + 200; i++) {
      fireEvent.change(box, { target: { value: `send ${i} @Bu` } });
      await act(async () => fireEvent.keyDown(box, { key: "Tab" }));
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    }
    expect(sent).toBe(WINDOW_LIMIT + 200);
    expect(deliveries.size).toBe(WINDOW_LIMIT);
    expect(deliveries.get(`m-own-${sent}`)).toBe("sent");
    expect(deliveries.has(`m-own-${sent - WINDOW_LIMIT}`)).toBe(false);
    // 1,200 sends through the composer: a minute alone, more beside other suites on a loaded machine.
  }, 600_000);
});
