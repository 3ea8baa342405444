// The Inbox: every mention, agent question and permission request across
// rooms, with a detail pane to answer, decide, reply or dismiss.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { api, errorText } from "../../api";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { handleInboxItem, restoreInboxItem } from "../shared/stores/daemonCache";
import { answersMessage, type AnsweredQuestion } from "../shared/composer/composer";
import { RoomView } from "../rooms/RoomView";
import { targetOf } from "../shared/session/target";
import { openRoom } from "../shared/stores/roomsState";
import { currentProfile } from "../shared/session/signIn";
import { useInbox } from "../shared/inbox/useInbox";
import {
  emptyInbox,
  moveSelection,
  nextSelection,
  notRetainedNote,
  queuedNote,
  type InboxItem,
} from "../shared/inbox/inboxItems";
import { ROOM_NOT_FOUND } from "../shared/rooms/notFound";
import { MarkdownPreview } from "../shared/markdown/Markdown";
import { completesTask, moveLaneTask } from "../shared/work/laneTasks";
import { DecisionButton } from "../shared/ui/DecisionButton";
import {
  answeredNotice,
  decidedNotice,
  goneNotice,
  resolvedElsewhereNotice,
  UNEXPECTED_MS,
  type Outcome,
} from "../shared/inbox/decisionNotice";
import { DecisionWords, useDecisionNotice } from "../shared/inbox/DecisionWords";
import { sendDecision } from "../shared/inbox/permissionDecision";
import { activityCache } from "../shared/stores/activityCache";
import type { RuntimePermissionRecord } from "../../bindings";

// Up and Down move the inbox selection unless a text field has the focus.
const typing = () => {
  const el = document.activeElement;
  return (
    !!el &&
    (el.tagName === "INPUT" ||
      el.tagName === "TEXTAREA" ||
      el.tagName === "SELECT" ||
      (el as HTMLElement).isContentEditable)
  );
};

// A task made for asking moves as its last question is answered, and back when the answer fails.
function moveAskingTask(item: Extract<InboxItem, { kind: "request" }>, status: "completed" | "in_progress") {
  void moveLaneTask(item.peerKey, item.chatId, item.taskId, status, () =>
    api.listWorkItems(targetOf(item.peerKey), item.chatId).then((l) => l.items),
  );
}

function QuestionAnswer({
  item,
  profile,
  others,
  onGone,
  onBack,
}: {
  item: Extract<InboxItem, { kind: "request" }>;
  profile: string;
  // The task's other questions still open.
  others: number;
  onGone: () => void;
  onBack: (error: string) => void;
}) {
  const q = item.question;
  const [text, setText] = useState("");
  const [choice, setChoice] = useState<number[]>([]);
  const options = q.options ?? [];
  const answer: AnsweredQuestion = options.length
    ? { prompt: q.prompt, kind: "options", labels: options, choice }
    : { prompt: q.prompt, kind: "text", text };
  const ready = options.length ? choice.length > 0 : text.trim().length > 0;
  const send = async () => {
    onGone();
    const done = completesTask(item.taskId, others);
    if (done) moveAskingTask(item, "completed");
    try {
      await api.roomSend(profile, item.chatId, answersMessage([answer]), item.agentId ? [item.agentId] : []);
    } catch (e) {
      if (done) moveAskingTask(item, "in_progress");
      onBack(errorText(e, ROOM_NOT_FOUND));
    }
  };
  return (
    <div className="answer">
      <p className="prompt">{q.prompt}</p>
      {options.length ? (
        <div className="options" role="group" aria-label="Options">
          {options.map((o, i) => (
            <label key={i}>
              <input
                type={q.multi_select ? "checkbox" : "radio"}
                name={`q-${q.id}`}
                checked={choice.includes(i)}
                onChange={() =>
                  setChoice(
                    q.multi_select ? (choice.includes(i) ? choice.filter((c) => c !== i) : [...choice, i]) : [i],
                  )
                }
              />{" "}
              {o}
            </label>
          ))}
        </div>
      ) : (
        <textarea
          className="input wide"
          rows={3}
          placeholder="Answer the question..."
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      )}
      <div className="row">
        <DecisionButton subject={item.id} className="btn btn-primary" disabled={!ready} onClick={() => void send()}>
          Send answer
        </DecisionButton>
      </div>
    </div>
  );
}

// How the daemon says an ask was settled, when its record says.
function settledAs(asks: Record<string, unknown[]>, item: InboxItem) {
  if (item.kind !== "permission") return null;
  const records = (asks[item.peerKey] ?? []) as RuntimePermissionRecord[];
  return records.find((r) => r?.request?.id === item.record.request.id)?.decision?.outcome ?? null;
}

