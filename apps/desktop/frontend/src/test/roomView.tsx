// One room, "r1" of the default profile, in its view over a stand-in shell: a
// test answers the room's messages itself; the rest of what the view asks for
// as it opens is answered here.

import { act, cleanup, render } from "@testing-library/react";
import { setShellInterface } from "../bridge";
import { drafts } from "../app/rooms/Composer";
import { RoomView } from "../app/rooms/RoomView";
import { daemonCache, resetDaemonCache } from "../app/shared/stores/daemonCache";
import { installFakeShell, type FakeShell } from "./fakeShell";

// Before each test: the signed-in user "me" and the room, no drafts.
export function resetRoom() {
  resetDaemonCache();
  drafts.set({ byKey: {} });
  daemonCache.set({
    whoamiByProfile: { default: "me" },
    rooms: [{ id: "r1", title: "Launch", task_id: "", updated_at: "", last_message_at: null }],
  });
}

// After each test: the view gone and the stand-in with it.
export function closeRoom() {
  cleanup();
  setShellInterface(null);
}

// The stand-in, installed, with the room's participants; one agent, "agent-1", is remote.
export function roomDaemon(people: unknown[]): FakeShell {
  const shell = installFakeShell();
  shell.answer("room_participants", people);
  shell.answer("room_locality", { all_local: false, remote: ["agent-1"] });
  shell.answer("artifact_list", []);
  shell.answer("set_window_attention", null);
  shell.answer("track_analytics_event", null);
  return shell;
}

// Renders the room's view and lets it read the stand-in.
export async function showRoom() {
  await act(async () => {
    render(<RoomView chat="r1" profile="default" />);
  });
  await act(() => new Promise((r) => setTimeout(r, 20)));
}

// Message i of the room, a second after the one before, from the agent "agent-1".
export const roomMessage = (i: number, over: Record<string, unknown> = {}) => ({
  id: `m${String(i).padStart(5, "0")}`,
  chat_id: "r1",
  content: `hello ${i}`,
  message_type: "text",
  sender_id: "agent-1",
  sender_name: "Builder",
  sender_type: "Agent",
  inserted_at: new Date(Date.UTC(2026, 0, 1, 9, 0, i)).toISOString(),
  updated_at: new Date(Date.UTC(2026, 0, 1, 9, 0, i)).toISOString(),
  tool_name: null,
  tool_call_id: null,
  system_event: null,
  system_subject: null,
  ...over,
});

// The stand-in for the agent "default/builder"'s own chat "own", read through the agent; a test answers its history.
export function agentChatDaemon(people: unknown[]): FakeShell {
  const shell = installFakeShell();
  shell.answer("participants", people);
  shell.answer("room_locality", { all_local: true, remote: [] });
  shell.answer("set_window_attention", null);
  daemonCache.set({ rooms: [], chatsByPeer: { "default/builder": [{ id: "own", title: "Own chat" } as never] } });
  return shell;
}

export async function showAgentChat() {
  await act(async () => {
    render(<RoomView chat="own" profile="default" />);
  });
  await act(() => new Promise((r) => setTimeout(r, 20)));
}
