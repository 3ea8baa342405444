// A page that starts at any moment of a live history (the window's first
// page, a reload after its process died) against a plain model of the daemon
// and the core: the daemon's asks, questions and mentions (some of them come
// live, as room messages that mention the user), its event stream
// (with restarts, after which it greets the stream with each account's inbox
// at a generation of its own), the core, which hands a page that starts every
// event it forwarded before and then sends it the rest, and each agent's asks
// read on a connection of their own, answered in any order against the events.
//
// What a page shows at start and after (the core's kept_inbox.hpp states
// it), checked after every step:
//  - no item twice;
//  - the questions and mentions are those the daemon held when it sent the
//    last event the page has (the mentions that came live since its last
//    snapshot once the page knows who the user is: it reads that at start);
//  - an ask the daemon held then and holds now is shown; an ask shown is held
//    by the daemon then or now (a read may be ahead of the events);
//  - the badge counts the items listed, and Home's approvals and questions
//    count the asks and questions listed;
//  - once every event is in and every read answered, the badge, the list and
//    Home show exactly what the daemon holds.

import fc from "fast-check";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setShellInterface } from "../../bridge";
import { installFakeShell, type FakeShell } from "../../test/fakeShell";
import { inboxView, needsAttention } from "../shared/inbox/inboxItems";
import { daemonCache, resetDaemonCache } from "../shared/stores/daemonCache";
import { startLiveWiring } from "./liveWiring";

const PEERS = ["work/a", "work/b"];
const ASK_ROOM = "c-asks";
const QUESTION_ROOM = "c-questions";
const MENTION_ROOM = "c-mentions";

const permissionId = (peer: string, id: string) => `${peer}\0${id}`;
const record = (id: string, status = "pending") => ({
  request: { id, session_id: "s", chat_id: ASK_ROOM, action: `run ${id}`, description: "", created_at: 1 },
  status,
  decision: null,
  resolved_at: status === "pending" ? null : 2,
});

interface World {
  asks: Map<string, string>; // request id -> peer
  questions: Map<string, string>; // question id -> peer
  mentions: Set<string>;
  // The mentions that came live since the last snapshot sent.
  live: Set<string>;
  generation: number;
}
// What the badge, the list and Home derive from, by item id.
const truthOf = (w: World) => ({
  asks: new Set([...w.asks].map(([id, peer]) => permissionId(peer, id))),
  others: new Set([...w.questions.keys(), ...w.mentions]),
  live: new Set(w.live),
});
type Truth = ReturnType<typeof truthOf>;

const USER = "u-ada";
// A message in the mention room: "user" mentions the signed-in user, "other" another one, "own" is the user's.
const roomMessage = (id: string, who: "user" | "other" | "own") => ({
  id,
  chat_id: MENTION_ROOM,
  content: who === "other" ? `@[[u-bob]] look at ${id}` : `@[[${USER}]] look at ${id}`,
  message_type: "text",
  sender_id: who === "own" ? USER : "u-grace",
  sender_name: who === "own" ? "Ada" : "Grace",
  sender_type: "user",
  inserted_at: "2026-12-28T10:00:00Z",
  updated_at: "2026-12-28T10:00:00Z",
});

const snapshotEvent = (w: World) => {
  const open: Record<string, unknown[]> = {};
  for (const [id, peer] of w.questions)
    (open[`${peer}\0${QUESTION_ROOM}:t`] ??= []).push({
      id,
      prompt: `question ${id}`,
      options: [],
      multi_select: false,
    });
  return {
    peer: "human/work",
    kind: {
      kind: "inbox_snapshot",
      profile: "work",
      snapshot: {
        account_instance: "acct-1",
        account_generation: w.generation,
        direct_mentions: [...w.mentions].map((id) => ({ mutation_sequence: 1, message: roomMessage(id, "user") })),
        attention_overflow_count: 0,
        attention_truncated_count: 0,
        mentions: [],
        open_questions_by_task: open,
        accepted_question_replies: [],
        accepted_question_replies_revision: 0,
        pending_permissions: [...w.asks].map(([id, peer]) => ({ peer_key: peer, record: record(id) })),
        read_ids: [],
        done_ids: [],
        recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
      },
    },
  };
};

