// Home: assign work to an agent, see what needs the user, and the recent rooms
// of the local agents.

import { useEffect, useMemo, useRef, useState } from "react";
import { api, errorText } from "../../api";
import { selectAttachmentFiles } from "../../shellWindow";
import { droppedItems, kickoffArtifactIds, type StageItem, type StagedFile } from "../shared/attachments/files";
import { takeNativeDrop } from "../shared/attachments/nativeDrop";
import { StagedFiles } from "../shared/attachments/StagedFiles";
import { useStaging } from "../shared/attachments/useStaging";
import { artifactShared, track } from "../../analyticsEvents";
import { managedSettings } from "../../policy";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { peersCache } from "../shared/stores/peersCache";
import { AgentsReadFailure } from "../shared/agents/AgentsReadFailure";
import { roomDirectory, roomsCache } from "../shared/stores/roomsCache";
import {
  deliveryText,
  idleNote,
  localAgents,
  readinessText,
  recentAgents,
  PARTICIPANT_READS,
  RECENT_ROOMS_SHOWN,
  type LocalAgent,
} from "./homeLogic";
import { needsAttention } from "../shared/inbox/inboxItems";
import { useInbox } from "../shared/inbox/useInbox";
import { setSection } from "../shared/stores/navigation";
import { openCreateAgent } from "../shared/stores/agentsView";
import { targetOf } from "../shared/session/target";
import { mergeAgentRooms, readArchived, roomTitle, writeArchived } from "../shared/rooms/roomList";
import { loadParticipants, openRoom, openRoomList } from "../shared/stores/roomsState";
import { openAgent } from "../shared/stores/agentsView";
import { activeWork, lanesOf, openTaskLabel, type ActiveRoom, type AgentLane } from "./activeWork";
import { laneKey } from "../shared/work/laneTasks";
import type { RoomBoard, WorkItem } from "../../bindings";
import {
  membership,
  roomAgents,
  useAgentRoomMembership,
  useRememberRoomAgents,
} from "../shared/rooms/agentRoomMembership";
import { currentProfile } from "../shared/session/signIn";
import { MenuButton, useLayer } from "../shared/ui/Dialog";
import { RenamedButton } from "../shared/ui/RenamedButton";
import { useDaemonOffline, useOnlineEpoch } from "../shared/stores/connection";

const openAgents = () => setSection("agents", managedSettings.get().status);

function AgentPicker({
  agents,
  recent,
  selected,
  onSelect,
}: {
  agents: LocalAgent[];
  recent: LocalAgent[];
  selected: LocalAgent | null;
  onSelect: (a: LocalAgent) => void;
}) {
  const [open, setOpen] = useState(false);
  const pop = useRef<HTMLDivElement>(null);
  useLayer(pop, () => setOpen(false), { active: open });
  const [query, setQuery] = useState("");
  const q = query.trim().toLowerCase();
  const match = (a: LocalAgent) => !q || a.name.toLowerCase().includes(q) || a.handle.toLowerCase().includes(q);
  const row = (a: LocalAgent) => (
    <li key={a.id}>
      <button
        className={selected?.id === a.id ? "pick active" : "pick"}
        onClick={() => {
          onSelect(a);
          setOpen(false);
        }}
      >
        <span className={`dot ready-${a.readiness.kind}`} aria-hidden />
        <span className="row-main">
          <span className="row-title">{a.name}</span>
          <span className="row-sub">{readinessText(a.readiness)}</span>
        </span>
      </button>
    </li>
  );
  const mine = agents.filter(match);
  const chosen = selected ? `${selected.name} · ${readinessText(selected.readiness)}` : "Choose who does the work";
  return (
    <div className="agent-picker">
      <RenamedButton spoken={chosen} className="btn" aria-expanded={open} onClick={() => setOpen(!open)}>
        {chosen}
      </RenamedButton>
      {open && (
        <div className="picker-pop" data-arrows=".pick" ref={pop}>
          <input
            className="input wide"
            placeholder="Search agents…"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            autoFocus
          />
          {recent.filter(match).length > 0 && (
            <>
              <div className="picker-title">Recent agents</div>
              <ul role="list" className="list">
                {recent.filter(match).map(row)}
              </ul>
            </>
          )}
          <div className="picker-title">My agents</div>
          {mine.length ? (
            <ul role="list" className="list">
              {mine.map(row)}
            </ul>
          ) : (
            <p className="muted">No agents match</p>
          )}
          <button className="btn btn-ghost small" onClick={openCreateAgent}>
            Create an agent…
          </button>
        </div>
      )}
    </div>
  );
}

