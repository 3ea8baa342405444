// One room on screen: header, Chat (conversation and composer), the pending
// permission asks of its agents, and the participants and files panel.

import { RoomCostChip } from "../analytics/CostChip";
import { useCallback, useEffect, useId, useMemo, useState } from "react";
import type { RoomMessage, RuntimePermissionRecord } from "../../bindings";
import { api, errorText } from "../../api";
import { useStore } from "../../store";
import { TraceCommit } from "../loadTrace";
import { daemonCache } from "../daemonCache";
import { hydrateRoomMessages } from "../roomMessages";
import { clearVisibleMessages, reportVisibleMessages } from "../windowAttention";
import { openTurns, type ActivityEntry } from "./activity";
import { Composer } from "./Composer";
import { MessageList } from "./MessageList";
import { WorkTab } from "./WorkTab";
import { PlanRail, PlanRailButton } from "../plans/PlanRail";
import { planRail } from "../plans/planState";
import { FilesPanel, ParticipantsPanel } from "./RoomPanels";
import { roomRole, roomTitle } from "./roomList";
import { agentOwnersOf, fromChatMessage, loadParticipants, roomsView } from "./roomsState";

export function targetOf(peerKey: string) {
  const i = peerKey.indexOf("/");
  return { profile: peerKey.slice(0, i), scope: peerKey.slice(i + 1), handle: "" };
}

function PermissionAsks({ chat }: { chat: string }) {
  const byPeer = useStore(daemonCache, (s) => s.runtimePermissionsByPeer) as Record<string, RuntimePermissionRecord[]>;
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const asks = Object.entries(byPeer).flatMap(([peer, list]) =>
    list.filter((r) => r?.request?.chat_id === chat && r.status === "pending").map((r) => ({ peer, r })));
  if (!asks.length && !error) return null;
  const decide = async (peer: string, id: string, outcome: "allow_once" | "deny_once") => {
    setBusy(id);
    setError(null);
    try {
      await api.decideRuntimePermission(targetOf(peer), id, outcome);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(null);
    }
  };
  return (
    <div className="asks" role="region" aria-label="Permission requests">
      {asks.map(({ peer, r }) => (
        <div className="ask" key={`${peer}-${r.request.id}`}>
          <span className="row-main"><strong>{peer.split("/").pop()}</strong> {r.request.description || r.request.action}</span>
          <button className="btn btn-primary small" disabled={busy === r.request.id} onClick={() => void decide(peer, r.request.id, "allow_once")}>Approve</button>
          <button className="btn small" disabled={busy === r.request.id} onClick={() => void decide(peer, r.request.id, "deny_once")}>Deny</button>
        </div>
      ))}
      {error && <p className="alert" role="alert">{error}</p>}
    </div>
  );
}

function ActivityStrip({ chat }: { chat: string }) {
  const byPeer = useStore(daemonCache, (s) => s.activityByPeer) as Record<string, ActivityEntry[]>;
  const peers = useStore(daemonCache, (s) => s.peers);
  const [now, setNow] = useState(() => Date.now());
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), 10_000);
    return () => clearInterval(t);
  }, []);
  const turns = useMemo(() => openTurns(Object.values(byPeer).flat(), chat, now), [byPeer, chat, now]);
  if (!turns.length) return null;
  const name = (peer: string) => peers[peer]?.peer.agent_name || peers[peer]?.peer.handle || peer.split("/").pop() || peer;
  const stop = (list: typeof turns) =>
    Promise.all(list.map((t) => api.interruptRuntimeTurn(targetOf(t.peer), t.session))).then(() => setError(null), (e) => setError(errorText(e)));
  return (
    <div className="activity-strip" role="status">
      <strong>Reasoning</strong>
      {turns.map((t) => (
        <span key={`${t.peer}-${t.session}`} className="turn">
          {name(t.peer)} {t.label}
          <button className="btn btn-ghost small" onClick={() => void stop([t])}>Stop {name(t.peer)}</button>
        </span>
      ))}
      {turns.length > 1 && <button className="btn btn-ghost small" onClick={() => void stop(turns)}>Stop all</button>}
      {error && <span className="alert">{error}</span>}
    </div>
  );
}

// An agent's own chat: page 1 of its history, read through the agent.
function useAgentChat(chat: string, owner: string | null) {
  const [state, setState] = useState<{ messages: RoomMessage[] | undefined; error: string | null }>({ messages: undefined, error: null });
  const load = useCallback(() => {
    if (!owner) return;
    const target = targetOf(owner);
    setState({ messages: undefined, error: null });
    api.chatHistory(target, chat, 1, 100).then(
      (list) => setState({ messages: list.map(fromChatMessage).sort((a, b) => (a.inserted_at < b.inserted_at ? -1 : a.inserted_at > b.inserted_at ? 1 : 0)), error: null }),
      (e) => setState({ messages: [], error: errorText(e) }),
    );
    api.participants(target, chat).then(
      (list) => daemonCache.set((s) => ({ participantsByChat: { ...s.participantsByChat, [chat]: list } })),
      () => {},
    );
  }, [chat, owner]);
  useEffect(load, [load]);
  return state;
}

