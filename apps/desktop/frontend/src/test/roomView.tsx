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
