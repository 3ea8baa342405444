// The pending permission asks of the agents working in a room, each with
// Approve and Deny named by the ask they decide. A decision takes the ask away
// at once and is said as the Inbox says it; the focus goes on from the ask
// that took its place, or from the panel once none is left, never from the
// page's top.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useStore } from "../../store";
import type { RuntimePermissionRecord } from "../../bindings";
import { accountCache } from "../shared/stores/accountCache";
import { activityCache, hydrateRuntimePermissions } from "../shared/stores/activityCache";
import { peersCache } from "../shared/stores/peersCache";
import { handleInboxItem, restoreInboxItem } from "../shared/stores/daemonCache";
import { inboxCache } from "../shared/stores/inboxCache";
import { permissionItemId } from "../shared/stores/inboxLive";
import { eventProfile } from "../shared/stores/mentions";
import { agentLabel } from "./agentLabel";
import { askDecidedNotice, askSubject, type Outcome } from "../shared/inbox/decisionNotice";
import { DecisionWords, useDecisionNotice } from "../shared/inbox/DecisionWords";
import { sendDecision } from "../shared/inbox/permissionDecision";
import { DecisionButton } from "../shared/ui/DecisionButton";

interface Ask {
  peer: string;
  record: RuntimePermissionRecord;
}

// What a room offers on each ask.
const CHOICES: { label: string; outcome: Outcome; className: string }[] = [
  { label: "Approve", outcome: "allow_once", className: "btn btn-primary small" },
  { label: "Deny", outcome: "deny_once", className: "btn small" },
];

// The ask is out of every view while its decision is on its way (the Inbox's too).
const handledHere = (handled: Record<string, string[]>, peer: string, id: string) =>
  handled[eventProfile(peer)]?.includes(permissionItemId(peer, id)) ?? false;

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
  const [notice, setNotice] = useDecisionNotice();
  // The panel stays while it holds the focus, so that the focus it took has somewhere to be.
  const [holdsFocus, setHoldsFocus] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  // The ask decided here and where it stood: once it is gone, the focus goes to the ask now there.
  const refocus = useRef<{ key: string; at: number } | null>(null);

  const asks: Ask[] = Object.entries(byPeer).flatMap(([peer, list]) =>
    (list as RuntimePermissionRecord[])
      .filter(
        (r) => r?.request?.chat_id === chat && r.status === "pending" && !handledHere(handled, peer, r.request.id),
      )
      .map((record) => ({ peer, record })),
  );
  const keyOf = (a: Ask) => permissionItemId(a.peer, a.record.request.id);

  useLayoutEffect(() => {
    const wanted = refocus.current;
    if (!wanted || asks.some((a) => keyOf(a) === wanted.key)) return;
    refocus.current = null;
    const rows = panel.current?.querySelectorAll<HTMLElement>(".ask");
    (rows?.[Math.min(wanted.at, rows.length - 1)] ?? panel.current)?.focus({ preventScroll: true });
  });

  if (!asks.length && !error && !notice && !holdsFocus) return null;

  const decide = async (ask: Ask, outcome: Outcome, at: number) => {
    const profile = eventProfile(ask.peer);
    const key = keyOf(ask);
    setError(null);
    setNotice({ text: askDecidedNotice(ask.record.request, outcome) });
    refocus.current = { key, at };
    handleInboxItem(profile, key);
    const answer = await sendDecision(ask.peer, ask.record.request.id, outcome);
    if (answer.taken) return;
    if (answer.gone) return setNotice({ text: answer.text });
    restoreInboxItem(profile, key);
    setNotice(null);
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
    >
      {asks.map((ask, at) => {
        const { request } = ask.record;
        const asking = `${agentLabel(peers, ask.peer)} asks to run ${askSubject(request)}`;
        const subject = `${ask.peer}\0${request.id}`;
        return (
          <div className="ask" key={keyOf(ask)} role="group" aria-label={asking} tabIndex={-1}>
            <span className="row-main">
              <strong>{ask.peer.split("/").pop()}</strong> {request.description || request.action}
              {request.action && request.action !== request.description && (
                <code className="permission-action">{request.action}</code>
              )}
            </span>
            {CHOICES.map(({ label, outcome, className }) => (
              <DecisionButton
                key={outcome}
                subject={subject}
                className={className}
                aria-label={`${label}: ${asking}`}
                onClick={() => void decide(ask, outcome, at)}
              >
                {label}
              </DecisionButton>
            ))}
          </div>
        );
      })}
      {!asks.length && !notice && !error && <p className="muted">No permission requests.</p>}
      <DecisionWords notice={notice} error={error} className="asks-notice" />
    </div>
  );
}
