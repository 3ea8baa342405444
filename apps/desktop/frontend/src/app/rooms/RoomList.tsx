// The room list beside the Rooms section: my rooms in their groups, the agent
// rooms, selection and bulk actions, and dragging rooms to folders or windows.

import { useMemo, useRef, useState } from "react";
import type { ChatRoom, RoomOrg } from "../../bindings";
import { participantAddedToRoom, track } from "../../analyticsEvents";
import { api, errorText } from "../../api";
import { identityColourClass } from "../../identityColors";
import { openRoomWindow } from "../../shellWindow";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { hydrateAgentRooms, peersCache } from "../shared/stores/peersCache";
import { roomDirectory, roomsCache, setRoomOrg } from "../shared/stores/roomsCache";
import { Confirm, Dialog, MenuButton, type MenuItem } from "../shared/ui/Dialog";
import { SidebarIcon } from "../shared/ui/icons";
import {
  groupRooms,
  joinFailures,
  leaveDialog,
  mergeAgentRooms,
  orgOps,
  readArchived,
  RECENT,
  roomRole,
  roomTitle,
  unavailableAgents,
  writeArchived,
} from "../shared/rooms/roomList";
import { loadParticipants, openSplitRoom, roomsView, selectRoom } from "../shared/stores/roomsState";
import { tearOffPoint, type ScreenPoint } from "../shared/window/tearOff";
import { ROOM_NOT_FOUND } from "../shared/rooms/notFound";

function saveOrg(profile: string, org: RoomOrg, setError: (e: string | null) => void) {
  setRoomOrg(profile, org).then(
    () => setError(null),
    (e) => setError(errorText(e)),
  );
}

function NameDialog({
  title,
  initial,
  onDone,
  onClose,
}: {
  title: string;
  initial: string;
  onDone: (name: string) => void;
  onClose: () => void;
}) {
  const [name, setName] = useState(initial);
  return (
    <Dialog title={title} onClose={onClose}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          if (name.trim()) onDone(name.trim());
        }}
      >
        <input
          className="input wide"
          aria-label="Folder name"
          value={name}
          onChange={(e) => setName(e.target.value)}
          data-autofocus
        />
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={!name.trim()}>
            Save
          </button>
        </div>
      </form>
    </Dialog>
  );
}

type Pending =
  | { kind: "folder"; rooms: string[] }
  | { kind: "rename"; id: string; name: string }
  | { kind: "move"; rooms: string[] }
  | { kind: "leave"; rooms: string[]; files: boolean };