type Step =
  | { t: "ask" | "question" | "mention"; peer: number }
  | { t: "live"; who: "user" | "other" | "own" }
  | { t: "resolve" | "answer" | "dismiss"; k: number }
  | { t: "snapshot" | "restart" | "start" | "know" }
  | { t: "deliver"; n: number }
  | { t: "serve" | "reply"; k: number };

const step: fc.Arbitrary<Step> = fc.oneof(
  fc.record({ t: fc.constantFrom("ask" as const, "question" as const, "mention" as const), peer: fc.nat(1) }),
  fc.record({
    t: fc.constant("live" as const),
    who: fc.constantFrom("user" as const, "other" as const, "own" as const),
  }),
  fc.record({ t: fc.constantFrom("resolve" as const, "answer" as const, "dismiss" as const), k: fc.nat(5) }),
  fc.record({ t: fc.constantFrom("snapshot" as const, "restart" as const, "start" as const, "know" as const) }),
  fc.record({ t: fc.constant("deliver" as const), n: fc.integer({ min: 1, max: 4 }) }),
  fc.record({ t: fc.constantFrom("serve" as const, "reply" as const), k: fc.nat(3) }),
);

// A stream item: an event and what the daemon held once it was sent, or a gap.
type Item = { event: unknown; truth: Truth } | { gap: true };
interface Read {
  peer: string;
  served: unknown[] | null;
  failed: boolean;
  answer: (list: unknown[]) => void;
  fail: (e: unknown) => void;
}

class Model {
  world: World = { asks: new Map(), questions: new Map(), mentions: new Set(), live: new Set(), generation: 2 };
  stream: Item[] = [];
  forwarded: Item[] = []; // what the core sent, and hands a page that starts
  truthAtPage: Truth = truthOf(this.world); // as of the last event forwarded
  reads: Read[] = [];
  // The page's reads of who the user is, answered at a "know".
  whoami: { answer: (user: unknown) => void; fail: (e: unknown) => void }[] = [];
  next = 0;
  page: { shell: FakeShell; stop: () => void } | null = null;

  send(event: unknown) {
    this.stream.push({ event, truth: truthOf(this.world) });
  }
  sendSnapshot() {
    this.world.live.clear();
    this.send(snapshotEvent(this.world));
  }
  pendingOf(peer: string) {
    return [...this.world.asks].filter(([, p]) => p === peer).map(([id]) => record(id));
  }
}

const settle = () => vi.advanceTimersByTimeAsync(400);

function deliver(shell: FakeShell, item: Item) {
  if ("gap" in item) shell.fire("resync-event", null);
  else shell.fire("daemon-event", item.event);
}

async function startPage(m: Model): Promise<void> {
  if (m.page) {
    m.page.stop();
    // The old page's reads end with it.
    for (const r of m.reads) r.fail({ kind: "DaemonOffline", message: "page gone" });
    m.reads = [];
    for (const w of m.whoami) w.fail({ kind: "DaemonOffline", message: "page gone" });
    m.whoami = [];
    await settle();
  }
  resetDaemonCache();
  const shell = installFakeShell();
  const agent = (scope: string) => ({
    peer: { scope, profile: "work", handle: scope, agent_name: `Agent ${scope}`, host_sessions: [] },
    state: "connected",
    running: true,
    warning: "",
  });
  shell.answer("list_peers", [agent("a"), agent("b")]);
  shell.answer("accounts", [
    { profile: "work", base_url: "https://orvo.example", signed_in: true, auth_kind: "oauth", auth_state: "active" },
  ]);
  // Who the user is comes when a step says: live mentions wait for it.
  shell.answer("whoami", () => new Promise((answer, fail) => m.whoami.push({ answer, fail })));
  const rooms = { rooms: [], recovery: { state: "ready", detail: "", completed_rooms: 0, total_rooms: 0 } };
  shell.answer("account_room_snapshot", rooms);
  shell.answer("refresh_account_rooms", rooms);
  shell.answer("room_org", { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} });
  shell.answer("daemon_health", { kind: "healthy" });
  shell.answer("connection_status", { state: "Online", version: "1", wire: 6, codex_disposition_tools: true });
  shell.answer("chats", []);
  shell.answer("runtime_gauges", []);
  shell.answer(
    "runtime_permissions",
    (args: Record<string, unknown> | undefined) =>
      new Promise((answer, fail) => {
        const t = args?.target as { profile: string; scope: string };
        m.reads.push({ peer: `${t.profile}/${t.scope}`, served: null, failed: false, answer, fail });
      }),
  );
  const stop = startLiveWiring({ main: true, profile: () => "work" });
  // As the page listens, the core hands it what it forwarded before, ahead of anything after.
  for (const item of m.forwarded) deliver(shell, item);
  m.page = { shell, stop };
  await settle();
}

