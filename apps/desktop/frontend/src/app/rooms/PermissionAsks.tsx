// The pending permission asks of the agents working in a room, each with
// Approve and Deny named by the ask they decide, in a panel of its own height
// that scrolls, so that the conversation and the composer stay in the window.
//
// Nothing a user may be aiming at moves under them. The asks stand oldest
// first, so that a new one comes at the end. A decided ask leaves its row to
// the words of what came of it (said once by the panel's live region), and
// the list closes up once those words had their while and the pointer is
// off the panel; a key goes to the focused control wherever it stands. The
// focus goes on from the ask after the decided one, or from the panel once
// none is left, never from the page's top.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useStore } from "../../store";
import type { RuntimePermissionRecord } from "../../bindings";
import { accountCache } from "../shared/stores/accountCache";
import { activityCache, hydrateRuntimePermissions } from "../shared/stores/activityCache";
import { peersCache } from "../shared/stores/peersCache";
import { handleInboxItem, restoreInboxItem } from "../shared/stores/daemonCache";
import { inboxCache } from "../shared/stores/inboxCache";
import { permissionItemId } from "../shared/stores/inboxLive";
import { eventProfile } from "../shared/stores/mentions";
import { epochMs } from "../shared/inbox/inboxItems";
import { agentLabel } from "./agentLabel";
import {
  askDecidedNotice,
  askGoneNotice,
  askSubject,
  NOTICE_MS,
  UNEXPECTED_MS,
  type Outcome,
} from "../shared/inbox/decisionNotice";
import { DecisionWords, useDecisionNotice } from "../shared/inbox/DecisionWords";
import { sendDecision } from "../shared/inbox/permissionDecision";
import { DecisionButton } from "../shared/ui/DecisionButton";

interface Ask {
  peer: string;
  record: RuntimePermissionRecord;
}

// An ask decided here, kept in its row with the words of what came of it
// until `until` (ms since the epoch) has passed and nothing aims at the panel.
interface Decided extends Ask {
  key: string;
  text: string;
  until: number;
  // The row's height when it was decided: the words take no less, so nothing below moves.
  height: number;
}

// What a room offers on each ask.
const CHOICES: { label: string; outcome: Outcome; className: string }[] = [
  { label: "Approve", outcome: "allow_once", className: "btn btn-primary small" },
  { label: "Deny", outcome: "deny_once", className: "btn small" },
];

// The ask is out of every view while its decision is on its way (the Inbox's too).
const handledHere = (handled: Record<string, string[]>, peer: string, id: string) =>
  handled[eventProfile(peer)]?.includes(permissionItemId(peer, id)) ?? false;

const now = () => Date.now();

const keyOf = (a: Ask) => permissionItemId(a.peer, a.record.request.id);

// Oldest first, so that an ask that comes later goes below the others.
const byAge = (a: Ask, b: Ask) =>
  epochMs(a.record.request.created_at || 0) - epochMs(b.record.request.created_at || 0) ||
  (keyOf(a) < keyOf(b) ? -1 : keyOf(a) > keyOf(b) ? 1 : 0);

