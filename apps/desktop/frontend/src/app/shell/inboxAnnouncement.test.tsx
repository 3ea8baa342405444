// What a screen reader hears when something new asks for the user.

import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { SIGNED_IN, mainWindowDaemon, renderMainWindow } from "../../test/mainWindow";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { navigation } from "../shared/stores/navigation";

const ask = (id: string, action: string, created_at: number) => ({
  request: {
    id,
    session_id: "default",
    chat_id: "r1",
    agent_session_id: "s",
    turn_id: "t",
    source_message_id: null,
    provider: "codex",
    action,
    description: "",
    metadata_json: "{}",
    created_at,
    expires_at: null,
  },
  status: "pending",
  decision: null,
  resolved_at: null,
});
const asked = (record: ReturnType<typeof ask>) =>
  applyEvent({ peer: "default/repo", kind: { kind: "runtime_permission_requested", record } });
const question = (id: string, prompt: string) =>
  applyEvent({
    peer: "default/repo",
    kind: {
      kind: "agent_questions_asked",
      session: "default",
      room: "r1",
      task_id: "t-1",
      questions: [{ id, prompt, options: ["yes", "no"], multi_select: false }],
      asked_at: 1_767_000_115,
    },
  });
const snapshot = (asks: ReturnType<typeof ask>[]) =>
  applyEvent({
    peer: "human/default",
    kind: {
      kind: "inbox_snapshot",
      profile: "default",
      snapshot: {
        account_instance: "acct",
        account_generation: 1,
        direct_mentions: [],
        attention_overflow_count: 0,
        attention_truncated_count: 0,
        mentions: [],
        open_questions_by_task: {},
        accepted_question_replies: [],
        accepted_question_replies_revision: 0,
        pending_permissions: asks.map((record) => ({ peer_key: "default/repo", record })),
        read_ids: [],
        done_ids: [],
        recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
      },
    },
  });

// Everything the sidebar's live region has said so far.
const heard: string[] = [];
let listening: MutationObserver | null = null;
function listen() {
  const region = document.querySelector("nav.sidebar [role=status]")!;
  listening = new MutationObserver(() => {
    const said = region.textContent ?? "";
    if (said && said !== heard[heard.length - 1]) heard.push(said);
  });
  listening.observe(region, { childList: true, subtree: true, characterData: true });
}
const gathered = () => act(() => new Promise((r) => setTimeout(r, 600)));

beforeEach(() => {
  resetDaemonCache();
  navigation.set({ section: "overview" });
  heard.length = 0;
});
afterEach(() => {
  listening?.disconnect();
  cleanup();
});

it("says a new ask by what it asks, a burst once, and not the inbox the window started with", async () => {
  const shell = mainWindowDaemon(SIGNED_IN);
  shell.answer("room_participants", []);
  shell.answer("runtime_permissions", []);
  await renderMainWindow();
  listen();
  await act(async () => snapshot([ask("p-ls", "ls -la build/", 1_767_000_100)]));
  await gathered();
  expect(heard).toEqual(["Inbox: 1 unread"]);

  await act(async () => asked(ask("p-rm", "rm -rf ~/src/orvo-desktop", 1_767_000_110)));
  await gathered();
  expect(heard.slice(1)).toEqual(["Permission: Builder asks to run rm -rf ~/src/orvo-desktop. Inbox: 2 unread"]);

  // A burst over several events: one saying, its first items, then how many more.
  await act(async () => {
    question("q-1", "Ship the build?");
    for (const n of [1, 2, 3]) asked(ask(`p-${n}`, `cargo publish -p crate${n}`, 1_767_000_120 + n));
  });
  await act(async () => asked(ask("p-4", "cargo publish -p crate4", 1_767_000_130)));
  await gathered();
  expect(heard.slice(2)).toEqual([
    "5 new items: Question: Builder asks Ship the build?. Permission: Builder asks to run cargo publish -p crate1. " +
      "Permission: Builder asks to run cargo publish -p crate2. And 2 more. Inbox: 7 unread",
  ]);

  // An item said once is not said again when a snapshot holds it.
  await act(async () =>
    snapshot([ask("p-ls", "ls -la build/", 1_767_000_100), ask("p-rm", "rm -rf x", 1_767_000_110)]),
  );
  await gathered();
  expect(heard.slice(3)).toEqual(["Inbox: 2 unread"]);
});
