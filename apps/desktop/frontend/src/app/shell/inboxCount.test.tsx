// The Inbox badge, the Inbox list and Home's "Needs attention" count the same
// asks, wherever they came from, while they are decided and after the daemon
// says they were resolved.

import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setShellInterface } from "../../bridge";
import { type Ask, inboxAsks, inboxSnapshotEvent, pendingAsk } from "../../test/inbox";
import { SIGNED_IN, mainWindowDaemon, renderMainWindow } from "../../test/mainWindow";
import { settleControls } from "../../test/settle";
import { applyEvent, resetDaemonCache } from "../shared/stores/daemonCache";
import { navigation } from "../shared/stores/navigation";

const resolved = (record: Ask) => ({
  ...record,
  status: "resolved",
  decision: { id: record.request.id, outcome: "allow_once", decided_at: 1, reason: "" },
  resolved_at: 1,
});
const LS = pendingAsk("p-ls", "ls -la build/", 1_767_000_100_000);
const RM = pendingAsk("p-rm", "rm -rf ~/src/orvo-desktop", 1_767_000_000_000);

// How each source announces the asks, and how the daemon tells that one was resolved.
const SOURCES = {
  live: {
    raise: () => {
      for (const record of [RM, LS])
        applyEvent({ peer: "default/repo", kind: { kind: "runtime_permission_requested", record } });
    },
    resolve: (record: Ask) =>
      applyEvent({ peer: "default/repo", kind: { kind: "runtime_permission_resolved", record: resolved(record) } }),
  },
  snapshot: {
    raise: () => applyEvent(inboxSnapshotEvent({ pending_permissions: inboxAsks([LS, RM]) })),
    // As the daemon does when it holds them in the inbox: the resolution, then the inbox without it.
    resolve: (record: Ask, left: Ask[]) => {
      applyEvent({ peer: "default/repo", kind: { kind: "runtime_permission_resolved", record: resolved(record) } });
      applyEvent(inboxSnapshotEvent({ pending_permissions: inboxAsks(left) }));
    },
  },
};

function daemon() {
  const shell = mainWindowDaemon(SIGNED_IN);
  shell.answer("room_participants", []);
  shell.answer("runtime_permissions", []);
  // The decision is taken; the daemon tells of it on its event stream, later.
  shell.answer("decide_runtime_permission", {});
  return shell;
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 30)));

// The number the Inbox button's badge says it counts (0 without a badge).
function badge(): number {
  for (let n = 1; n <= 10; n++)
    if (screen.queryByRole("button", { name: "Inbox", description: `${n} unread` })) return n;
  return 0;
}

async function open(section: "Home" | "Inbox") {
  await act(async () => fireEvent.click(screen.getByRole("button", { name: section })));
  // The screen is loaded on first use.
  await screen.findByRole("heading", { level: 1, name: section });
  await settle();
}

// What Home's "Needs attention" counts: "Waiting for your approval" is one, "N approvals waiting on you" N.
async function homeCount(): Promise<number> {
  await open("Home");
  const card = within(screen.getByRole("region", { name: "Needs attention" }));
  if (card.queryByText("All clear")) return 0;
  return card
    .getAllByRole("button")
    .map((b) => b.querySelector(".row-title")?.textContent ?? "")
    .reduce((n, title) => n + (/^(\d+) /.exec(title) ? Number(/^(\d+) /.exec(title)![1]) : 1), 0);
}

async function listed(): Promise<number> {
  await open("Inbox");
  return screen.queryAllByRole("option").length;
}

async function counts() {
  return { badge: badge(), home: await homeCount(), list: await listed() };
}

async function allowFirst() {
  await open("Inbox");
  await act(async () => fireEvent.click(screen.getAllByRole("option")[0]));
  await settleControls();
  const pane = within(screen.getByRole("region", { name: "Selected item" }));
  await act(async () => fireEvent.click(pane.getByRole("button", { name: "Allow once" })));
}

beforeEach(() => {
  resetDaemonCache();
  navigation.set({ section: "overview" });
});
afterEach(() => {
  cleanup();
  setShellInterface(null);
});

describe("the inbox's one count", () => {
  it.each(Object.keys(SOURCES) as (keyof typeof SOURCES)[])(
    "agrees on the badge, the list and Home for asks from %s, through each decision and resolution",
    async (source) => {
      const { raise, resolve } = SOURCES[source];
      daemon();
      await renderMainWindow();
      await act(async () => raise());
      expect(await counts()).toEqual({ badge: 2, home: 2, list: 2 });

      await allowFirst();
      expect(await counts()).toEqual({ badge: 1, home: 1, list: 1 });
      await act(async () => resolve(LS, [RM]));
      expect(await counts()).toEqual({ badge: 1, home: 1, list: 1 });

      await allowFirst();
      expect(await counts()).toEqual({ badge: 0, home: 0, list: 0 });
      await act(async () => resolve(RM, []));
      expect(await counts()).toEqual({ badge: 0, home: 0, list: 0 });
      expect(screen.getByText("You're caught up.")).toBeTruthy();
    },
  );
});
