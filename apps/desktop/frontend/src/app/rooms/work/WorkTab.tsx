// A room's Work tab: the shared task board, the agents' private lanes, and the
// views that group them. The board and lanes change only through the daemon;
// the page shows them and keeps the user's archive of cards.

import { useCallback, useEffect, useMemo, useState } from "react";
import { agentLabel } from "../agentLabel";
import type { RoomBoard, RoomPlan, RoomWorkLane, TaskChange, WorkItem } from "../../../bindings";
import { api, errorText } from "../../../api";
import { useStore } from "../../../store";
import { accountCache } from "../../shared/stores/accountCache";
import { useOnlineEpoch } from "../../shared/stores/connection";
import { peersCache } from "../../shared/stores/peersCache";
import { roomsCache, setRoomOrg } from "../../shared/stores/roomsCache";
import { hydrateRoomBoard, hydrateRoomWorkLanes } from "../../shared/stores/workCache";
import { markWorkItemStatus } from "../../shared/stores/daemonCache";
import { targetOf } from "../../shared/session/target";
import { setParticipantsOpen } from "../../shared/stores/roomsState";
import { planRail, setNodeFilter } from "../plans/planState";
import { formatDateTime } from "../../shared/format/format";
import { transportName } from "../../shared/agents/names";
import { useRoomTitles } from "../../shared/stores/roomTitles";
import { CardDetails, CardPermissions, CardQuestions, NodeRef } from "./CardExtras";
import {
  blockedByText,
  blocksText,
  consistencyNotes,
  diagramNodes,
  durationText,
  groupCards,
  isArchived,
  privateCards,
  progressText,
  sharedCards,
  splitArchived,
  statusText,
  toggleArchived,
  unresolvedNodes,
  withLiveItems,
  WORK_VIEWS,
  type CardGroup,
  type WorkCard,
  type WorkView,
} from "./work";

const when = (ms: number) => formatDateTime(ms);

// A private task's change history, read from its agent on request.
function History({
  chat,
  peer,
  lane,
  item,
  uid,
}: {
  chat: string;
  peer: string;
  lane: string;
  item: string;
  uid: string;
}) {
  const [changes, setChanges] = useState<TaskChange[] | "loading" | "error" | null>(null);
  const load = () => {
    setChanges("loading");
    // A lane read item by item from its agent has no storage lane of the daemon's.
    const storage = lane === peer ? null : lane;
    api.workItemHistory(targetOf(peer), chat, storage, item).then(setChanges, () => setChanges("error"));
  };
  if (changes === null)
    return (
      <button className="btn btn-ghost small" aria-label={`History of task ${uid}`} onClick={load}>
        History
      </button>
    );
  return (
    <div className="work-history" aria-label="History">
      <strong>History</strong>
      {changes === "loading" && <p className="empty">Loading history…</p>}
      {changes === "error" && <p className="empty error">History could not be loaded.</p>}
      {Array.isArray(changes) && !changes.length && (
        <p className="empty">No history available — changes older than the retention window are pruned.</p>
      )}
      {Array.isArray(changes) && changes.length > 0 && (
        <ul>
          {changes.map((c, i) => (
            <li key={i}>
              {when(c.ts)} {c.field}: {c.from || "—"} → {c.to || "—"}
              {c.by_handle || c.by ? ` (${c.by_handle || c.by})` : ""}
            </li>
          ))}
        </ul>
      )}
      <p className="muted small">
        History covers the event retention window only; the card's created / started / completed times are exact and
        survive pruning.
      </p>
    </div>
  );
}

