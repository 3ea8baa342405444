// An agent's permission asks as the store holds them (its list, and its
// profile's inbox, which the badge, the Inbox list and Home read) against a
// plain model of the daemon: asks and resolutions announced on the event
// stream, inbox snapshots on the same stream, re-reads answered on a
// connection of their own, and restarts that lose the undelivered events and
// forget asks, in every order the two connections allow.

import fc from "fast-check";
import { beforeEach, describe, expect, it } from "vitest";
import type { RuntimePermissionRecord } from "../../../bindings";
import { installFakeShell, tick } from "../../../test/fakeShell";
import { buildInboxItems } from "../inbox/inboxItems";
import { hydrateRuntimePermissions } from "./activityCache";
import { applyEvents, daemonCache, resetDaemonCache, resetInboxGenerations } from "./daemonCache";
import { permissionEventsLost } from "./permissionReads";

const PEERS = ["work/a", "work/b"];
const settle = async () => {
  for (let i = 0; i < 4; i++) await tick();
};

const record = (id: string, created: number, status = "pending") => ({
  request: { id, session_id: "s", chat_id: "c-1", action: `run ${id}`, description: "", created_at: created },
  status,
  decision: null,
  resolved_at: status === "pending" ? null : created + 1,
});
const snapshotEvent = (pending: { peer: string; record: unknown }[]) => ({
  peer: "human/work",
  kind: {
    kind: "inbox_snapshot",
    profile: "work",
    snapshot: {
      account_instance: "acct-1",
      account_generation: 1,
      direct_mentions: [],
      mentions: [],
      open_questions_by_task: {},
      pending_permissions: pending.map((p) => ({ peer_key: p.peer, record: p.record })),
      read_ids: [],
      done_ids: [],
      recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
    },
  },
});

type Step =
  | { t: "ask"; peer: number }
  | { t: "resolve"; k: number }
  | { t: "snapshot" }
  | { t: "restart"; forget: number }
  | { t: "deliver"; n: number }
  | { t: "read"; peer: number }
  | { t: "serve"; k: number }
  | { t: "reply"; k: number };

const step: fc.Arbitrary<Step> = fc.oneof(
  fc.record({ t: fc.constant("ask" as const), peer: fc.nat(1) }),
  fc.record({ t: fc.constant("resolve" as const), k: fc.nat(7) }),
  fc.record({ t: fc.constant("snapshot" as const) }),
  fc.record({ t: fc.constant("restart" as const), forget: fc.nat(15) }),
  fc.record({ t: fc.constant("deliver" as const), n: fc.integer({ min: 1, max: 3 }) }),
  fc.record({ t: fc.constant("read" as const), peer: fc.nat(1) }),
  fc.record({ t: fc.constant("serve" as const), k: fc.nat(3) }),
  fc.record({ t: fc.constant("reply" as const), k: fc.nat(3) }),
);

// A snapshot says which asks it held and how many restarts came before it was made.
type Item =
  | { kind: "event"; event: unknown; asked?: string; resolved?: string; held?: { ids: string[]; after: number } }
  | { kind: "gap" };
interface Call {
  peer: string;
  served: unknown[] | null;
  failed: boolean;
  answer: (list: unknown[]) => void;
  fail: (e: unknown) => void;
}

// The daemon, its two connections to the page, and what the page was told.
class Model {
  pending = new Map<string, { peer: string; created: number }>();
  stream: Item[] = [];
  calls: Call[] = [];
  restarts = 0;
  requestSeen = new Set<string>();
  resolutionSeen = new Set<string>();
  snapshotSeen = new Set<string>();
  forgottenAt = new Map<string, number>();
  // The restarts a delivered snapshot was made after.
  snapshotAfter = 0;
  next = 0;

  pendingOf(peer: string) {
    return [...this.pending].filter(([, a]) => a.peer === peer).map(([id, a]) => record(id, a.created) as unknown);
  }
}

const inboxShown = () =>
  new Set(
    buildInboxItems(daemonCache.get().inboxByProfile.work, [], {}, {})
      .filter((i) => i.kind === "permission")
      .map((i) => (i.kind === "permission" ? i.record.request.id : "")),
  );
const agentList = (peer: string) =>
  (daemonCache.get().runtimePermissionsByPeer[peer] ?? []) as RuntimePermissionRecord[];
const agentPending = (peer: string) =>
  new Set(
    agentList(peer)
      .filter((r) => r.status === "pending")
      .map((r) => r.request.id),
  );

// The invariants, checked after every step.
function check(m: Model): void {
  const inbox = inboxShown();
  const inboxIds = (daemonCache.get().inboxByProfile.work?.pendingPermissions ?? []).map(
    (p) => `${p.peer_key} ${(p.record as RuntimePermissionRecord).request.id}`,
  );
  // One entry a request in each view.
  expect(new Set(inboxIds).size).toBe(inboxIds.length);
  for (const peer of PEERS) {
    const ids = agentList(peer).map((r) => r.request.id);
    expect(new Set(ids).size).toBe(ids.length);
  }
  for (const [id, ask] of m.pending) {
    // Never dropped: an ask the daemon holds that the page was told of stays.
    if (m.requestSeen.has(id) || m.snapshotSeen.has(id)) expect(inbox.has(id), `${id} kept in the inbox`).toBe(true);
    if (m.requestSeen.has(id)) expect(agentPending(ask.peer).has(id), `${id} kept in the agent's list`).toBe(true);
  }
  for (const id of m.resolutionSeen) {
    // Never back: an ask whose resolution came is pending nowhere.
    expect(inbox.has(id), `${id} resolved, out of the inbox`).toBe(false);
    for (const peer of PEERS) expect(agentPending(peer).has(id), `${id} resolved, out of the list`).toBe(false);
  }
  // Forgotten across a restart: gone from the inbox once a snapshot made after it came.
  for (const [id, restart] of m.forgottenAt)
    if (m.snapshotAfter >= restart) expect(inbox.has(id), `${id} forgotten, out of the inbox`).toBe(false);
}