export function RoomView({ chat, profile, inWindow, placeholder, scrollTo, showHeader = true }: {
  chat: string; profile: string; inWindow?: boolean; placeholder?: string; scrollTo?: string | null; showHeader?: boolean;
}) {
  const self = useStore(daemonCache, (s) => s.whoamiByProfile[profile] ?? "");
  // The room's title, not its record: every live message moves the record's
  // last message time, and the whole view would be drawn again for it.
  const roomName = useStore(daemonCache, (s) => {
    const r = s.rooms.find((x) => String(x.id) === chat);
    return r ? r.title ?? "" : null;
  });
  const room = roomName !== null;
  const agentRoom = useStore(daemonCache, (s) => (room ? undefined : Object.values(s.chatsByPeer).flat().find((c) => String(c.id) === chat)));
  const participants = useStore(daemonCache, (s) => s.participantsByChat[chat]);
  const { participantsOpen, tab, listHidden } = useStore(roomsView, (s) => s);
  const railOpen = useStore(planRail, (s) => s.open);
  const owner = useMemo(() => (room ? null : agentOwnersOf(chat)[0] ?? null), [room, chat, agentRoom]);
  const agentChat = useAgentChat(chat, owner);
  const viewKey = useId();

  useEffect(() => {
    if (owner) return;
    void hydrateRoomMessages(chat, profile, "direct_open");
    void loadParticipants(profile, chat);
  }, [chat, profile, owner]);
  useEffect(() => () => clearVisibleMessages(viewKey), [viewKey]);

  const names = useMemo(() => new Map((participants ?? []).map((p) => [p.id, p.name || p.handle || p.id])), [participants]);
  const nameOf = useCallback((id: string) => names.get(id) ?? id, [names]);
  const onVisible = useCallback((ids: string[]) => reportVisibleMessages(viewKey, profile, chat, ids), [viewKey, profile, chat]);
  const role = roomRole(participants, self);
  const observeOnly = !!owner && (!participants || role.observeOnly);
  const title = roomTitle(room ? { title: roomName } : agentRoom);

  return (
    <div className="room-view">
      <TraceCommit slot="room" key={chat} />
      {showHeader && (
        <header className="room-head">
          {!inWindow && <button className="btn btn-ghost small" aria-pressed={!listHidden} onClick={() => roomsView.set({ listHidden: !listHidden })}>Show rooms</button>}
          <h2 className="room-title truncate">{title}</h2>
          <div className="tabs" role="tablist">
            <button role="tab" aria-selected={tab === "chat"} onClick={() => roomsView.set({ tab: "chat" })}>Chat</button>
            <button role="tab" aria-selected={tab === "work"} onClick={() => roomsView.set({ tab: "work" })}>Work</button>
          </div>
          <RoomCostChip chat={chat} />
          <span className="spacer" />
          {!owner && <PlanRailButton chat={chat} />}
          <button className="btn btn-ghost small" onClick={() => roomsView.set({ participantsOpen: !participantsOpen })}>
            {participantsOpen ? "Hide participants" : "Show participants"}
          </button>
        </header>
      )}
      <div className="room-body">
        <div className="room-main">
          {tab === "work" && showHeader ? (
            <WorkTab chat={chat} profile={profile} />
          ) : (
            <>
              <MessageList chat={chat} profile={profile} self={self} nameOf={nameOf} scrollTo={scrollTo} onVisible={onVisible}
                messages={owner ? agentChat.messages ?? [] : undefined} error={owner ? agentChat.error : null} />
              <ActivityStrip chat={chat} />
              <PermissionAsks chat={chat} />
              {!observeOnly && <Composer chat={chat} profile={profile} self={self} participants={participants ?? []} placeholder={placeholder} />}
            </>
          )}
        </div>
        {railOpen && showHeader && !owner && <PlanRail chat={chat} profile={profile} inline={!inWindow} />}
        {participantsOpen && showHeader && (
          <aside className="room-side">
            <ParticipantsPanel chat={chat} profile={profile} self={self} member={!role.observeOnly && !observeOnly} />
            {!owner && <FilesPanel chat={chat} profile={profile} />}
          </aside>
        )}
      </div>
    </div>
  );
}
