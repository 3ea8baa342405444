// A Work card's details dialog, its agents' questions answered from the card,
// and the permission requests of the agent working on it.

import { useState } from "react";
import type { AgentQuestion, RuntimePermissionRecord, WorkItem } from "../../../bindings";
import { api, errorText } from "../../../api";
import { useStore } from "../../../store";
import { activityCache } from "../../shared/stores/activityCache";
import { inboxCache } from "../../shared/stores/inboxCache";
import { peersCache } from "../../shared/stores/peersCache";
import { setNodeFilter } from "../plans/planState";
import { answersMessage, type AnsweredQuestion } from "../../shared/composer/composer";
import { targetOf } from "../../shared/session/target";
import { Dialog } from "../../shared/ui/Dialog";
import { DecisionButton } from "../../shared/ui/DecisionButton";
import { askSubject } from "../../shared/inbox/decisionNotice";
import { sendDecision } from "../../shared/inbox/permissionDecision";
import { handleInboxItem, restoreInboxItem } from "../../shared/stores/daemonCache";
import { completesTask, taskPermissions, taskQuestions, type TaskRef } from "./cardExtras";
import { statusText } from "./work";
import { ROOM_NOT_FOUND } from "../../shared/rooms/notFound";

export interface CardFacts {
  uid: string;
  subject: string;
  status: string;
  detail: string;
  nodes: string[];
  unresolved: Set<string>; // nodes the room's diagram no longer has
  lines: string[]; // owner, assignments, times, links: as the card words them
  notes: string[];
}

// A link to a diagram node; one the diagram no longer has stays, marked unresolved.
export function NodeRef({ node, unresolved }: { node: string; unresolved: boolean }) {
  if (!unresolved) return <>node: {node}</>;
  return (
    <span className="node-ref unresolved" title="This node is not in the room's diagram">
      node: {node} (unresolved)
    </span>
  );
}

export function CardDetails({ chat, facts }: { chat: string; facts: CardFacts }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        className="btn btn-ghost small"
        aria-label={`task ${facts.uid} — open details`}
        onClick={() => setOpen(true)}
      >
        Details
      </button>
      {open && (
        <Dialog title={facts.subject} onClose={() => setOpen(false)} wide>
          <p className="muted">
            {facts.uid} · {statusText(facts.status)}
          </p>
          {facts.detail ? <p className="card-detail">{facts.detail}</p> : <p className="muted">No description.</p>}
          {facts.lines.map((l) => (
            <p key={l} className="small">
              {l}
            </p>
          ))}
          {facts.nodes.length > 0 && (
            <p className="row-actions">
              Components:{" "}
              {facts.nodes.map((n) => (
                <button
                  key={n}
                  className="chip-btn"
                  onClick={() => {
                    setNodeFilter(chat, n);
                    setOpen(false);
                  }}
                >
                  <NodeRef node={n} unresolved={facts.unresolved.has(n)} />
                </button>
              ))}
            </p>
          )}
          {facts.notes.map((n) => (
            <p key={n} className="alert small">
              {n}
            </p>
          ))}
          <div className="dialog-actions">
            <button className="btn" onClick={() => setOpen(false)}>
              Close
            </button>
          </div>
        </Dialog>
      )}
    </>
  );
}

function QuestionInput({
  q,
  value,
  onChange,
}: {
  q: AgentQuestion;
  value: AnsweredQuestion;
  onChange: (a: AnsweredQuestion) => void;
}) {
  const options = q.options ?? [];
  if (!options.length)
    return (
      <textarea
        className="input wide"
        rows={2}
        aria-label={q.prompt}
        placeholder="Answer the question..."
        value={value.text ?? ""}
        onChange={(e) => onChange({ ...value, text: e.target.value })}
      />
    );
  const choice = value.choice ?? [];
  return (
    <div className="options" role="group" aria-label={q.prompt}>
      {options.map((o, i) => (
        <label key={i}>
          <input
            type={q.multi_select ? "checkbox" : "radio"}
            name={`q-${q.id}`}
            checked={choice.includes(i)}
            onChange={() =>
              onChange({
                ...value,
                choice: q.multi_select ? (choice.includes(i) ? choice.filter((c) => c !== i) : [...choice, i]) : [i],
              })
            }
          />{" "}
          {o}
        </label>
      ))}
    </div>
  );
}

const ready = (a: AnsweredQuestion) =>
  a.kind === "options" ? (a.choice ?? []).length > 0 : (a.text ?? "").trim().length > 0;