async function run(m: Model, s: Step): Promise<void> {
  switch (s.t) {
    case "ask": {
      const id = `p-${m.next++}`;
      const peer = PEERS[s.peer];
      m.pending.set(id, { peer, created: m.next });
      m.stream.push({
        kind: "event",
        event: { peer, kind: { kind: "runtime_permission_requested", record: record(id, m.next) } },
        asked: id,
      });
      return;
    }
    case "resolve": {
      const ids = [...m.pending.keys()];
      if (!ids.length) return;
      const id = ids[s.k % ids.length];
      const ask = m.pending.get(id)!;
      m.pending.delete(id);
      m.stream.push({
        kind: "event",
        event: {
          peer: ask.peer,
          kind: { kind: "runtime_permission_resolved", record: record(id, ask.created, "resolved") },
        },
        resolved: id,
      });
      return;
    }
    case "snapshot": {
      const held = [...m.pending].map(([id, a]) => ({ peer: a.peer, record: record(id, a.created) }));
      m.stream.push({
        kind: "event",
        event: snapshotEvent(held),
        held: { ids: [...m.pending.keys()], after: m.restarts },
      });
      return;
    }
    case "restart": {
      // What was not delivered is lost; some asks do not survive; reads not yet answered fail.
      m.restarts++;
      [...m.pending.keys()].forEach((id, i) => {
        if (s.forget & (1 << (i % 4))) {
          m.pending.delete(id);
          m.forgottenAt.set(id, m.restarts);
        }
      });
      m.stream = [{ kind: "gap" }];
      for (const c of m.calls) if (!c.served) c.failed = true;
      return;
    }
    case "deliver":
      for (let i = 0; i < s.n && m.stream.length; i++) {
        const item = m.stream.shift()!;
        if (item.kind === "gap") {
          // As the window's wiring takes a gap.
          permissionEventsLost();
          resetInboxGenerations();
          continue;
        }
        applyEvents([item.event]);
        if (item.asked) m.requestSeen.add(item.asked);
        if (item.resolved) m.resolutionSeen.add(item.resolved);
        if (item.held) {
          for (const id of item.held.ids) m.snapshotSeen.add(id);
          m.snapshotAfter = Math.max(m.snapshotAfter, item.held.after);
        }
      }
      return;
    case "read":
      void hydrateRuntimePermissions(PEERS[s.peer]).catch(() => {});
      await settle();
      return;
    case "serve": {
      const waiting = m.calls.filter((c) => !c.served && !c.failed);
      if (!waiting.length) return;
      const c = waiting[s.k % waiting.length];
      c.served = m.pendingOf(c.peer);
      return;
    }
    case "reply": {
      const ready = m.calls.filter((c) => c.served || c.failed);
      if (!ready.length) return;
      const c = ready[s.k % ready.length];
      m.calls.splice(m.calls.indexOf(c), 1);
      if (c.failed) c.fail({ kind: "DaemonOffline", message: "connection reset" });
      else c.answer(c.served!);
      await settle();
      return;
    }
  }
}

describe("permission asks read again after a gap", () => {
  beforeEach(() => resetDaemonCache());

  it("never drop an ask the daemon holds, never bring back a settled one, and end as the daemon holds them", async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(step, { maxLength: 40 }), async (steps) => {
        resetDaemonCache();
        const m = new Model();
        const shell = installFakeShell();
        shell.answer(
          "runtime_permissions",
          (args: Record<string, unknown> | undefined) =>
            new Promise((answer, fail) => {
              const t = args?.target as { profile: string; scope: string };
              m.calls.push({ peer: `${t.profile}/${t.scope}`, served: null, failed: false, answer, fail });
            }),
        );
        for (const s of steps) {
          await run(m, s);
          check(m);
        }
        // Everything delivered, a read of each agent asked (reads still running included), all
        // answered: the page holds what the daemon holds.
        await run(m, { t: "deliver", n: m.stream.length });
        for (let p = 0; p < PEERS.length; p++) await run(m, { t: "read", peer: p });
        while (m.calls.length) {
          for (const c of m.calls) if (!c.served && !c.failed) c.served = m.pendingOf(c.peer);
          await run(m, { t: "reply", k: 0 });
          check(m);
        }
        const held = new Set(m.pending.keys());
        expect(inboxShown()).toEqual(held);
        for (const peer of PEERS)
          expect(agentPending(peer)).toEqual(
            new Set(m.pendingOf(peer).map((r) => (r as RuntimePermissionRecord).request.id)),
          );
      }),
      {
        numRuns: 300,
        examples: [
          // A read the daemon answered before it restarted, delivered after the snapshot made after it.
          [
            [
              { t: "ask", peer: 0 },
              { t: "deliver", n: 1 },
              { t: "read", peer: 0 },
              { t: "serve", k: 0 },
              { t: "restart", forget: 1 },
              { t: "snapshot" },
              { t: "deliver", n: 2 },
              { t: "reply", k: 0 },
            ],
          ],
        ],
      },
    );
    // 300 histories: a few seconds alone, more beside the rest of the suite on a loaded machine.
  }, 120_000);
});