export function RoomList({ profile, onHide }: { profile: string; onHide: () => void }) {
  const rooms = useStore(roomDirectory, (s) => s.rooms);
  const org = useStore(roomsCache, (s) => s.roomOrg);
  const chatsByPeer = useStore(peersCache, (s) => s.chatsByPeer);
  const peers = useStore(peersCache, (s) => s.peers);
  const recovery = useStore(roomsCache, (s) => s.roomDirectoryRecoveryByProfile[profile]);
  const participantsByChat = useStore(roomsCache, (s) => s.participantsByChat);
  const self = useStore(accountCache, (s) => s.whoamiByProfile[profile] ?? "");
  const { selected, list } = useStore(roomsView, (s) => s);
  const [selecting, setSelecting] = useState<string[] | null>(null);
  const [pending, setPending] = useState<Pending | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [archived, setArchived] = useState(readArchived);
  const [showRemoved, setShowRemoved] = useState(false);
  // Where the room being dragged was picked up, on the screen.
  const dragStart = useRef<ScreenPoint | null>(null);

  const agentRooms = useMemo(
    () =>
      mergeAgentRooms(
        Object.entries(chatsByPeer)
          .filter(([k]) => peers[k]?.peer.profile === profile || k.startsWith(`${profile}/`))
          .map(([, v]) => v),
      ),
    [chatsByPeer, peers, profile],
  );
  const failedAgents = useStore(peersCache, (s) => s.agentChatsFailedByPeer);
  const [dismissedAgents, setDismissedAgents] = useState<string[]>([]);
  const unavailable = unavailableAgents(failedAgents, peers, profile, dismissedAgents);
  const visibleAgentRooms = agentRooms.filter((r) => !archived.includes(String(r.id)));
  const removedAgentRooms = agentRooms.filter((r) => archived.includes(String(r.id)));
  const groups = groupRooms(rooms, org);
  const open = (id: string) => selectRoom(id);

  const newRoom = async (from?: string) => {
    setError(null);
    try {
      const room = await api.createRoom(profile, "");
      roomsCache.set((s) => ({ rooms: [room, ...s.rooms.filter((r) => r.id !== room.id)] }));
      roomsView.set({ selected: String(room.id), tab: "chat", list: "my" });
      if (from) {
        const source = participantsByChat[from] ?? (await loadParticipants(profile, from)) ?? [];
        const joining = source.filter((p) => p.role !== "owner" && p.id !== self);
        const results = await Promise.allSettled(
          joining.map((p) => api.addRoomParticipant(profile, String(room.id), p.id, "member")),
        );
        results.forEach((r, i) => r.status === "fulfilled" && track(participantAddedToRoom(joining[i].kind)));
        const failed = results.flatMap((r, i) =>
          r.status === "rejected" ? [{ name: joining[i].name || joining[i].id, reason: errorText(r.reason) }] : [],
        );
        setError(joinFailures(failed));
        void loadParticipants(profile, String(room.id));
      }
    } catch (e) {
      setError(errorText(e));
    }
  };

  const askLeave = async (ids: string[]) => {
    await Promise.all(ids.filter((id) => !participantsByChat[id]).map((id) => loadParticipants(profile, id)));
    const files = await Promise.all(
      ids.map((id) =>
        api.artifactList(profile, id).then(
          (l) => l.length > 0,
          () => false,
        ),
      ),
    );
    setPending({ kind: "leave", rooms: ids, files: files.some(Boolean) });
  };

  const leave = async (ids: string[], deleteFiles: boolean) => {
    setPending(null);
    const failures: string[] = [];
    for (const id of ids) {
      const role = roomRole(participantsByChat[id], self);
      if (role.observeOnly) continue;
      const stored = deleteFiles ? await api.artifactList(profile, id).catch(() => []) : [];
      try {
        if (role.owned) await api.deleteRoom(profile, id);
        else await api.removeRoomParticipant(profile, id, self);
        roomsCache.set((s) => ({ rooms: s.rooms.filter((r) => String(r.id) !== id) }));
        if (roomsView.get().selected === id) roomsView.set({ selected: null });
      } catch (e) {
        failures.push(`${roomTitle(rooms.find((r) => String(r.id) === id))}: ${errorText(e, ROOM_NOT_FOUND)}`);
        continue;
      }
      // Best effort: a file that stays does not undo the leave.
      for (const a of stored) await api.artifactDelete(profile, a.id).catch(() => {});
    }
    setError(failures.length ? failures.join("; ") : null);
  };

  const removeAgentRoom = (id: string) => {
    const next = [...archived, id];
    writeArchived(next);
    setArchived(next);
  };
  const restore = (id: string) => {
    const next = archived.filter((x) => x !== id);
    writeArchived(next);
    setArchived(next);
  };

  const rowMenu = (room: ChatRoom, agent: boolean): MenuItem[] => {
    const id = String(room.id);
    const pinned = org.pinned.includes(id);
    const role = roomRole(participantsByChat[id], self);
    const items: MenuItem[] = [];
    if (!agent) {
      items.push(
        pinned
          ? { label: "Unpin", run: () => saveOrg(profile, orgOps.unpin(org, [id]), setError) }
          : { label: "Pin", run: () => saveOrg(profile, orgOps.pin(org, [id]), setError) },
      );
      if (org.folders.length)
        items.push({ label: "Move to folder", run: () => setPending({ kind: "move", rooms: [id] }) });
      if (org.assignments[id])
        items.push({
          label: "Remove from folder",
          run: () => saveOrg(profile, orgOps.move(org, [id], null), setError),
        });
      items.push({ label: "New folder…", run: () => setPending({ kind: "folder", rooms: [id] }) });
      items.push({ label: "New with same participants", run: () => void newRoom(id) });
    }
    items.push({ label: "Open beside", run: () => openSplitRoom(id) });
    items.push({ label: "Open in new window", run: () => void openRoomWindow(id, roomTitle(room)) });
    if (agent) items.push({ label: "Remove from Agent rooms", run: () => removeAgentRoom(id) });
    else if (!role.observeOnly)
      items.push({ label: role.owned ? "Delete room" : "Leave room", danger: true, run: () => void askLeave([id]) });
    return items;
  };

  const row = (room: ChatRoom, agent: boolean) => {
    const id = String(room.id);
    const checked = selecting?.includes(id);
    return (
      <li
        key={id}
        className={id === selected ? "room-row active" : "room-row"}
        draggable
        onDragStart={(e) => {
          e.dataTransfer.setData("application/x-zel-room", id);
          e.dataTransfer.effectAllowed = "move";
          dragStart.current = { x: e.screenX, y: e.screenY };
        }}
        onDragEnd={(e) => {
          const at = tearOffPoint(
            dragStart.current,
            { x: e.screenX, y: e.screenY },
            e.dataTransfer?.dropEffect !== undefined && e.dataTransfer.dropEffect !== "none",
          );
          dragStart.current = null;
          if (at) void openRoomWindow(id, roomTitle(room), at);
        }}
      >
        {selecting && (
          <input
            type="checkbox"
            aria-label={`Select ${roomTitle(room)}`}
            checked={!!checked}
            onChange={() => setSelecting(checked ? selecting.filter((x) => x !== id) : [...selecting, id])}
          />
        )}
        <button className="room-open" onClick={() => open(id)} aria-current={id === selected ? "true" : undefined}>
          <span className={`avatar square small ${identityColourClass(id)}`} aria-hidden>
            #
          </span>
          <span className="truncate" title={roomTitle(room)}>
            {roomTitle(room)}
          </span>
          {org.pinned.includes(id) && (
            <span className="muted" role="img" aria-label="Pinned">
              •
            </span>
          )}
        </button>
        <MenuButton label={`Actions for ${roomTitle(room)}`} items={rowMenu(room, agent)} />
      </li>
    );
  };

  const loading = !rooms.length && (!recovery || recovery.state === "refreshing");
  return (
    <nav className="room-list" aria-label="Rooms" data-arrows=".room-open, .group-toggle">
      <div className="room-list-head">
        <h2>Rooms</h2>
        <button className="btn btn-ghost small icon-only" aria-label="Hide rooms" title="Hide rooms" onClick={onHide}>
          <SidebarIcon />
          <span className="sr-only">Hide rooms</span>
        </button>
        <div className="room-list-actions">
          <button className="btn btn-ghost small" onClick={() => void newRoom()}>
            New room
          </button>
          <button className="btn btn-ghost small" onClick={() => setPending({ kind: "folder", rooms: [] })}>
            New folder
          </button>
        </div>
      </div>
      <div className="tabs" role="tablist">
        <button role="tab" aria-selected={list === "my"} onClick={() => roomsView.set({ list: "my" })}>
          My rooms
        </button>
        <button role="tab" aria-selected={list === "agent"} onClick={() => roomsView.set({ list: "agent" })}>
          Agent rooms
        </button>
      </div>
      {list === "my" &&
        (selecting ? (
          <div className="bulk">
            <button className="btn small" onClick={() => saveOrg(profile, orgOps.pin(org, selecting), setError)}>
              Pin selected
            </button>
            <button className="btn small" onClick={() => saveOrg(profile, orgOps.unpin(org, selecting), setError)}>
              Unpin selected
            </button>
            <button
              className="btn small"
              disabled={!org.folders.length}
              onClick={() => setPending({ kind: "move", rooms: selecting })}
            >
              Move to folder
            </button>
            <button className="btn small" disabled={!selecting.length} onClick={() => void askLeave(selecting)}>
              Leave selected
            </button>
            <button className="btn btn-ghost small" onClick={() => setSelecting(null)}>
              Exit selection
            </button>
          </div>
        ) : (
          <button className="btn btn-ghost small" onClick={() => setSelecting([])}>
            Select multiple
          </button>
        ))}
      {error && (
        <p className="alert small" role="alert">
          {error}
        </p>
      )}
      {list === "my" ? (
        loading ? (
          <p className="empty">Loading…</p>
        ) : recovery?.state === "error" && !rooms.length ? (
          <p className="empty error" role="alert">
            {recovery.detail || "Unable to refresh recent rooms"}
          </p>
        ) : !rooms.length && !org.folders.length ? (
          <p className="empty">No rooms.</p>
        ) : (
          groups.map((g) => {
            const collapsed = org.collapsed.includes(g.key === RECENT ? RECENT : g.key);
            const folder = org.folders.find((f) => f.id === g.key);
            return (
              <section
                key={g.key}
                className="room-group"
                onDragOver={(e) =>
                  folder && e.dataTransfer.types.includes("application/x-zel-room") && e.preventDefault()
                }
                onDrop={(e) => {
                  const id = e.dataTransfer.getData("application/x-zel-room");
                  if (folder && id) {
                    e.preventDefault();
                    saveOrg(profile, orgOps.move(org, [id], folder.id), setError);
                  }
                }}
              >
                <div className="group-head">
                  {/* Named as written: the glyph is the expanded state, said by aria-expanded, and the
                      group's title is drawn in capitals, which a screen reader would read as drawn. */}
                  <button
                    className="group-toggle"
                    aria-label={g.title}
                    aria-expanded={!collapsed}
                    onClick={() => saveOrg(profile, orgOps.toggleCollapsed(org, g.key), setError)}
                  >
                    <span aria-hidden>{collapsed ? "▸" : "▾"}</span> {g.title}
                  </button>
                  {folder && (
                    <MenuButton
                      label={`Actions for folder ${folder.name}`}
                      items={[
                        {
                          label: "Rename",
                          run: () => setPending({ kind: "rename", id: folder.id, name: folder.name }),
                        },
                        {
                          label: "Delete folder",
                          danger: true,
                          run: () => saveOrg(profile, orgOps.deleteFolder(org, folder.id), setError),
                        },
                      ]}
                    />
                  )}
                </div>
                {!collapsed && (
                  <ul role="list" className="list">
                    {g.rooms.map((r) => row(r, false))}
                  </ul>
                )}
              </section>
            );
          })
        )
      ) : (
        <>
          {unavailable.length > 0 && (
            <div className="unavailable-agents" role="status">
              <ul role="list" className="list">
                {unavailable.map((a) => (
                  <li key={a.key} title={a.error}>
                    <span className="truncate">{a.name}</span> <span className="muted">unavailable</span>
                  </li>
                ))}
              </ul>
              <div className="row">
                <button
                  className="btn btn-ghost small"
                  onClick={() => {
                    setDismissedAgents([]);
                    hydrateAgentRooms(profile).catch(() => {});
                  }}
                >
                  Retry
                </button>
                <button
                  className="btn btn-ghost small"
                  onClick={() => setDismissedAgents([...dismissedAgents, ...unavailable.map((a) => a.key)])}
                >
                  Dismiss unavailable agents
                </button>
              </div>
            </div>
          )}
          {!agentRooms.length ? (
            <p className="empty">No agent rooms yet.</p>
          ) : !visibleAgentRooms.length ? (
            <p className="empty">No visible agent rooms.</p>
          ) : (
            <ul role="list" className="list">
              {visibleAgentRooms.map((r) => row(r, true))}
            </ul>
          )}
          {removedAgentRooms.length > 0 && (
            <div className="removed">
              <button className="btn btn-ghost small" onClick={() => setShowRemoved(!showRemoved)}>
                {showRemoved ? "Hide" : "Show"} removed ({removedAgentRooms.length})
              </button>
              {showRemoved && (
                <ul role="list" className="list">
                  {removedAgentRooms.map((r) => (
                    <li key={String(r.id)} className="room-row">
                      <span className="truncate" title={roomTitle(r)}>
                        {roomTitle(r)}
                      </span>
                      <button className="btn btn-ghost small" onClick={() => restore(String(r.id))}>
                        Restore
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </div>
          )}
        </>
      )}
      {pending?.kind === "folder" && (
        <NameDialog
          title="New folder"
          initial=""
          onClose={() => setPending(null)}
          onDone={(name) => {
            const id = `folder-${Date.now().toString(36)}`;
            saveOrg(profile, orgOps.move(orgOps.addFolder(org, id, name), pending.rooms, id), setError);
            setPending(null);
          }}
        />
      )}
      {pending?.kind === "rename" && (
        <NameDialog
          title="Rename"
          initial={pending.name}
          onClose={() => setPending(null)}
          onDone={(name) => {
            saveOrg(profile, orgOps.renameFolder(org, pending.id, name), setError);
            setPending(null);
          }}
        />
      )}
      {pending?.kind === "move" && (
        <Dialog title="Move to folder" onClose={() => setPending(null)}>
          <ul role="list" className="list">
            {org.folders.map((f) => (
              <li key={f.id}>
                <button
                  className="btn btn-ghost wide"
                  onClick={() => {
                    saveOrg(profile, orgOps.move(org, pending.rooms, f.id), setError);
                    setPending(null);
                  }}
                >
                  {f.name}
                </button>
              </li>
            ))}
          </ul>
        </Dialog>
      )}
      {pending?.kind === "leave" &&
        (() => {
          const d = leaveDialog(
            pending.rooms.map((id) => roomRole(participantsByChat[id], self)),
            pending.files,
          );
          const rooms = pending.rooms;
          return (
            <Confirm
              title={d.title}
              body={d.note}
              onClose={() => setPending(null)}
              actions={
                d.buttons
                  ? [
                      { label: d.buttons.keepFiles, run: () => void leave(rooms, false) },
                      { label: d.buttons.deleteFiles, danger: true, run: () => void leave(rooms, true) },
                    ]
                  : [{ label: d.count > 1 ? "Continue" : "Leave", danger: true, run: () => void leave(rooms, false) }]
              }
            />
          );
        })()}
    </nav>
  );
}