// Questions of the card's tasks; answering sends one message per asking agent.
export function CardQuestions({
  chat,
  profile,
  uid,
  refs,
  onTaskDone,
}: {
  chat: string;
  profile: string;
  uid: string;
  refs: TaskRef[];
  onTaskDone?: (peerKey: string, taskId: string, status: WorkItem["status"]) => void;
}) {
  const open = useStore(inboxCache, (s) => s.inboxByProfile[profile]?.openQuestionsByTask) ?? {};
  const peers = useStore(peersCache, (s) => s.peers);
  // Answered here, the questions leave the Inbox too until the daemon resolves them.
  const hidden = useStore(inboxCache, (s) => s.inboxHandledByProfile[profile]) ?? [];
  const [answers, setAnswers] = useState<Record<string, AnsweredQuestion>>({});
  const [dialog, setDialog] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const all = taskQuestions(open, chat, refs);
  const shown = all.filter((q) => !hidden.includes(q.question.id));
  if (!shown.length && !error) return null;
  const answerOf = (q: AgentQuestion): AnsweredQuestion =>
    answers[q.id] ??
    (q.options?.length
      ? { prompt: q.prompt, kind: "options", labels: q.options, choice: [] }
      : { prompt: q.prompt, kind: "text", text: "" });
  const send = async () => {
    const answered = shown.filter((q) => ready(answerOf(q.question)));
    const ids = answered.map((q) => q.question.id);
    for (const id of ids) handleInboxItem(profile, id);
    setDialog(false);
    setError(null);
    const byAgent = new Map<string, typeof answered>();
    for (const q of answered) byAgent.set(q.peerKey, [...(byAgent.get(q.peerKey) ?? []), q]);
    for (const [peerKey, list] of byAgent) {
      const agentId = peers[peerKey]?.peer.agent_id ?? targetOf(peerKey).scope;
      const tasks = new Set(list.map((q) => q.taskId));
      const done = [...tasks].filter((t) =>
        completesTask(
          t,
          all.filter((q) => q.taskId === t && q.peerKey === peerKey && !ids.includes(q.question.id)).length,
        ),
      );
      done.forEach((t) => onTaskDone?.(peerKey, t, "completed"));
      try {
        await api.roomSend(
          profile,
          chat,
          answersMessage(list.map((q) => answerOf(q.question))),
          agentId ? [agentId] : [],
        );
      } catch (e) {
        // The questions come back, and the tasks return to in progress.
        for (const q of list) restoreInboxItem(profile, q.question.id);
        done.forEach((t) => onTaskDone?.(peerKey, t, "in_progress"));
        setError(errorText(e, ROOM_NOT_FOUND));
      }
    }
  };
  return (
    <>
      {shown.length > 0 && (
        <button
          className="btn btn-primary small"
          aria-label={`task ${uid} — answer the agent`}
          onClick={() => setDialog(true)}
        >
          Answer {shown.length === 1 ? "the question" : `${shown.length} questions`}
        </button>
      )}
      {error && (
        <p className="alert small" role="alert">
          {error}
        </p>
      )}
      {dialog && (
        <Dialog title="Answer the agent" onClose={() => setDialog(false)} wide>
          {shown.map((q) => (
            <div key={q.question.id} className="answer">
              <p className="prompt">{q.question.prompt}</p>
              <QuestionInput
                q={q.question}
                value={answerOf(q.question)}
                onChange={(a) => setAnswers((s) => ({ ...s, [q.question.id]: a }))}
              />
            </div>
          ))}
          <div className="dialog-actions">
            <button className="btn" onClick={() => setDialog(false)}>
              Cancel
            </button>
            <DecisionButton
              subject={shown.map((q) => q.question.id).join("\n")}
              className="btn btn-primary"
              disabled={!shown.some((q) => ready(answerOf(q.question)))}
              onClick={() => void send()}
            >
              Send answer
            </DecisionButton>
          </div>
        </Dialog>
      )}
    </>
  );
}

export function CardPermissions({ chat, peers: agents }: { chat: string; peers: string[] }) {
  const byPeer = useStore(activityCache, (s) => s.runtimePermissionsByPeer) as unknown as Record<
    string,
    RuntimePermissionRecord[]
  >;
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const asks = taskPermissions(byPeer, chat, agents);
  if (!asks.length && !error) return null;
  const decide = async (peerKey: string, id: string, outcome: "allow_once" | "deny_once") => {
    setBusy(id);
    setError(null);
    const answer = await sendDecision(peerKey, id, outcome);
    setBusy(null);
    if (!answer.taken) setError(answer.text);
  };
  return (
    <div className="card-asks">
      {asks.map(({ peerKey, record }) => (
        <div key={`${peerKey}-${record.request.id}`} className="row-actions">
          <span title={record.request.description}>Permission: {record.request.action}</span>
          <DecisionButton
            subject={`${peerKey}\0${record.request.id}`}
            className="btn btn-primary small"
            aria-label={`Approve: ${askSubject(record.request)}`}
            disabled={busy === record.request.id}
            onClick={() => void decide(peerKey, record.request.id, "allow_once")}
          >
            Approve
          </DecisionButton>
          <DecisionButton
            subject={`${peerKey}\0${record.request.id}`}
            className="btn small"
            aria-label={`Deny: ${askSubject(record.request)}`}
            disabled={busy === record.request.id}
            onClick={() => void decide(peerKey, record.request.id, "deny_once")}
          >
            Deny
          </DecisionButton>
        </div>
      ))}
      {error && (
        <p className="alert small" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
