// One room on screen: header, Chat (conversation and composer), the pending
// permission asks of its agents, and the participants and files panel.

import { RoomCostChip } from "../analytics/CostChip";
import { useCallback, useEffect, useId, useMemo, useState } from "react";
import { api, errorText } from "../../api";
import { useStore } from "../../store";
import { TraceCommit } from "../shared/trace/loadTrace";
import { accountCache } from "../shared/stores/accountCache";
import { activityCache } from "../shared/stores/activityCache";
import { peersCache } from "../shared/stores/peersCache";
import { roomsCache } from "../shared/stores/roomsCache";
import { followOpenRoom, hydrateRoomMessages, readOpenRoomsAgain } from "../shared/stores/roomMessages";
import { useOnlineEpoch, useWhenBack } from "../shared/stores/connection";
import { clearVisibleMessages, reportVisibleMessages } from "../shared/window/windowAttention";
import { openTurns, type ActivityEntry } from "./activity";
import { Composer } from "./Composer";
import { MessageList } from "./MessageList";
import { WorkTab } from "./work/WorkTab";
import { PlanRail, PlanRailButton } from "./plans/PlanRail";
import { planRail } from "./plans/planState";
import { FilesPanel, ParticipantsPanel } from "./RoomPanels";
import { roomRole, roomTitle } from "../shared/rooms/roomList";
import { forgetFailedHistory, hydrateAgentRoomHistory } from "../shared/stores/peersCache";
import { hydrateAgentRoomParticipants } from "../shared/stores/participants";
import { agentOwnersOf, loadParticipants, roomsView, setParticipantsOpen } from "../shared/stores/roomsState";
import { targetOf } from "../shared/session/target";
import { openAgent } from "../shared/stores/agentsView";
import { roomPanels, roomsLayout, usePageWidth, type Layout } from "../shared/window/roomsLayout";
import { PlanIcon, RoomsIcon, UsersIcon } from "../shared/ui/icons";
import { PermissionAsks } from "./PermissionAsks";
import { agentLabel } from "./agentLabel";

function ActivityStrip({ chat }: { chat: string }) {
  const byPeer = useStore(activityCache, (s) => s.activityByPeer) as Record<string, ActivityEntry[]>;
  const peers = useStore(peersCache, (s) => s.peers);
  const [now, setNow] = useState(() => Date.now());
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), 10_000);
    return () => clearInterval(t);
  }, []);
  const turns = useMemo(() => openTurns(Object.values(byPeer).flat(), chat, now), [byPeer, chat, now]);
  if (!turns.length) return null;
  const name = (peer: string) => agentLabel(peers, peer);
  const stop = (list: typeof turns) =>
    Promise.all(list.map((t) => api.interruptRuntimeTurn(targetOf(t.peer), t.session))).then(
      () => setError(null),
      (e) => setError(errorText(e)),
    );
  return (
    <div className="activity-strip" role="status">
      <strong>Reasoning</strong>
      {turns.map((t) => (
        <span key={`${t.peer}-${t.session}`} className="turn">
          {name(t.peer)} {t.label}
          <button className="btn btn-ghost small" onClick={() => void stop([t])}>
            Stop {name(t.peer)}
          </button>
        </span>
      ))}
      <button className="btn btn-ghost small" onClick={() => void stop(turns)}>
        Stop all
      </button>
      {error && <span className="alert">{error}</span>}
    </div>
  );
}

// An agent's own chat: page 1 of its history, read through the agent into the
// store, which adds the messages the agent receives; until it answers, the chat is loading.
function useAgentChat(chat: string, owner: string | null) {
  const messages = useStore(peersCache, (s) => (owner ? s.historyByChat[chat] : undefined));
  const error = useStore(peersCache, (s) => s.historyFailedByChat[chat] ?? null);
  const refresh = useStore(roomsCache, (s) => s.participantRefreshVersion);
  // Read again when the daemon comes back, the last answer shown meanwhile,
  // and on "Retry".
  const epoch = useOnlineEpoch();
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    if (!owner) return;
    hydrateAgentRoomHistory(owner, chat).catch(() => {});
  }, [chat, owner, epoch, attempt]);
  useEffect(() => {
    if (owner) hydrateAgentRoomParticipants(owner, chat, "foreground").catch(() => {});
  }, [chat, owner, refresh]);
  const retry = useCallback(() => {
    forgetFailedHistory(chat);
    setAttempt((n) => n + 1);
  }, [chat]);
  return { messages, error, retry };
}