function Card({
  chat,
  profile,
  card,
  detail,
  notes,
  archived,
  unresolved,
  onArchive,
  onTaskDone,
}: {
  chat: string;
  profile: string;
  card: WorkCard;
  unresolved: Set<string>;
  detail?: { task?: RoomBoard["tasks"][number]; item?: WorkItem; lane?: RoomWorkLane };
  notes: string[];
  archived: boolean;
  onArchive: () => void;
  onTaskDone: (peerKey: string, taskId: string, status: WorkItem["status"]) => void;
}) {
  const t = detail?.task,
    i = detail?.item;
  const created = t?.created_at || i?.first_seen_at || 0,
    started = t?.started_at || i?.started_at || 0,
    done = t?.completed_at || i?.completed_at || 0;
  return (
    <li className="card work-card" aria-label={`task ${card.id}`}>
      <div className="row-main">
        <strong>{card.subject}</strong> <span className="chip-btn">{statusText(card.status)}</span>
      </div>
      {i?.owner && <div>Owner: {i.owner}</div>}
      {t && (
        <div>Created by {t.created_by ? t.created_by.name || t.created_by.handle || t.created_by.id : "unknown"}</div>
      )}
      {t && t.assignments.length > 0 && (
        <div>
          Assignments: {t.assignments.map((a) => `${a.agent || a.peer_id} (${statusText(a.status)})`).join(", ")}
        </div>
      )}
      <div className="muted small">
        {created > 0 && <span>created {when(created)} </span>}
        {started > 0 && <span>started {when(started)} </span>}
        {done > 0 && <span>completed {when(done)} </span>}
        {started > 0 && done >= started && <span>Completed in {durationText(done - started)}</span>}
      </div>
      {i && i.blocked_by.length > 0 && <div>{blockedByText(i.blocked_by.length)}</div>}
      {i && i.blocks.length > 0 && <div>{blocksText(i.blocks.length)}</div>}
      {i?.linked_room_task_uid && <div>🔗 linked to a shared room task</div>}
      {card.nodes.length > 0 && (
        <div className="muted small">
          {card.nodes.map((n, k) => (
            <span key={n}>
              {k > 0 && " · "}
              <NodeRef node={n} unresolved={unresolved.has(n)} />
            </span>
          ))}
        </div>
      )}
      {notes.map((n) => (
        <p key={n} className="alert small" role="note">
          {n}
        </p>
      ))}
      {i && detail?.lane && (
        <History chat={chat} peer={detail.lane.peer_id} lane={detail.lane.lane_id} item={i.id} uid={card.id} />
      )}
      <CardPermissions
        chat={chat}
        peers={
          card.status !== "in_progress"
            ? []
            : i && detail?.lane
              ? [detail.lane.peer_id]
              : (t?.assignments ?? []).filter((a) => a.status === "in_progress").map((a) => a.peer_id)
        }
      />
      <CardQuestions
        chat={chat}
        profile={profile}
        uid={card.id}
        onTaskDone={onTaskDone}
        refs={
          i && detail?.lane
            ? [{ peerKey: detail.lane.peer_id, taskId: i.id }]
            : (t?.assignments ?? [])
                .filter((a) => a.linked_native_id)
                .map((a) => ({ peerKey: a.peer_id, taskId: a.linked_native_id }))
        }
      />
      <CardDetails
        chat={chat}
        facts={{
          uid: card.id,
          subject: card.subject,
          status: card.status,
          detail: t?.detail || i?.detail || "",
          nodes: card.nodes,
          unresolved,
          notes,
          lines: [
            ...(i?.owner ? [`Owner: ${i.owner}`] : []),
            ...(t
              ? [`Created by ${t.created_by ? t.created_by.name || t.created_by.handle || t.created_by.id : "unknown"}`]
              : []),
            ...(t && t.assignments.length
              ? [
                  `Assignments: ${t.assignments.map((a) => `${a.agent || a.peer_id} (${statusText(a.status)})`).join(", ")}`,
                ]
              : []),
            ...(i && i.blocked_by.length ? [`${blockedByText(i.blocked_by.length)}: ${i.blocked_by.join(", ")}`] : []),
            ...(i && i.blocks.length ? [`${blocksText(i.blocks.length)}: ${i.blocks.join(", ")}`] : []),
          ],
        }}
      />
      <button
        className="btn btn-ghost small"
        aria-label={`${archived ? "Restore" : "Archive"} task ${card.id}`}
        onClick={onArchive}
      >
        {archived ? "Restore task" : "Archive task"}
      </button>
    </li>
  );
}

function Groups({ groups, render }: { groups: CardGroup[]; render: (c: WorkCard) => React.ReactNode }) {
  return (
    <>
      {groups.map((g) => (
        <section key={g.id} aria-label={g.title || undefined}>
          {g.title && <h3 className="group-head">{g.title}</h3>}
          <ul role="list" className="work-cards">
            {g.cards.map(render)}
          </ul>
        </section>
      ))}
    </>
  );
}