async function run(m: Model, s: Step): Promise<void> {
  const w = m.world;
  const pick = <T>(from: T[], k: number) => (from.length ? from[k % from.length] : undefined);
  switch (s.t) {
    case "ask": {
      const id = `p-${m.next++}`;
      w.asks.set(id, PEERS[s.peer]);
      m.send({ peer: PEERS[s.peer], kind: { kind: "runtime_permission_requested", record: record(id) } });
      return;
    }
    case "resolve": {
      const id = pick([...w.asks.keys()], s.k);
      if (!id) return;
      const peer = w.asks.get(id)!;
      w.asks.delete(id);
      m.send({ peer, kind: { kind: "runtime_permission_resolved", record: record(id, "resolved") } });
      return;
    }
    case "question": {
      const id = `q-${m.next++}`;
      w.questions.set(id, PEERS[s.peer]);
      m.send({
        peer: PEERS[s.peer],
        kind: {
          kind: "agent_questions_asked",
          session: "s",
          room: QUESTION_ROOM,
          task_id: "t",
          questions: [{ id, prompt: `question ${id}`, options: [], multi_select: false }],
          asked_at: 1797584400000 + m.next,
        },
      });
      return;
    }
    case "answer": {
      const id = pick([...w.questions.keys()], s.k);
      if (!id) return;
      const peer = w.questions.get(id)!;
      w.questions.delete(id);
      m.send({
        peer,
        kind: { kind: "agent_questions_resolved", session: "s", room: QUESTION_ROOM, task_id: "t", question_ids: [id] },
      });
      return;
    }
    // Mentions come to the Inbox in snapshots, or live as room messages the daemon folds into its inbox.
    case "mention":
      w.mentions.add(`m-${m.next++}`);
      m.sendSnapshot();
      return;
    case "live": {
      const id = `l-${m.next++}`;
      if (s.who === "user") {
        w.mentions.add(id);
        w.live.add(id);
      }
      m.send({
        peer: "human/work",
        kind: { kind: "room_message", chat_id: MENTION_ROOM, message: roomMessage(id, s.who) },
      });
      return;
    }
    case "dismiss": {
      const id = pick([...w.mentions], s.k);
      if (!id) return;
      w.mentions.delete(id);
      m.sendSnapshot();
      return;
    }
    case "snapshot":
      m.sendSnapshot();
      return;
    case "restart":
      // What was not sent is lost; the new stream opens with the inbox, at the daemon's new generation.
      w.generation = w.generation === 2 ? 1 : 2;
      m.stream = [{ gap: true }];
      m.sendSnapshot();
      for (const r of m.reads) if (!r.served) r.failed = true;
      return;
    case "know":
      for (const r of m.whoami.splice(0)) r.answer({ id: USER });
      await settle();
      return;
    case "deliver":
      for (let i = 0; i < s.n && m.stream.length; i++) {
        const item = m.stream.shift()!;
        m.forwarded.push(item);
        if (!("gap" in item)) m.truthAtPage = item.truth;
        if (m.page) deliver(m.page.shell, item);
      }
      await settle();
      return;
    case "start":
      await startPage(m);
      return;
    case "serve": {
      const r = pick(
        m.reads.filter((r) => !r.served && !r.failed),
        s.k,
      );
      if (r) r.served = m.pendingOf(r.peer);
      return;
    }
    case "reply": {
      const r = pick(
        m.reads.filter((r) => r.served || r.failed),
        s.k,
      );
      if (!r) return;
      m.reads.splice(m.reads.indexOf(r), 1);
      if (r.failed) r.fail({ kind: "DaemonOffline", message: "connection reset" });
      else r.answer(r.served!);
      await settle();
      return;
    }
  }
}

