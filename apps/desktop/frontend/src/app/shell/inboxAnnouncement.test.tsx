// What a screen reader hears when something new asks for the user.

import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type Ask, inboxAsks, inboxSnapshotEvent, pendingAsk } from "../../test/inbox";
import { SIGNED_IN, mainWindowDaemon, renderMainWindow } from "../../test/mainWindow";
import { listenTo } from "../../test/sayings";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { navigation } from "../shared/stores/navigation";
import { forgetToldBefore } from "../shared/window/toldBefore";
import { SETTLE_MS } from "./useCaughtUp";

const asked = (record: Ask) =>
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
const snapshot = (asks: Ask[]) => applyEvent(inboxSnapshotEvent({ pending_permissions: inboxAsks(asks) }));

// Everything the sidebar's live region has said so far.
let heard: string[] = [];
let listening: ReturnType<typeof listenTo> | null = null;
const gathered = () => act(() => new Promise((r) => setTimeout(r, 600)));

// The main window shown, its sidebar's region listened to; `starting`: not waiting for it to catch up with
// what it reads as it starts, answered with what the test scripts.
async function start(starting?: (shell: ReturnType<typeof mainWindowDaemon>) => void) {
  const shell = mainWindowDaemon(SIGNED_IN);
  shell.answer("room_participants", []);
  shell.answer("runtime_permissions", []);
  starting?.(shell);
  await renderMainWindow();
  if (!starting) await act(() => new Promise((r) => setTimeout(r, SETTLE_MS + 100)));
  listening = listenTo(document.querySelector("nav.sidebar [role=status]")!);
  heard = listening.heard;
  return shell;
}

beforeEach(() => {
  resetDaemonCache();
  navigation.set({ section: "overview" });
});
afterEach(() => {
  listening?.stop();
  cleanup();
});

it("says a new ask by what it asks, a burst once, and not the inbox the window started with", async () => {
  await start();
  // The first inbox, and its count, are what the window starts with.
  await act(async () => snapshot([pendingAsk("p-ls", "ls -la build/", 1_767_000_100)]));
  await gathered();
  expect(heard).toEqual([]);

  await act(async () => asked(pendingAsk("p-rm", "rm -rf ~/src/orvo-desktop", 1_767_000_110)));
  await gathered();
  expect(heard).toEqual(["Permission: Builder asks to run rm -rf ~/src/orvo-desktop. Inbox: 2 unread"]);

  // A burst over several events: one saying, its first items, then how many more.
  await act(async () => {
    question("q-1", "Ship the build?");
    for (const n of [1, 2, 3]) asked(pendingAsk(`p-${n}`, `cargo publish -p crate${n}`, 1_767_000_120 + n));
  });
  await act(async () => asked(pendingAsk("p-4", "cargo publish -p crate4", 1_767_000_130)));
  await gathered();
  // A question's own stop ends its sentence: none is added.
  expect(heard.slice(1)).toEqual([
    "5 new items: Question: Builder asks Ship the build? Permission: Builder asks to run cargo publish -p crate1. " +
      "Permission: Builder asks to run cargo publish -p crate2. And 2 more. Inbox: 7 unread",
  ]);

  // An item said once is not said again when a snapshot holds it.
  await act(async () =>
    snapshot([pendingAsk("p-ls", "ls -la build/", 1_767_000_100), pendingAsk("p-rm", "rm -rf x", 1_767_000_110)]),
  );
  await gathered();
  expect(heard.slice(2)).toEqual(["Inbox: 2 unread"]);
});

it("says an ask by its command as well as what the agent says it is for", async () => {
  await start();
  await act(async () => snapshot([]));
  const ask = pendingAsk("p-rm", "rm -rf /tmp/a1-target", 1_767_000_110);
  await act(async () => asked({ ...ask, request: { ...ask.request, description: "Delete the a1 scratch folder" } }));
  await gathered();
  expect(heard).toEqual([
    "Permission: Builder asks to run rm -rf /tmp/a1-target (Delete the a1 scratch folder). Inbox: 1 unread",
  ]);
});