function AssignWork({ profile, agents, recent }: { profile: string; agents: LocalAgent[]; recent: LocalAgent[] }) {
  const [chosen, setChosen] = useState<string | null>(null);
  const [byDefault, setByDefault] = useState<string | null>(null);
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<{ chat: string; text: string } | null>(null);
  const [files, setFiles] = useState<StagedFile[]>([]);
  // Staged with no room: the kickoff binds them to the room it creates.
  const staging = useStaging(profile, "");
  const picked = useRef(false);
  useEffect(() => {
    api.defaultAgent(profile).then(
      (id) => {
        setByDefault(id ?? null);
        if (!picked.current && id) setChosen(id);
      },
      () => {},
    );
  }, [profile]);
  const selected = agents.find((a) => a.id === chosen) ?? null;
  const assign = async () => {
    if (!selected || busy || staging.upload || !text.trim()) return;
    setBusy(true);
    setError(null);
    try {
      const out = await api.kickoffWork(profile, targetOf(selected.id), text.trim(), kickoffArtifactIds(files));
      setResult({ chat: out.chat_id, text: deliveryText(out.delivery, out.task_uid, selected.name) });
      if (files.length) track(artifactShared());
      setText("");
      setFiles([]);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  const stageFiles = async (items: StageItem[]) => {
    const staged = await staging.stage(items);
    setFiles((held) => [...held, ...staged]);
  };
  // The keyboard's way to what a drop does.
  const attachFromPicker = async () => {
    try {
      const paths = await selectAttachmentFiles();
      if (paths.length) await stageFiles(paths.map((path) => ({ path, type: "", size: 0 })));
    } catch (e) {
      staging.setError(errorText(e));
    }
  };
  const remove = (f: StagedFile) => {
    setFiles((held) => held.filter((x) => x.id !== f.id));
    api.artifactDelete(profile, f.id).catch(() => {});
  };
  const setDefault = (on: boolean) => {
    const id = on && selected ? selected.id : "";
    api.setDefaultAgent(profile, id).then(
      () => setByDefault(id || null),
      (e) => setError(errorText(e)),
    );
  };
  return (
    <section className="card assign" aria-labelledby="assign-title">
      <h2 id="assign-title">Assign work</h2>
      <AgentPicker
        agents={agents}
        recent={recent}
        selected={selected}
        onSelect={(a) => {
          picked.current = true;
          setChosen(a.id);
        }}
      />
      {selected && (
        <label className="check">
          <input type="checkbox" checked={byDefault === selected.id} onChange={(e) => setDefault(e.target.checked)} />{" "}
          Use this agent by default
        </label>
      )}
      {recent.length > 0 && (
        <div className="quick">
          <span className="muted">Quick picks</span>
          {recent.map((a) => (
            <RenamedButton
              key={a.id}
              spoken={readinessText(a.readiness)}
              className="chip-btn"
              title={readinessText(a.readiness)}
              onClick={() => {
                picked.current = true;
                setChosen(a.id);
              }}
            >
              <span className={`dot ready-${a.readiness.kind}`} aria-hidden />
              {a.name}
            </RenamedButton>
          ))}
        </div>
      )}
      <div
        className="assign-compose"
        onDragOver={(e) => e.preventDefault()}
        onDrop={(e) => {
          e.preventDefault();
          const dropped = [...e.dataTransfer.files].map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f }));
          void stageFiles(
            droppedItems(
              e.dataTransfer.getData("text/uri-list"),
              dropped,
              takeNativeDrop(Array.from(e.dataTransfer.types ?? [])),
            ),
          );
        }}
      >
        <StagedFiles
          files={files}
          upload={staging.upload}
          error={staging.error}
          onRemove={remove}
          onDismiss={() => staging.setError(null)}
        />
        <textarea
          className="input wide"
          rows={3}
          placeholder="Describe the work…"
          aria-label="Describe the work…"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onPaste={(e) => {
            const pasted = [...e.clipboardData.files];
            if (!pasted.length) return;
            e.preventDefault();
            void stageFiles(pasted.map((f) => ({ name: f.name, type: f.type, size: f.size, blob: f })));
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !e.shiftKey) {
              e.preventDefault();
              void assign();
            }
          }}
        />
      </div>
      <div className="row">
        <span className="muted small-note">Enter to assign</span>
        <span className="spacer" />
        <button className="btn btn-ghost" onClick={() => void attachFromPicker()}>
          Attach files
        </button>
        <button
          className="btn btn-primary"
          disabled={!selected || busy || !!staging.upload || !text.trim()}
          onClick={() => void assign()}
        >
          {busy ? "Assigning work…" : "Assign work"}
        </button>
      </div>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {result && (
        <p className="status-line" role="status">
          {result.text}{" "}
          <button className="btn-link" onClick={() => openRoom(result.chat, "work")}>
            Open the room
          </button>
        </p>
      )}
    </section>
  );
}