export default function InboxScreen() {
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const connecting = useStore(accountCache, (s) => s.connStatus.state === "Connecting");
  const { items, counts } = useInbox(profile);
  const asks = useStore(activityCache, (s) => s.runtimePermissionsByPeer);
  const [selected, setSelected] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const empty = emptyInbox(connecting, counts);
  const listRef = useRef<HTMLUListElement>(null);
  const sectionRef = useRef<HTMLElement>(null);
  // Set when the user's own act took the item away: the keyboard then goes on from the next one.
  const refocus = useRef(false);
  // What the pane says for a while in place of an item that went (decided here or elsewhere).
  const [notice, setNotice] = useDecisionNotice();
  // The item the user's own act took away: its leaving is no news.
  const [actedOn, setActedOn] = useState<string | null>(null);

  // The selection follows the list in the same render, so the pane never shows
  // "no item" between an item leaving and the next taking its place; the item
  // it showed that went without the user's act is said to be resolved elsewhere.
  const [shown, setShown] = useState({ items, profile });
  if (shown.items !== items) {
    setShown({ items, profile });
    const wasShown = !notice && shown.profile === profile ? shown.items.find((i) => i.id === selected) : undefined;
    if (wasShown && wasShown.id !== actedOn && !items.some((i) => i.id === wasShown.id))
      setNotice({ text: resolvedElsewhereNotice(wasShown, settledAs(asks, wasShown)) });
    setSelected(nextSelection(shown.items, items, selected));
  }
  // The words took the place of the pane's controls: a focus they held goes on from the list.
  useLayoutEffect(() => {
    if (notice && (!document.activeElement || document.activeElement === document.body))
      (listRef.current ?? sectionRef.current)?.focus({ preventScroll: true });
  }, [notice]);
  // After a decision the focus goes to the next item (the list names it), or
  // to the list itself when none is left, rather than back to the page's top.
  useLayoutEffect(() => {
    if (!refocus.current) return;
    refocus.current = false;
    (listRef.current ?? sectionRef.current)?.focus({ preventScroll: true });
  }, [items]);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
      if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || typing()) return;
      e.preventDefault();
      setSelected((s) => moveSelection(items, s, e.key === "ArrowDown" ? 1 : -1));
      // The user moved on: the item chosen shows now.
      setNotice(null);
    };
    addEventListener("keydown", onKey);
    return () => removeEventListener("keydown", onKey);
  }, [items, setNotice]);
  // The selected row stays in sight as the keys move it and as items come or go above it.
  useEffect(() => {
    if (selected) document.getElementById(`inbox-${selected}`)?.scrollIntoView?.({ block: "nearest" });
  }, [selected, items]);

  // The user's act takes the item away; `said` tells what was done, in the pane, before the next item shows.
  const hide = (id: string, said: string | null) => {
    refocus.current = true;
    // Drawn before the list loses the item, so that the pane never shows the next item's controls in between.
    flushSync(() => {
      setActedOn(id);
      if (said) setNotice({ text: said });
    });
    handleInboxItem(profile, id);
  };
  const unhide = (id: string, message: string) => {
    restoreInboxItem(profile, id);
    setActedOn(null);
    setNotice(null);
    setError(message);
  };
  const dismiss = async (item: Extract<InboxItem, { kind: "mention" }>) => {
    if (item.sequence === null) return;
    setError(null);
    try {
      await api.resolveInboxAttention(profile, item.id, item.sequence, "dismissed");
      hide(item.id, null);
    } catch (e) {
      setError(errorText(e, "Mention not found."));
    }
  };
  const decide = async (item: Extract<InboxItem, { kind: "permission" }>, outcome: Outcome) => {
    setError(null);
    hide(item.id, decidedNotice(item, outcome));
    const answer = await sendDecision(item.peerKey, item.record.request.id, outcome);
    if (answer.taken) return;
    // An ask the daemon no longer holds stays away, and the words say why, and of which ask, in place of the
    // decision's: the next item is already selected in the list.
    if (answer.gone) setNotice({ text: goneNotice(item), ms: UNEXPECTED_MS });
    else unhide(item.id, answer.text);
  };

  const current = items.find((i) => i.id === selected) ?? null;
  const tag = (i: InboxItem) =>
    i.kind === "permission" ? "Permission" : i.kind === "request" || i.needsResponse ? "Needs response" : null;
  return (
    <div className="inbox-screen">
      <section
        className="inbox-list"
        aria-label="Inbox"
        ref={sectionRef}
        tabIndex={-1}
        onKeyDown={(e) => {
          // While the pane holds words in place of controls there is nothing to go on to there:
          // Tab would leave the page for its top. The keyboard stays on the list.
          if (notice && e.key === "Tab" && !e.shiftKey && !e.altKey && !e.ctrlKey && !e.metaKey) e.preventDefault();
        }}
      >
        <header className="screen-head">
          <h1>Inbox</h1>
        </header>
        {!items.length ? (
          empty === "skeleton" ? (
            <ul className="list" aria-hidden>
              {[0, 1, 2].map((i) => (
                <li key={i} className="list-row skeleton">
                  <span className="avatar" />
                  <span className="row-main">
                    <span className="bar" />
                    <span className="bar short" />
                  </span>
                </li>
              ))}
            </ul>
          ) : empty === "queued" ? (
            <div className="empty">
              <p>
                <strong>More mentions are queued.</strong>
              </p>
              <p>Zel will show them here as earlier items are handled.</p>
            </div>
          ) : empty === "notRetained" ? (
            <div className="empty">
              <p>
                <strong>Some older mentions were not retained.</strong>
              </p>
              <p>Inbox capacity was reached before they could be handled.</p>
            </div>
          ) : (
            <div className="empty">
              <p>
                <strong>You're caught up.</strong>
              </p>
              <p>New mentions and human requests will appear here.</p>
            </div>
          )
        ) : (
          <ul
            ref={listRef}
            className="list"
            role="listbox"
            aria-label="Inbox items"
            tabIndex={0}
            aria-activedescendant={current ? `inbox-${current.id}` : undefined}
          >
            {items.map((i) => (
              <li
                key={i.id}
                id={`inbox-${i.id}`}
                role="option"
                aria-selected={i.id === selected}
                className={i.id === selected ? "inbox-row active" : "inbox-row"}
                onClick={() => {
                  setSelected(i.id);
                  setNotice(null);
                }}
                data-item={i.id}
              >
                <span className="row-main">
                  <span className="row-title" title={`${i.sender} · ${i.room}`}>
                    {i.sender} <span className="muted">· {i.room}</span>
                  </span>
                  <span className="row-sub">
                    {i.kind === "mention" ? i.preview : <MarkdownPreview text={i.preview} />}
                  </span>
                  {/* What an ask would run tells it from the agent's other asks put in the same words. */}
                  {i.kind === "permission" && i.record.request.action && i.record.request.action !== i.preview && (
                    <code className="row-sub row-action">{i.record.request.action}</code>
                  )}
                </span>
                {tag(i) && <span className="pill">{tag(i)}</span>}
                {/* An option holds no control of its own: the keyboard and screen readers
                    dismiss from the selected item's detail; this is the pointer's shortcut on hover. */}
                {i.kind === "mention" && i.sequence !== null && (
                  <span
                    className="btn btn-ghost small quiet"
                    aria-hidden
                    title={`Dismiss mention from ${i.sender}`}
                    onClick={(e) => {
                      e.stopPropagation();
                      void dismiss(i);
                    }}
                  >
                    Dismiss
                  </span>
                )}
              </li>
            ))}
          </ul>
        )}
        {queuedNote(counts.queued) && items.length > 0 && (
          <p className="muted small-note">{queuedNote(counts.queued)}</p>
        )}
        {notRetainedNote(counts.notRetained) && items.length > 0 && (
          <p className="muted small-note">{notRetainedNote(counts.notRetained)}</p>
        )}
      </section>
      <section
        className="inbox-detail"
        aria-label="Selected item"
        onMouseDown={(e) => {
          // A press on the words that stand in for the controls (the second of a double click, a
          // click again to check) is taken for nothing: it leaves the focus on the list, where it went on.
          if (notice) e.preventDefault();
        }}
      >
        <DecisionWords notice={notice} error={error} className="inbox-notice" />
        {notice ? null : !current ? (
          <p className="empty">Select an item.</p>
        ) : current.kind === "mention" ? (
          <div className="detail-mention">
            <div className="detail-head">
              <span>Mentioned by {current.sender}</span>
              <span className="spacer" />
              <button className="btn small" onClick={() => openRoom(current.chatId, "chat", current.id)}>
                View in room
              </button>
              {current.sequence !== null && (
                <button className="btn small" onClick={() => void dismiss(current)}>
                  {" "}
                  Dismiss
                </button>
              )}
            </div>
            <RoomView
              key={current.chatId}
              chat={current.chatId}
              profile={profile}
              showHeader={false}
              scrollTo={current.id}
              placeholder="Reply..."
            />
          </div>
        ) : current.kind === "permission" ? (
          <div className="detail-card">
            <p>
              <span className="pill">Permission</span> <strong>{current.sender}</strong> · {current.room}
            </p>
            {current.record.request.description && <p>{current.record.request.description}</p>}
            {current.record.request.action && (
              <div className="permission-action">
                <span className="muted small">Action</span>
                <pre>
                  <code>{current.record.request.action}</code>
                </pre>
              </div>
            )}
            <div className="row">
              <DecisionButton
                subject={current.id}
                className="btn btn-primary"
                onClick={() => void decide(current, "allow_once")}
              >
                Allow once
              </DecisionButton>
              <DecisionButton subject={current.id} className="btn" onClick={() => void decide(current, "allow_always")}>
                Always allow
              </DecisionButton>
              <DecisionButton subject={current.id} className="btn" onClick={() => void decide(current, "deny_once")}>
                Deny
              </DecisionButton>
            </div>
          </div>
        ) : (
          <div className="detail-card">
            <p>
              <span className="pill">Needs response</span> <strong>{current.sender}</strong> · {current.room}
            </p>
            <QuestionAnswer
              key={current.id}
              item={current}
              profile={profile}
              others={
                items.filter(
                  (i) =>
                    i.kind === "request" &&
                    i.id !== current.id &&
                    i.peerKey === current.peerKey &&
                    i.chatId === current.chatId &&
                    i.taskId === current.taskId,
                ).length
              }
              onGone={() => hide(current.id, answeredNotice(current))}
              onBack={(m) => unhide(current.id, m)}
            />
          </div>
        )}
      </section>
    </div>
  );
}