it("says the Inbox count once the window has caught up with a daemon that came back, not each step on the way", async () => {
  const shell = await start();
  const mention = {
    id: "m-1",
    chat_id: "r1",
    content: "@[[u1]] look",
    message_type: "text",
    sender_id: "u-grace",
    sender_name: "Grace",
    sender_type: "user",
    inserted_at: "2026-01-01T09:00:00Z",
    updated_at: "2026-01-01T09:00:00Z",
  };
  await act(async () =>
    applyEvent(
      inboxSnapshotEvent({
        pending_permissions: inboxAsks([pendingAsk("p-1", "cargo publish", 1), pendingAsk("p-2", "git push", 2)]),
        direct_mentions: [{ message: mention, mutation_sequence: 3 }],
      }),
    ),
  );
  await gathered();
  // Back, holding nothing: the agents' asks are read again at once (none), and only later (the event
  // link subscribes again every 2 s) does the new stream answer with the account's inbox (empty).
  const online = { state: "Online", version: "1", wire: 1, codex_disposition_tools: false };
  await act(async () => shell.fire("conn-event", { state: "Offline" }));
  await act(async () => shell.fire("conn-event", online));
  await act(() => new Promise((r) => setTimeout(r, 1800)));
  await act(async () => {
    shell.fire("resync-event", null);
    snapshot([]);
  });
  await act(() => new Promise((r) => setTimeout(r, 1500)));
  expect(heard).toEqual(["Inbox: 0 unread"]);
});

// The shell's reload of the window after its page process died.
const reloadedPage = () => {
  window.__ZEL__ = {
    windowLabel: "main",
    reloadedAfterCrash: true,
    invoke: () => Promise.reject(new Error("the stand-in shell answers")),
    listen: () => Promise.resolve(() => {}),
    emit: () => Promise.resolve(),
  };
  forgetToldBefore();
};

describe("a page that starts", () => {
  afterEach(() => {
    delete window.__ZEL__;
    forgetToldBefore();
    localStorage.clear();
  });

  it("takes its first inbox for what it starts with, whatever account instance the snapshot names", async () => {
    await start();
    await act(async () =>
      applyEvent(
        inboxSnapshotEvent({ account_instance: "", pending_permissions: inboxAsks([pendingAsk("p-ls", "ls", 1)]) }),
      ),
    );
    await gathered();
    expect(heard).toEqual([]);
    await act(async () => asked(pendingAsk("p-rm", "rm -rf x", 2)));
    await gathered();
    expect(heard).toEqual(["Permission: Builder asks to run rm -rf x. Inbox: 2 unread"]);
  });

  it("tells what arrives while it catches up, and the count that moved, once it has", async () => {
    await start(() => {});
    await act(async () => snapshot([pendingAsk("p-ls", "ls", 1)]));
    await act(async () => asked(pendingAsk("p-rm", "rm -rf x", 2)));
    await gathered();
    await act(() => new Promise((r) => setTimeout(r, SETTLE_MS + 100)));
    expect(heard.filter((h) => h.includes("Permission: Builder asks to run rm -rf x"))).toHaveLength(1);
    expect(heard.join(" ").match(/Inbox: [0-9]+ unread/g)).toEqual(["Inbox: 2 unread"]);
  });

  it("after its page's crash tells only what came while no page listened, each ask by its agent", async () => {
    // The page before: its inbox, and one ask told live.
    await start();
    await act(async () => snapshot([pendingAsk("p-ls", "ls -la build/", 1)]));
    await act(async () => asked(pendingAsk("p-rm", "rm -rf ~/src/orvo-desktop", 2)));
    await gathered();
    expect(heard).toEqual(["Permission: Builder asks to run rm -rf ~/src/orvo-desktop. Inbox: 2 unread"]);
    listening?.stop();
    cleanup();

    // The page loaded again, its agents read late: the core hands it the inbox and the asks since, a frame
    // apart, one of them asked while no page listened.
    resetDaemonCache();
    reloadedPage();
    let agentsRead: () => void = () => {};
    const agents = new Promise<void>((r) => (agentsRead = r));
    const asks = [
      pendingAsk("p-ls", "ls -la build/", 1),
      pendingAsk("p-rm", "rm -rf ~/src/orvo-desktop", 2),
      pendingAsk("p-gap", "git push --force", 3),
    ];
    await start((shell) => {
      const read = shell.invoke("list_peers");
      shell.answer("list_peers", () => agents.then(() => read));
      shell.answer("runtime_permissions", asks);
    });
    await act(async () => snapshot([asks[0]]));
    await act(async () => asked(asks[1]));
    await act(async () => asked(asks[2]));
    await gathered();
    expect(heard).toEqual([]);
    await act(async () => agentsRead());
    await gathered();
    // The count the page before told moved by that one ask: said once the window caught up.
    await act(() => new Promise((r) => setTimeout(r, SETTLE_MS + 100)));
    expect(heard).toEqual(["Permission: Builder asks to run git push --force", "Inbox: 3 unread"]);
  });
});
