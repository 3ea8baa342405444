// The inbox as the views show it, reconciled from the daemon's events and the
// replies to the user's decisions, against a plain model of the daemon: the
// events come in order on their stream, each reply on its own connection, so
// a reply may come before or after the events the daemon sent before it.

import fc from "fast-check";
import { beforeEach, describe, expect, it } from "vitest";
import { inboxSnapshotEvent } from "../../../test/inbox";
import { applyEvent, daemonCache, handleInboxItem, resetDaemonCache, restoreInboxItem } from "../stores/daemonCache";
import { inboxView, needsAttention } from "./inboxItems";

const PEER = "default/repo";
const ASKS = ["a0", "a1", "a2"];
const QUESTIONS = ["q0", "q1"];
const TASK = "question-1";

const record = (id: string, status: "pending" | "resolved") => ({
  request: {
    id,
    session_id: "s",
    chat_id: "r1",
    agent_session_id: "",
    turn_id: "",
    source_message_id: null,
    provider: "codex",
    action: `run ${id}`,
    description: "",
    metadata_json: "{}",
    created_at: 1_767_000_000_000 + Number(id.slice(1)),
    expires_at: null,
  },
  status,
  decision: status === "pending" ? null : { id, outcome: "allow_once", decided_at: 1, reason: "" },
  resolved_at: status === "pending" ? null : 1,
});
const question = (id: string) => ({ id, prompt: `Which ${id}?`, options: [], multi_select: false });
type Event = { peer: string; kind: { kind: string } & Record<string, unknown> };
const isAsk = (id: string) => id.startsWith("a");

// The daemon: what it holds pending, what its stream has yet to deliver, and
// the decisions (or answers) it has yet to take or whose replies are on the way.
interface Daemon {
  pending: Set<string>;
  raised: Set<string>;
  stream: Event[];
  requests: string[];
  replies: { id: string; ok: boolean }[];
}

function raised(id: string): Event {
  return isAsk(id)
    ? { peer: PEER, kind: { kind: "runtime_permission_requested", record: record(id, "pending") } }
    : {
        peer: PEER,
        kind: {
          kind: "agent_questions_asked",
          session: "s",
          room: "r1",
          task_id: TASK,
          questions: [question(id)],
          asked_at: 1,
        },
      };
}
function ended(id: string): Event {
  return isAsk(id)
    ? { peer: PEER, kind: { kind: "runtime_permission_resolved", record: record(id, "resolved") } }
    : {
        peer: PEER,
        kind: { kind: "agent_questions_resolved", session: "s", room: "r1", task_id: TASK, question_ids: [id] },
      };
}
function snapshot(pending: Set<string>): Event {
  const questions = QUESTIONS.filter((q) => pending.has(q)).map(question);
  return inboxSnapshotEvent({
    open_questions_by_task: questions.length ? { [`${PEER}\u0000r1:${TASK}`]: questions } : {},
    pending_permissions: ASKS.filter((a) => pending.has(a)).map((a) => ({
      peer_key: PEER,
      record: record(a, "pending"),
    })),
  });
}

type Step =
  | { t: "raise"; id: string }
  | { t: "snapshot" }
  | { t: "decide"; id: string }
  | { t: "serve"; at: number; ok: boolean; snapshot: boolean }
  | { t: "event" }
  | { t: "reply"; at: number };
const item = fc.constantFrom(...ASKS, ...QUESTIONS);
const stepArb: fc.Arbitrary<Step> = fc.oneof(
  fc.record({ t: fc.constant("raise" as const), id: item }),
  fc.constant({ t: "snapshot" as const }),
  fc.record({ t: fc.constant("decide" as const), id: item }),
  fc.record({ t: fc.constant("serve" as const), at: fc.nat(3), ok: fc.boolean(), snapshot: fc.boolean() }),
  fc.constant({ t: "event" as const }),
  fc.constant({ t: "event" as const }),
  fc.record({ t: fc.constant("reply" as const), at: fc.nat(3) }),
);

