// The main window over a stand-in shell that answers what the window asks for
// as it starts: an account list, one agent, one room and a healthy daemon.

import { act, render } from "@testing-library/react";
import { MainWindow } from "../app/shell/MainWindow";
import { SignInGate } from "../app/signin/SignInGate";
import { installFakeShell, type FakeShell } from "./fakeShell";

export const SIGNED_IN = [
  { profile: "default", base_url: "", signed_in: true, auth_kind: "oauth", auth_state: "active" },
];

const empty = { rooms: [], recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 } };
const agent = {
  peer: {
    scope: "repo",
    profile: "default",
    cwd: "",
    agent_id: "ag-b",
    agent_name: "Builder",
    handle: "",
    host: "",
    started_at: 0,
    host_sessions: [],
    identity_class: null,
  },
  state: "connected",
  running: true,
  warning: "",
};

// The stand-in, installed; a test adds or replaces answers of its own.
export function mainWindowDaemon(accounts: unknown[]): FakeShell {
  const shell = installFakeShell();
  shell.answer("accounts", accounts);
  shell.answer("whoami", { id: "u1" });
  shell.answer("deployment_status", {});
  shell.answer("list_peers", [agent]);
  shell.answer("account_room_snapshot", empty);
  shell.answer("refresh_account_rooms", {
    ...empty,
    rooms: [{ id: "r1", title: "Launch plan", task_id: "", updated_at: "", last_message_at: null }],
  });
  shell.answer("room_org", { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} });
  shell.answer("daemon_health", { kind: "healthy" });
  shell.answer("connection_status", { state: "Online", version: "1", wire: 1, codex_disposition_tools: false });
  shell.answer("chats", []);
  shell.answer("room_participants", [{ id: "ag-b", kind: "agent", name: "Builder", handle: "builder" }]);
  shell.answer("list_work_items", { items: [], source: null });
  shell.answer("get_room_board", { chat_id: "r1", tasks: [], next_seq: 0 });
  shell.answer("default_agent", "");
  shell.answer("track_analytics_event", null);
  return shell;
}

// Renders the main window behind the sign-in gate and lets it read the stand-in.
export async function renderMainWindow() {
  await act(async () => {
    render(
      <SignInGate>
        <MainWindow />
      </SignInGate>,
    );
  });
  await act(() => new Promise((r) => setTimeout(r, 50)));
}