// The local agents' tasks, each agent's list read whole and again whenever the
// cache's lanes of that agent change, with the cached lanes (live reports, a
// task moved by an answer) in place of what was read for their rooms; and the
// shared boards of the listed rooms.
function useActiveWork(agents: LocalAgent[], roomIds: string[]): AgentLane[] {
  const live = useStore(roomsCache, (s) => s.workItemsByLane);
  const epoch = useOnlineEpoch();
  const [read, setRead] = useState<Record<string, WorkItem[]>>({});
  const stamp = (key: string) =>
    Object.keys(live)
      .filter((l) => l.startsWith(`${key}\u0000`))
      .map((l) => `${l}:${(live[l] ?? []).length}`)
      .join(",");
  const stamps = agents.map((a) => `${a.id}=${stamp(a.id)}`).join("|");
  useEffect(() => {
    let current = true;
    for (const a of agents)
      api.listWorkItems(targetOf(a.id), null).then(
        (list) => current && setRead((r) => ({ ...r, [a.id]: list.items })),
        () => {},
      );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read again only when an agent's lanes or the list of agents change
  }, [stamps, epoch]);
  const rooms = roomIds.join("\n");
  useEffect(() => {
    for (const chat of rooms ? rooms.split("\n") : [])
      api.getRoomBoard(chat).then(
        (b) => roomsCache.set((s) => ({ roomBoardByChat: { ...s.roomBoardByChat, [chat]: b } })),
        () => {},
      );
  }, [rooms, epoch]);
  return useMemo(
    () =>
      agents.flatMap((a) => {
        const lanes = lanesOf(a.id, a.name, read[a.id] ?? []).filter((l) => !live[laneKey(a.id, l.chat)]);
        const cached = Object.keys(live)
          .filter((k) => k.startsWith(`${a.id}\u0000`))
          .map((k) => ({ peerKey: a.id, agent: a.name, chat: k.slice(a.id.length + 1), items: live[k] as WorkItem[] }));
        return [...lanes, ...cached];
      }),
    [agents, read, live],
  );
}