// The side panels' share of a room window (no sidebar, no room list).
function useWindowPanels(participantsOpen: boolean, planOpen: boolean): Panels {
  const width = usePageWidth();
  const { stamps, planWidth } = useStore(roomPanels, (s) => s);
  return useMemo(() => {
    const l = roomsLayout({
      width,
      sidebar: 0,
      collapsed: false,
      roomSelected: true,
      planWidth,
      stamps,
      open: { roomList: false, participants: participantsOpen, plan: planOpen },
    });
    return { participants: l.widths.participants, plan: l.widths.plan, overlay: l.overlay };
  }, [width, stamps, planWidth, participantsOpen, planOpen]);
}

export type Panels = { participants?: number; plan?: number; overlay: Layout["overlay"] };

export function RoomView({
  chat,
  profile,
  placeholder,
  scrollTo,
  showHeader = true,
  panels: given,
  showRooms,
  agentPages = true,
}: {
  chat: string;
  profile: string;
  placeholder?: string;
  scrollTo?: string | null;
  showHeader?: boolean;
  panels?: Panels;
  showRooms?: () => void;
  // Whether this window has the Agents section that "Open agent" goes to.
  agentPages?: boolean;
}) {
  const self = useStore(accountCache, (s) => s.whoamiByProfile[profile] ?? "");
  // The room's title, not its record: every live message moves the record's
  // last message time, and the whole view would be drawn again for it.
  const roomName = useStore(roomsCache, (s) => {
    const r = s.rooms.find((x) => String(x.id) === chat);
    return r ? (r.title ?? "") : null;
  });
  const room = roomName !== null;
  const agentRoom = useStore(peersCache, (s) =>
    room
      ? undefined
      : Object.values(s.chatsByPeer)
          .flat()
          .find((c) => String(c.id) === chat),
  );
  const participants = useStore(roomsCache, (s) => s.participantsByChat[chat]);
  const { participantsOpen, tab } = useStore(roomsView, (s) => s);
  const railOpen = useStore(planRail, (s) => s.open);
  const own = useWindowPanels(participantsOpen, railOpen);
  const panels = given ?? own;
  const owner = useStore(peersCache, (s) => (room ? null : (agentOwnersOf(chat, s.chatsByPeer)[0] ?? null)));
  const agentChat = useAgentChat(chat, owner);
  const viewKey = useId();

  // Participants: once per refresh version (which a reconnect or a resync moves on).
  const participantRefresh = useStore(roomsCache, (s) => s.participantRefreshVersion);
  useEffect(() => {
    if (owner) return;
    void hydrateRoomMessages(chat, profile, "direct_open");
  }, [chat, profile, owner]);
  useEffect(() => {
    if (!owner) void loadParticipants(profile, chat, { force: false });
  }, [chat, profile, owner, participantRefresh]);
  // Followed while shown, so a resync reads its head again; so does the daemon's return.
  useEffect(() => (owner ? undefined : followOpenRoom(chat, profile)), [chat, profile, owner]);
  useWhenBack(() => readOpenRoomsAgain(chat, "reconnect"));
  useEffect(() => () => clearVisibleMessages(viewKey), [viewKey]);

  const names = useMemo(
    () => new Map((participants ?? []).map((p) => [p.id, p.name || p.handle || p.id])),
    [participants],
  );
  const nameOf = useCallback((id: string) => names.get(id) ?? id, [names]);
  const onVisible = useCallback(
    (ids: string[]) => reportVisibleMessages(viewKey, profile, chat, ids),
    [viewKey, profile, chat],
  );
  const role = roomRole(participants, self);
  const observeOnly = !!owner && (!participants || role.observeOnly);
  const title = roomTitle(room ? { title: roomName } : agentRoom);

  const planShown = railOpen && showHeader && !owner;
  const sideShown = participantsOpen && showHeader;
  const participantsPanel = (width?: number, floating = false) => (
    <aside
      className={floating ? "room-side floating" : "room-side"}
      aria-label="Participants and files"
      style={width ? { width } : undefined}
    >
      <ParticipantsPanel
        chat={chat}
        profile={profile}
        self={self}
        member={!role.observeOnly && !observeOnly}
        onOpenAgent={agentPages ? openAgent : undefined}
      />
      {!owner && <FilesPanel chat={chat} profile={profile} />}
    </aside>
  );
  // A panel the layout hides reads as closed: its button opens it again (as the newest).
  const planVisible = planShown && (panels.plan !== undefined || panels.overlay === "plan");
  const sideVisible = sideShown && (panels.participants !== undefined || panels.overlay === "participants");
  const floating =
    panels.overlay === "plan" && planShown ? (
      <PlanRail chat={chat} profile={profile} inline={false} />
    ) : panels.overlay === "participants" && sideShown ? (
      participantsPanel(undefined, true)
    ) : null;

  return (
    <div className="room-view">
      <TraceCommit slot="room" key={chat} />
      {showHeader && (
        <header className="room-head">
          {showRooms && (
            <button
              className="btn btn-ghost small icon-text"
              aria-label="Show rooms"
              title="Show rooms"
              onClick={showRooms}
            >
              <RoomsIcon />
              <span className="toggle-text">Show rooms</span>
            </button>
          )}
          <h2 className="room-title truncate" title={title}>
            {title}
          </h2>
          <div className="tabs" role="tablist">
            <button role="tab" aria-selected={tab === "chat"} onClick={() => roomsView.set({ tab: "chat" })}>
              Chat
            </button>
            <button role="tab" aria-selected={tab === "work"} onClick={() => roomsView.set({ tab: "work" })}>
              Work
            </button>
          </div>
          <RoomCostChip chat={chat} />
          <span className="spacer" />
          {!owner && <PlanRailButton chat={chat} icon={<PlanIcon />} shown={planVisible} />}
          <button
            className="btn btn-ghost small icon-text"
            aria-pressed={sideVisible}
            aria-label={sideVisible ? "Hide participants" : "Show participants"}
            title={sideVisible ? "Hide participants" : "Show participants"}
            onClick={() => setParticipantsOpen(!sideVisible)}
          >
            <UsersIcon />
            <span className="toggle-text">{sideVisible ? "Hide participants" : "Show participants"}</span>
          </button>
        </header>
      )}
      <div className="room-body">
        <div className="room-main">
          {/* Above the conversation: an ask that comes adds a row at the panel's foot and moves none above it. */}
          {!(tab === "work" && showHeader) && <PermissionAsks chat={chat} />}
          <div className="room-stage">
            {tab === "work" && showHeader ? (
              <WorkTab chat={chat} profile={profile} />
            ) : (
              <MessageList
                chat={chat}
                profile={profile}
                self={self}
                selfName={self && names.has(self) ? nameOf(self) : ""}
                nameOf={nameOf}
                scrollTo={scrollTo}
                onVisible={onVisible}
                messages={owner ? (agentChat.messages ?? []) : undefined}
                error={owner ? agentChat.error : null}
                loading={owner ? agentChat.messages === undefined : false}
                onRetry={owner ? agentChat.retry : undefined}
              />
            )}
            {floating}
          </div>
          {!(tab === "work" && showHeader) && (
            <>
              <ActivityStrip chat={chat} />
              {!observeOnly && (
                <Composer
                  chat={chat}
                  profile={profile}
                  self={self}
                  participants={participants ?? []}
                  placeholder={placeholder}
                />
              )}
            </>
          )}
        </div>
        {planShown && panels.plan !== undefined && <PlanRail chat={chat} profile={profile} width={panels.plan} />}
        {sideShown && panels.participants !== undefined && participantsPanel(panels.participants)}
      </div>
    </div>
  );
}