export function PermissionAsks({ chat }: { chat: string }) {
  const byPeer = useStore(activityCache, (s) => s.runtimePermissionsByPeer);
  const handled = useStore(inboxCache, (s) => s.inboxHandledByProfile);
  const peers = useStore(peersCache, (s) => s.peers);
  // The asks of the agents working in the room, raised before it opened too.
  const agents = useStore(peersCache, (s) =>
    Object.keys(s.peers)
      .filter((k) => s.peers[k].peer.host_sessions.some((h) => h.room === chat))
      .join("\n"),
  );
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  useEffect(() => {
    if (!online || !agents) return;
    for (const peer of agents.split("\n")) hydrateRuntimePermissions(peer).catch(() => {});
  }, [agents, online]);
  const [error, setError] = useState<string | null>(null);
  const [decided, setDecided] = useState<Decided[]>([]);
  // The words of the last decision, for a screen reader (the row shows them to the eye).
  const [said, setSaid] = useDecisionNotice();
  // The panel stays while it holds the focus, so that the focus it took has somewhere to be.
  const [holdsFocus, setHoldsFocus] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  // The pointer is over the panel: the list does not close up under it.
  const aimed = useRef(false);
  // The ask decided here and where it stood among the asks: once it is gone, the focus goes to the ask now there.
  const refocus = useRef<{ key: string; at: number } | null>(null);

  const kept = new Set(decided.map((d) => d.key));
  const asks: Ask[] = Object.entries(byPeer)
    .flatMap(([peer, list]) =>
      (list as RuntimePermissionRecord[])
        .filter(
          (r) => r?.request?.chat_id === chat && r.status === "pending" && !handledHere(handled, peer, r.request.id),
        )
        .map((record) => ({ peer, record })),
    )
    .filter((a) => !kept.has(keyOf(a)))
    .sort(byAge);
  const rows: (Ask | Decided)[] = [...asks, ...decided].sort(byAge);

  // The words whose while is over leave, unless the pointer is over the panel.
  const closeUp = useCallback(() => {
    if (aimed.current) return;
    const at = now();
    setDecided((list) => (list.some((d) => d.until <= at) ? list.filter((d) => d.until > at) : list));
  }, []);
  useEffect(() => {
    if (!decided.length) return;
    const t = setTimeout(closeUp, Math.max(0, Math.min(...decided.map((d) => d.until)) - now()));
    return () => clearTimeout(t);
  }, [decided, closeUp]);
  // Where the pointer goes is watched on the whole page: the panel hears no leaving once the button
  // under the pointer has given way to the words (its boundary events went with the button).
  useEffect(() => {
    const off = () => {
      if (!aimed.current) return;
      aimed.current = false;
      closeUp();
    };
    const moved = (e: PointerEvent) => {
      const r = panel.current?.getBoundingClientRect();
      const over = !!r && e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
      if (over) aimed.current = true;
      else off();
    };
    // Off the page altogether: out of the window, or the window left.
    const root = document.documentElement;
    document.addEventListener("pointermove", moved, { capture: true, passive: true });
    root.addEventListener("pointerleave", off);
    window.addEventListener("blur", off);
    return () => {
      document.removeEventListener("pointermove", moved, { capture: true });
      root.removeEventListener("pointerleave", off);
      window.removeEventListener("blur", off);
    };
  }, [closeUp]);

  useLayoutEffect(() => {
    const wanted = refocus.current;
    if (!wanted || asks.some((a) => keyOf(a) === wanted.key)) return;
    refocus.current = null;
    const live = panel.current?.querySelectorAll<HTMLElement>(".ask:not(.decided)");
    (live?.[Math.min(wanted.at, live.length - 1)] ?? panel.current)?.focus({ preventScroll: true });
  });

  if (!rows.length && !error && !holdsFocus) return null;

  const rowAt = (place: number) => panel.current?.querySelectorAll<HTMLElement>(".asks-list > .ask")[place] ?? null;
  const settle = (key: string, change: Partial<Decided> | null) =>
    setDecided((list) =>
      change ? list.map((d) => (d.key === key ? { ...d, ...change } : d)) : list.filter((d) => d.key !== key),
    );
  const decide = async (ask: Ask, outcome: Outcome, at: number, row: HTMLElement | null) => {
    const profile = eventProfile(ask.peer);
    const key = keyOf(ask);
    const { request } = ask.record;
    setError(null);
    const words: Decided = {
      ...ask,
      key,
      text: askDecidedNotice(request, outcome),
      until: now() + NOTICE_MS,
      height: row?.getBoundingClientRect().height ?? 0,
    };
    setDecided((list) => [...list.filter((d) => d.key !== key), words]);
    setSaid({ text: words.text });
    refocus.current = { key, at };
    handleInboxItem(profile, key);
    const answer = await sendDecision(ask.peer, request.id, outcome);
    if (answer.taken) return;
    if (answer.gone) {
      const text = askGoneNotice(request);
      setSaid({ text, ms: UNEXPECTED_MS });
      return settle(key, { text, until: now() + UNEXPECTED_MS });
    }
    settle(key, null);
    setSaid(null);
    restoreInboxItem(profile, key);
    setError(answer.text);
  };

  return (
    <div
      className="asks"
      role="region"
      aria-label="Permission requests"
      tabIndex={-1}
      ref={panel}
      onFocus={() => setHoldsFocus(true)}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) setHoldsFocus(false);
      }}
      onPointerEnter={() => (aimed.current = true)}
    >
      <h3 className="asks-head">
        Permission requests
        {asks.length > 0 && <span className="pill asks-count">{asks.length}</span>}
      </h3>
      <div className="asks-list">
        {rows.map((row, place) => {
          const key = keyOf(row);
          const done = "text" in row ? row : null;
          const { request } = row.record;
          const asking = `${agentLabel(peers, row.peer)} asks to run ${askSubject(request)}`;
          const at = asks.findIndex((a) => keyOf(a) === key);
          // One element a row, decided or not: the words take the ask's own row.
          return (
            <div
              className={done ? "ask decided" : "ask"}
              key={key}
              role={done ? undefined : "group"}
              aria-label={done ? undefined : asking}
              tabIndex={done ? undefined : -1}
              style={done?.height ? { minHeight: done.height } : undefined}
              // A press on the words (the second of a double click) takes nothing: no focus, no selection.
              onMouseDown={done ? (e) => e.preventDefault() : undefined}
              // The panel's live region says them; read here too, they would be said twice.
              aria-hidden={done ? true : undefined}
            >
              {!done && (
                <span className="row-main">
                  <strong>{agentLabel(peers, row.peer)}</strong> {request.description || request.action}
                  {request.action && request.action !== request.description && (
                    <code className="permission-action">{request.action}</code>
                  )}
                </span>
              )}
              {!done && (
                <span className="ask-choices">
                  {CHOICES.map(({ label, outcome, className }) => (
                    <DecisionButton
                      key={outcome}
                      subject={`${row.peer}\0${request.id}`}
                      className={className}
                      aria-label={`${label}: ${asking}`}
                      onClick={() => void decide(row, outcome, at, rowAt(place))}
                    >
                      {label}
                    </DecisionButton>
                  ))}
                </span>
              )}
              {done && <p className="ask-said">{done.text}</p>}
            </div>
          );
        })}
        {!rows.length && !error && <p className="muted">No permission requests.</p>}
      </div>
      <DecisionWords notice={said} error={error} className="sr-only" />
    </div>
  );
}