function ActiveWorkList({ groups }: { groups: ActiveRoom[] }) {
  const [folded, setFolded] = useState<string[]>([]);
  return (
    <div className="active-work" data-testid="active-work">
      {groups.map((g) => {
        const shut = folded.includes(g.chatId);
        return (
          <section key={g.chatId} className="active-room" aria-label={g.room} data-room={g.chatId}>
            {/* The heading is the room's name alone; its count and its button sit beside it. */}
            <div className="group-head">
              <h3 className="truncate" title={g.room}>
                {g.room}
              </h3>
              <span className="muted small">{g.tasks.length}</span>
              <span className="spacer" />
              <RenamedButton
                spoken={`${shut ? "Expand" : "Collapse"} ${g.room}`}
                className="btn btn-ghost small"
                aria-expanded={!shut}
                aria-label={`${shut ? "Expand" : "Collapse"} ${g.room}`}
                onClick={() => setFolded(shut ? folded.filter((x) => x !== g.chatId) : [...folded, g.chatId])}
              >
                {shut ? "Expand" : "Collapse"}
              </RenamedButton>
            </div>
            {!shut && (
              <ul role="list" className="list">
                {g.tasks.map((t) => (
                  <li key={t.key} className="list-row">
                    <button
                      className="row-main link-row"
                      title={openTaskLabel(t.subject, g.room)}
                      onClick={() => openRoom(g.chatId, "work")}
                    >
                      <span className="row-title">{t.subject}</span>
                      <span className="row-sub">{t.owner}</span>
                    </button>
                    <span className="pill">{t.inProgress ? "In progress" : "To do"}</span>
                  </li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}

export function HomeScreen() {
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const peers = useStore(peersCache, (s) => s.peers);
  const order = useStore(peersCache, (s) => s.peerOrder);
  const inventory = useStore(peersCache, (s) => s.peerInventory);
  const readFailure = useStore(peersCache, (s) => s.peerInventoryFailure);
  const chatsByPeer = useStore(peersCache, (s) => s.chatsByPeer);
  const participantsByChat = useStore(roomsCache, (s) => s.participantsByChat);
  const items = useInbox(profile).items;
  const [archived, setArchived] = useState(readArchived);
  const [showArchived, setShowArchived] = useState(false);
  const offline = useDaemonOffline();
  const agents = useMemo(() => localAgents(peers, order, profile, offline), [peers, order, profile, offline]);
  const accountRooms = useStore(roomDirectory, (s) => s.rooms);
  const account = useStore(accountCache, (s) => s.accountsByProfile[profile]);
  const remembered = useAgentRoomMembership(account?.base_url ?? "", account?.identity?.user_id ?? "");
  const accountIds = useMemo(() => accountRooms.map((r) => String(r.id)), [accountRooms]);
  const { rooms, involved } = useMemo(() => {
    const ids = new Set(agents.map((a) => a.agentId).filter(Boolean));
    const bound = new Set(agents.flatMap((a) => peers[a.id]?.peer.host_sessions.map((h) => String(h.room)) ?? []));
    const known = roomAgents(accountIds, participantsByChat, remembered);
    // An account room counts once a local agent is known to take part: among its
    // participants (or the agents remembered for it), or with a session bound to it.
    const involved = accountRooms.filter(
      (r) => bound.has(String(r.id)) || (known[String(r.id)] ?? []).some((p) => ids.has(p.id)),
    );
    return { rooms: mergeAgentRooms([involved, ...agents.map((a) => chatsByPeer[a.id] ?? [])]), involved };
  }, [agents, peers, chatsByPeer, accountRooms, accountIds, participantsByChat, remembered]);
  // Rooms whose agents are not known yet are asked for their participants once,
  // newest first, a batch at a time: the next batch once the last one answered
  // and Home has fewer rooms with an agent than it lists, so an older room with
  // an agent is found too.
  const asked = useRef(new Set<string>());
  const answered = useRef(new Set<string>());
  const [answers, setAnswers] = useState(0);
  const [reach, setReach] = useState(PARTICIPANT_READS);
  useEffect(() => {
    for (const id of accountIds.slice(0, reach))
      if (!participantsByChat[id] && !remembered.rooms[id] && !asked.current.has(id)) {
        asked.current.add(id);
        void loadParticipants(profile, id, { priority: "background" }).finally(() => {
          answered.current.add(id);
          setAnswers((n) => n + 1);
        });
      }
  }, [accountIds, participantsByChat, remembered, profile, reach]);
  useEffect(() => {
    if (reach >= accountIds.length || involved.length > RECENT_ROOMS_SHOWN) return;
    const open = (id: string) => asked.current.has(id) && !answered.current.has(id);
    if (!accountIds.slice(0, reach).some(open)) setReach((r) => r + PARTICIPANT_READS);
  }, [accountIds, involved, reach, answers]);
  const visible = useMemo(() => rooms.filter((r) => !archived.includes(String(r.id))), [rooms, archived]);
  const hidden = rooms.filter((r) => archived.includes(String(r.id)));
  const roomIds = useMemo(() => visible.map((r) => String(r.id)), [visible]);
  useRememberRoomAgents(roomIds, participantsByChat, membership.get().key);
  const recent = useMemo(
    () => recentAgents(roomIds, roomAgents(roomIds, participantsByChat, remembered), agents),
    [roomIds, participantsByChat, remembered, agents],
  );
  const inRecent = (a: LocalAgent) => visible.some((r) => (chatsByPeer[a.id] ?? []).some((c) => c.id === r.id));
  const attention = needsAttention(
    items,
    agents
      .filter((a) => a.readiness.kind === "setup" && inRecent(a))
      .map((a) => ({ peerKey: a.id, name: a.name, detail: a.readiness.detail })),
  );
  const lanes = useActiveWork(agents, roomIds);
  const boards = useStore(roomsCache, (s) => s.roomBoardByChat) as Record<string, RoomBoard | undefined>;
  const groups = useMemo(() => {
    const titles = new Map(rooms.map((r) => [String(r.id), roomTitle(r)]));
    return activeWork(roomIds, (chat) => titles.get(chat) ?? "Untitled", lanes, boards);
  }, [rooms, roomIds, lanes, boards]);
  const idle = groups.length ? null : idleNote(agents);
  const archive = (ids: string[]) => {
    writeArchived(ids);
    setArchived(ids);
  };
  return (
    <div className="screen home">
      <header className="screen-head">
        <h1>Home</h1>
      </header>
      <AssignWork profile={profile} agents={agents} recent={recent} />
      <div className="cards">
        <section className="card" aria-labelledby="attention-title">
          <h2 id="attention-title">Needs attention</h2>
          {!attention.length && offline ? (
            <div className="empty">
              <p>
                <strong>Daemon offline</strong>
              </p>
              <p>What waits on you shows here once the daemon is back.</p>
            </div>
          ) : !attention.length ? (
            <div className="empty">
              <p>
                <strong>All clear</strong>
              </p>
              <p>Nothing is waiting on you. Your agents have everything they need.</p>
            </div>
          ) : (
            <ul role="list" className="list">
              {attention.map((e) => (
                <li key={e.key} className="list-row">
                  <button
                    className="row-main link-row"
                    onClick={() => (e.chatId ? openRoom(e.chatId) : e.peerKey ? openAgent(e.peerKey) : openAgents())}
                  >
                    <span className="row-title">{e.title}</span>
                    <span className="row-sub" title={e.detail}>
                      {e.detail}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="card" aria-labelledby="active-title">
          <h2 id="active-title">Active work</h2>
          {inventory === "loading" && !agents.length ? (
            <p className="empty">Loading…</p>
          ) : inventory === "error" && !agents.length ? (
            <AgentsReadFailure failure={readFailure} className="empty" />
          ) : (
            idle && (
              <div className="empty">
                <p>
                  <strong>{idle.title}</strong>
                </p>
                <p>{idle.body}</p>
                {!agents.length && (
                  <button className="btn" onClick={openCreateAgent}>
                    Create an agent
                  </button>
                )}
              </div>
            )
          )}
          {groups.length > 0 && <ActiveWorkList groups={groups} />}
        </section>
        <section className="card" aria-labelledby="recent-title">
          <h2 id="recent-title">Recent rooms</h2>
          {inventory === "error" && !agents.length ? (
            // Active work beside it says why; here, only what it means for the list.
            <p className="empty error">Zel couldn’t read your agents, so it can’t tell which rooms they are in.</p>
          ) : !visible.length ? (
            <p className="empty">No rooms yet. Assigning work creates the first one.</p>
          ) : (
            <ul role="list" className="list" data-testid="room-list">
              {visible.slice(0, RECENT_ROOMS_SHOWN).map((r) => (
                <li key={String(r.id)} className="list-row" data-room={String(r.id)}>
                  <button className="row-main link-row" onClick={() => openRoom(String(r.id), "work")}>
                    <span className="row-title" title={roomTitle(r)}>
                      {roomTitle(r)}
                    </span>
                  </button>
                  <MenuButton
                    label={`Room actions for ${roomTitle(r)}`}
                    items={[{ label: "Archive room", run: () => archive([...archived, String(r.id)]) }]}
                  />
                </li>
              ))}
            </ul>
          )}
          {visible.length > RECENT_ROOMS_SHOWN && (
            <button className="btn btn-ghost small" onClick={openRoomList}>
              All rooms
            </button>
          )}
          {hidden.length > 0 && (
            <>
              <button className="btn btn-ghost small" onClick={() => setShowArchived(!showArchived)}>
                {showArchived ? "Hide" : "Show"} archived ({hidden.length})
              </button>
              {showArchived && (
                <ul role="list" className="list">
                  {hidden.map((r) => (
                    <li key={String(r.id)} className="list-row">
                      <span className="row-main">{roomTitle(r)}</span>
                      <button
                        className="btn btn-ghost small"
                        onClick={() => archive(archived.filter((x) => x !== String(r.id)))}
                      >
                        Restore
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </>
          )}
        </section>
      </div>
    </div>
  );
}