function view() {
  const s = daemonCache.get();
  return inboxView({
    inbox: s.inboxByProfile.default,
    handled: s.inboxHandledByProfile.default,
    rooms: s.rooms,
    peers: s.peers,
    openQuestions: s.openQuestionsByTask,
  });
}
// What Home's lines count: "N approvals waiting on you" is N, a line without a number one.
const homeCount = () =>
  needsAttention(view().items, []).reduce(
    (n, e) => n + (/^(\d+) /.exec(e.title) ? Number(/^(\d+) /.exec(e.title)![1]) : 1),
    0,
  );
const shownIds = () =>
  view()
    .items.map((i) => (i.kind === "permission" ? i.record.request.id : i.id))
    .sort();

function run(steps: Step[]) {
  resetDaemonCache();
  const d: Daemon = { pending: new Set(), raised: new Set(), stream: [], requests: [], replies: [] };
  // Decided on the page, and not (yet) told that the decision failed.
  const decided = new Set<string>();
  const take = (step: Step) => {
    switch (step.t) {
      case "raise":
        if (d.raised.has(step.id)) return;
        d.raised.add(step.id);
        d.pending.add(step.id);
        d.stream.push(raised(step.id));
        return;
      case "snapshot":
        d.stream.push(snapshot(d.pending));
        return;
      case "decide": {
        // The user decides only what is shown.
        if (!shownIds().includes(step.id)) return;
        handleInboxItem("default", isAsk(step.id) ? `${PEER}\u0000${step.id}` : step.id);
        decided.add(step.id);
        d.requests.push(step.id);
        return;
      }
      case "serve": {
        if (!d.requests.length) return;
        const [id] = d.requests.splice(step.at % d.requests.length, 1);
        const ok = step.ok && d.pending.has(id);
        if (ok) {
          d.pending.delete(id);
          d.stream.push(ended(id));
          if (step.snapshot) d.stream.push(snapshot(d.pending));
        }
        d.replies.push({ id, ok });
        return;
      }
      case "event":
        if (d.stream.length) applyEvent(d.stream.shift()!);
        return;
      case "reply": {
        if (!d.replies.length) return;
        const [reply] = d.replies.splice(step.at % d.replies.length, 1);
        if (reply.ok) return;
        decided.delete(reply.id);
        restoreInboxItem("default", isAsk(reply.id) ? `${PEER}\u0000${reply.id}` : reply.id);
        return;
      }
    }
  };
  const agree = () => {
    const { items, counts } = view();
    expect(counts.unread).toBe(items.length);
    expect(homeCount()).toBe(items.length);
    for (const id of decided) expect(shownIds()).not.toContain(id);
  };
  for (const step of steps) {
    take(step);
    agree();
  }
  // Everything the daemon was asked is taken, and everything it sent arrives.
  while (d.requests.length) take({ t: "serve", at: 0, ok: true, snapshot: false });
  while (d.stream.length || d.replies.length) {
    take({ t: "event" });
    take({ t: "reply", at: 0 });
    agree();
  }
  expect(shownIds()).toEqual([...d.pending].sort());
}

beforeEach(() => {
  resetDaemonCache();
});

describe("the inbox the views show", () => {
  it("is what the daemon holds, less what the user decided, in every order events and replies arrive", () => {
    fc.assert(
      fc.property(fc.array(stepArb, { maxLength: 40 }), (steps) => run(steps)),
      { numRuns: 3000 },
    );
  });

  // The daemon sent its inbox before it took the decision: it arrives after the
  // user decided, and must not bring the ask back.
  it("keeps a decided ask out while a snapshot that predates the decision arrives", () => {
    run([
      { t: "raise", id: "a0" },
      { t: "event" },
      { t: "snapshot" },
      { t: "decide", id: "a0" },
      { t: "event" },
      { t: "serve", at: 0, ok: true, snapshot: false },
      { t: "reply", at: 0 },
      { t: "event" },
    ]);
  });
});
