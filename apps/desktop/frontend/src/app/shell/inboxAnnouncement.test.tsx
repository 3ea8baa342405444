// What a screen reader hears when something new asks for the user.

import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type Ask, inboxAsks, inboxSnapshotEvent, pendingAsk } from "../../test/inbox";
import { SIGNED_IN, mainWindowDaemon, renderMainWindow } from "../../test/mainWindow";
import { listenTo } from "../../test/sayings";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { navigation } from "../shared/stores/navigation";
import { forgetToldBefore } from "../shared/window/toldBefore";
import { GATHER_MS } from "../shared/ui/Sayings";
import { COUNT_EVERY_MS } from "../shared/ui/speechBudget";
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

// Everything the sidebar's live region and the window's voice have said so far.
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
  listening = listenTo(
    document.querySelector("nav.sidebar [role=status]")!,
    document.querySelector(".frame + [role=status]")!,
  );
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

it("says the first new ask whole, what keeps coming by count at a listener's pace, and not the inbox it started with", async () => {
  await start();
  // The first inbox, and its count, are what the window starts with.
  await act(async () => snapshot([pendingAsk("p-ls", "ls -la build/", 1_767_000_100)]));
  await gathered();
  expect(heard).toEqual([]);

  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
  try {
    const passes = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
    await act(async () => asked(pendingAsk("p-rm", "rm -rf ~/src/orvo-desktop", 1_767_000_110)));
    await passes(GATHER_MS);
    expect(heard).toEqual(["Permission: Builder asks to run rm -rf ~/src/orvo-desktop. Inbox: 2 unread"]);

    // What comes while that is heard, over several events: counted by kind once the rest is over, the
    // Inbox count with it, not before.
    await act(async () => {
      question("q-1", "Ship the build?");
      for (const n of [1, 2, 3]) asked(pendingAsk(`p-${n}`, `cargo publish -p crate${n}`, 1_767_000_120 + n));
    });
    await passes(1000);
    await act(async () => asked(pendingAsk("p-4", "cargo publish -p crate4", 1_767_000_130)));
    await passes(COUNT_EVERY_MS - 1000 - 1);
    expect(heard).toHaveLength(1);
    await passes(2);
    expect(heard.slice(1)).toEqual(["4 new permission requests and 1 question in the Inbox. Inbox: 7 unread"]);

    // An item said once is not said again when a snapshot holds it; the count that moved is said at once.
    await act(async () =>
      snapshot([pendingAsk("p-ls", "ls -la build/", 1_767_000_100), pendingAsk("p-rm", "rm -rf x", 1_767_000_110)]),
    );
    await passes(GATHER_MS);
    expect(heard.slice(2)).toEqual(["Inbox: 2 unread"]);

    // After a quiet spell, a burst: how many, and the first whole.
    await passes(COUNT_EVERY_MS);
    await act(async () => {
      for (const n of [5, 6, 7]) asked(pendingAsk(`p-${n}`, `git push origin v${n}`, 1_767_000_140 + n));
    });
    await passes(GATHER_MS);
    expect(heard.slice(3)).toEqual([
      "3 new permission requests in the Inbox, the first: Permission: Builder asks to run git push origin v5. " +
        "Inbox: 5 unread",
    ]);
  } finally {
    vi.useRealTimers();
  }
});

it("tells what is still there when its saying comes: an ask withdrawn meanwhile is not told", async () => {
  await start();
  await act(async () => snapshot([]));
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
  try {
    const passes = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
    const asks = [
      pendingAsk("p-1", "git push origin main", 1),
      pendingAsk("p-2", "npm publish", 2),
      pendingAsk("p-3", "cargo publish", 3),
    ];
    await act(async () => asked(asks[0]));
    await passes(GATHER_MS);
    expect(heard).toEqual(["Permission: Builder asks to run git push origin main. Inbox: 1 unread"]);
    await act(async () => {
      asked(asks[1]);
      asked(asks[2]);
    });
    await act(async () => snapshot([asks[0], asks[2]]));
    await passes(COUNT_EVERY_MS);
    expect(heard.slice(1)).toEqual(["Permission: Builder asks to run cargo publish. Inbox: 2 unread"]);
  } finally {
    vi.useRealTimers();
  }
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