function shown() {
  const s = daemonCache.get();
  const { items, counts } = inboxView({
    inbox: s.inboxByProfile.work,
    handled: s.inboxHandledByProfile.work,
    rooms: s.rooms,
    peers: s.peers,
    openQuestions: s.openQuestionsByTask,
  });
  const home = needsAttention(items, []);
  const countOf = (prefix: string) =>
    home.filter((e) => e.key.startsWith(prefix)).reduce((n, e) => n + (Number(/^(\d+) /.exec(e.title)?.[1]) || 1), 0);
  return {
    ids: items.map((i) => i.id),
    asks: new Set(items.filter((i) => i.kind === "permission").map((i) => i.id)),
    others: new Set(items.filter((i) => i.kind !== "permission").map((i) => i.id)),
    badge: counts.unread,
    homeApprovals: countOf("p:"),
    homeQuestions: countOf("q:"),
    questions: items.filter((i) => i.kind === "request").length,
  };
}

function check(m: Model): void {
  if (!m.page) return;
  const v = shown();
  const then = m.truthAtPage;
  const now = truthOf(m.world);
  const knows = !!daemonCache.get().whoamiByProfile.work;
  const others = knows ? then.others : new Set([...then.others].filter((id) => !then.live.has(id)));
  expect(new Set(v.ids).size, "no item twice").toBe(v.ids.length);
  expect(v.others, "the questions and mentions the daemon held at the last event in").toEqual(others);
  for (const id of then.asks) if (now.asks.has(id)) expect(v.asks.has(id), `${id} held then and now`).toBe(true);
  for (const id of v.asks) expect(then.asks.has(id) || now.asks.has(id), `${id} shown, held`).toBe(true);
  expect(v.badge, "the badge counts the list").toBe(v.ids.length);
  expect([v.homeApprovals, v.homeQuestions], "Home counts the list").toEqual([v.asks.size, v.questions]);
}

describe("a page that starts at any moment of a live history", () => {
  afterEach(() => {
    vi.useRealTimers();
    setShellInterface(null);
  });

  it("shows what the daemon holds at once, and keeps showing it", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "performance", "Date"] });
    await fc.assert(
      fc.asyncProperty(fc.array(step, { maxLength: 30 }), async (steps) => {
        const m = new Model();
        try {
          for (const s of steps) {
            await run(m, s);
            check(m);
          }
          // A page that starts last, everything sent, every read answered: it shows exactly what the daemon holds.
          await run(m, { t: "deliver", n: m.stream.length });
          await run(m, { t: "start" });
          check(m);
          await run(m, { t: "know" });
          check(m);
          while (m.reads.length) {
            for (const r of m.reads) if (!r.served && !r.failed) r.served = m.pendingOf(r.peer);
            await run(m, { t: "reply", k: 0 });
            check(m);
          }
          const v = shown();
          const truth = truthOf(m.world);
          expect(v.asks).toEqual(truth.asks);
          expect(v.others).toEqual(truth.others);
          expect(v.badge).toBe(truth.asks.size + truth.others.size);
          expect(v.homeApprovals).toBe(m.world.asks.size);
          expect(v.homeQuestions).toBe(m.world.questions.size);
        } finally {
          m.page?.stop();
        }
      }),
      {
        numRuns: 150,
        examples: [
          // Launch: the daemon greeted the core's stream with its inbox before the page listened.
          [
            [
              { t: "ask", peer: 0 },
              { t: "ask", peer: 1 },
              { t: "question", peer: 0 },
              { t: "mention", peer: 0 },
              { t: "deliver", n: 4 },
              { t: "start" },
            ],
          ],
          // A mention came live, then the page started: it shows once it knows the user, and after a snapshot.
          [
            [
              { t: "mention", peer: 0 },
              { t: "live", who: "user" },
              { t: "live", who: "other" },
              { t: "live", who: "own" },
              { t: "deliver", n: 4 },
              { t: "start" },
              { t: "know" },
              { t: "start" },
              { t: "ask", peer: 0 },
              { t: "snapshot" },
              { t: "deliver", n: 2 },
              { t: "know" },
            ],
          ],
          // A reload after the daemon restarted at a lower generation: the gap is handed on in its place.
          [
            [
              { t: "mention", peer: 0 },
              { t: "deliver", n: 1 },
              { t: "start" },
              { t: "restart" },
              { t: "dismiss", k: 0 },
              { t: "deliver", n: 3 },
              { t: "start" },
            ],
          ],
        ],
      },
    );
  }, 240_000);
});