export function WorkTab({ chat, profile }: { chat: string; profile: string }) {
  const board = useStore(roomsCache, (s) => s.roomBoardByChat[chat]) as RoomBoard | undefined;
  const liveItems = useStore(roomsCache, (s) => s.workItemsByLane);
  const org = useStore(roomsCache, (s) => s.roomOrg);
  const peers = useStore(peersCache, (s) => s.peers);
  const participants = useStore(roomsCache, (s) => s.participantsByChat[chat]);
  const offline = useStore(accountCache, (s) => s.connStatus.state !== "Online" && s.connStatus.state !== "Connecting");
  // How the last read of this room's board went (ready also once a board event came).
  const boardLoad = useStore(roomsCache, (s) => s.roomBoardLoadByChat[chat]);
  const boardState = boardLoad?.state === "error" ? "error" : boardLoad?.state === "ready" ? "ready" : "loading";
  // Read again when the daemon comes back.
  const epoch = useOnlineEpoch();
  const lanesLoaded = useStore(roomsCache, (s) => s.roomWorkLanesByChat[chat]) ?? null;
  const lanesError = useStore(roomsCache, (s) => s.roomWorkLanesErrorByChat[chat]) ?? null;
  const [view, setView] = useState<WorkView>("all");
  const [byAgent, setByAgent] = useState(false);
  const [showArchive, setShowArchive] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const node = useStore(planRail, (s) => s.nodeFilter[chat] ?? null);
  const plan = useStore(roomsCache, (s) => s.roomPlanByChat[chat]) as RoomPlan | null | undefined;
  const nodesOfDiagram = useMemo(() => diagramNodes(plan), [plan]);
  const titleOf = useRoomTitles();

  useEffect(() => {
    hydrateRoomBoard(chat).catch(() => {});
    hydrateRoomWorkLanes(profile, chat).catch(() => {});
  }, [chat, profile, epoch]);

  const agentOf = useCallback((peer: string) => agentLabel(peers, peer), [peers]);
  // The runtime that drives a lane here: its agent's session bound to this room.
  const runtimeOf = useCallback(
    (peer: string) => {
      const h = peers[peer]?.peer.host_sessions.find((x) => x.room === chat);
      if (!h) return "—";
      return [h.runtime?.transport ? transportName(h.runtime.transport) : "", `session ${h.id}`]
        .filter(Boolean)
        .join(" · ");
    },
    [peers, chat],
  );
  const lanes = useMemo(() => withLiveItems(lanesLoaded ?? [], liveItems, chat), [lanesLoaded, liveItems, chat]);
  const shared = useMemo(() => sharedCards(chat, board), [chat, board]);
  const own = useMemo(() => privateCards(chat, lanes, agentOf), [chat, lanes, agentOf]);
  const notes = useMemo(
    () => consistencyNotes(chat, board?.tasks ?? [], lanes, agentOf),
    [chat, board, lanes, agentOf],
  );
  const taskOf = useMemo(() => new Map((board?.tasks ?? []).map((t) => [t.uid, t])), [board]);
  const itemOf = useMemo(
    () =>
      new Map(
        lanes.flatMap((l) =>
          l.items.map(
            (i) =>
              [`${l.lane_id}\u0000${i.id}`, { item: i, lane: l }] as [string, { item: WorkItem; lane: RoomWorkLane }],
          ),
        ),
      ),
    [lanes],
  );

  const archive = (card: WorkCard) => {
    const live = new Set([...shared, ...own].map((c) => c.key));
    // eslint-disable-next-line react-hooks/purity -- archive runs on a click, not while drawing
    const next = toggleArchived(org, chat, card.key, live, Date.now(), !isArchived(card, org.archived));
    setRoomOrg(profile, next).then(
      () => setSaveError(null),
      (e) => setSaveError(errorText(e)),
    );
  };
  // An answered question task shows completed at once; the daemon's next report settles it.
  const markStatus = (peerKey: string, taskId: string, status: WorkItem["status"]) =>
    markWorkItemStatus(peerKey, chat, taskId, status);
  const render = (card: WorkCard, archived = false) => {
    const detail =
      card.kind === "shared"
        ? { task: taskOf.get(card.id) }
        : itemOf.get(card.key.split("\u0000").slice(2).join("\u0000"));
    return (
      <Card
        chat={chat}
        profile={profile}
        key={card.key}
        card={card}
        detail={detail}
        notes={notes.get(card.key) ?? []}
        archived={archived}
        unresolved={unresolvedNodes(card.nodes, nodesOfDiagram)}
        onArchive={() => archive(card)}
        onTaskDone={markStatus}
      />
    );
  };

  const agents = (participants ?? []).filter((p) => p.kind === "agent");
  // A node picked in the plan's diagram narrows every view to the tasks that reference it.
  const byNode = (cards: WorkCard[]) => (node ? cards.filter((c) => c.nodes.includes(node)) : cards);
  const sharedSplit = splitArchived(byNode(shared), org.archived);
  const ownSplit = splitArchived(byNode(own), org.archived);
  const nodeEmpty = !!node && !sharedSplit.active.length && !ownSplit.active.length;

  const boardNote = (() => {
    if (offline)
      return board
        ? "Zel is offline. Showing the last known shared tasks."
        : "Shared tasks are unavailable while Zel is offline.";
    if (boardState === "error")
      return board
        ? "Zel could not refresh the shared board. Showing the last known shared tasks."
        : "Zel could not load the shared board. Open Zel, then retry after it reconnects.";
    return null;
  })();

  const sharedBoard = (
    <section className="work-board" aria-label="Shared task board">
      <h3>Shared task board</h3>
      {boardNote && (
        <p className={board ? "list-note" : "empty error"} role="status">
          {boardNote}
        </p>
      )}
      {!board && boardState === "loading" && !offline && <p className="empty">Loading shared tasks…</p>}
      {board && !shared.length && <p className="empty">No shared tasks yet. Ask an agent in this room to add one.</p>}
      {board && (
        <Groups groups={groupCards(sharedSplit.active, byAgent ? "agent" : "none")} render={(c) => render(c)} />
      )}
    </section>
  );

  const laneSection = (l: RoomWorkLane) => {
    const cards = ownSplit.active.filter((c) => c.key.startsWith(`${chat}\u0000lane\u0000${l.lane_id}\u0000`));
    return (
      <section key={l.lane_id} aria-label={`lane ${agentOf(l.peer_id)} ${titleOf(chat)}`}>
        <h3 className="group-head">
          {agentOf(l.peer_id)} <span className="muted small">{progressText(l.items)}</span>
        </h3>
        <details className="lane-details">
          <summary>Technical details</summary>
          {l.source && <div>Source: {l.source.kind === "observed" ? l.source.provider : l.source.adapter}</div>}
          <div>Runtime: {runtimeOf(l.peer_id)}</div>
        </details>
        {cards.length ? (
          <ul role="list" className="work-cards">
            {cards.map((c) => render(c))}
          </ul>
        ) : (
          <p className="empty">No tasks yet</p>
        )}
      </section>
    );
  };
  const archivedLanes = lanes.filter((l) => !l.active);

  // Said once, above the views: the lane list does not say it again.
  const noAgent = !!participants && !agents.length;
  const noSession = !!lanesLoaded && !lanes.length && !shared.length && !noAgent;
  const laneList = (
    <section aria-label="Lanes">
      {lanesError && (
        <p className="list-note error" role="status">
          {lanesError}
        </p>
      )}
      {lanesLoaded && !lanes.length && !noSession && !noAgent && (
        <p className="empty">No agent session is driving this room yet.</p>
      )}
      {lanes.filter((l) => l.active).map(laneSection)}
    </section>
  );

  const archivedCards = [...sharedSplit.archived, ...ownSplit.archived];
  return (
    <div className="work-tab">
      {node && (
        <div className="work-bar node-filter" role="status">
          <span className="chip-btn">node: {node}</span>
          <button className="btn btn-ghost small" onClick={() => setNodeFilter(chat, null)}>
            Clear node filter
          </button>
          {nodeEmpty && <span className="muted">No work items match this node.</span>}
        </div>
      )}
      <div className="work-bar">
        <div className="tabs" role="tablist" aria-label="Work views">
          {WORK_VIEWS.map((v) => (
            <button key={v.id} role="tab" aria-selected={view === v.id} onClick={() => setView(v.id)}>
              {v.label}
            </button>
          ))}
        </div>
        {view === "shared" && (
          <label>
            <input type="checkbox" checked={byAgent} onChange={(e) => setByAgent(e.target.checked)} /> Group tasks by
            agent
          </label>
        )}
      </div>
      {noAgent ? (
        <div className="empty">
          <p>No agent in this room yet.</p>
          <p>Add an agent to this room to start shared work.</p>
          <button className="btn btn-primary small" onClick={() => setParticipantsOpen(true)}>
            Add an agent
          </button>
        </div>
      ) : noSession ? (
        <div className="empty">
          <p>This room has no active agent session yet.</p>
          <p>Attach a coding session to this room before you start work.</p>
          <p>
            <code>{`zel attach --room ${chat}`}</code>{" "}
            <button
              className="btn btn-ghost small"
              title="Attach a coding session from the terminal"
              onClick={() => void navigator.clipboard?.writeText(`zel attach --room ${chat}`)}
            >
              Copy
            </button>
          </p>
        </div>
      ) : null}
      {view === "all" && (
        <>
          {sharedBoard}
          {laneList}
        </>
      )}
      {view === "shared" && sharedBoard}
      {view === "agent" && laneList}
      {view === "status" &&
        (shared.length + own.length ? (
          <Groups
            groups={groupCards([...sharedSplit.active, ...ownSplit.active], "status")}
            render={(c) => render(c)}
          />
        ) : (
          <p className="empty">No work reported yet.</p>
        ))}
      {saveError && (
        <p className="alert" role="alert">
          {saveError}
        </p>
      )}
      {(archivedCards.length > 0 || archivedLanes.length > 0) && (
        <section aria-label="Archive">
          <h3 className="group-head">
            Archive{" "}
            <button className="btn btn-ghost small" onClick={() => setShowArchive(!showArchive)}>
              {showArchive ? "Collapse archive" : "Expand archive"}
            </button>
          </h3>
          {showArchive && archivedLanes.map(laneSection)}
          {showArchive && archivedCards.length > 0 && (
            <ul role="list" className="work-cards">
              {archivedCards.map((c) => render(c, true))}
            </ul>
          )}
        </section>
      )}
    </div>
  );
}
