// The right panel of a room: participants (with the picker that adds them)
// and the room's files.

import { useEffect, useState } from "react";
import type { Artifact, Participant, PeerStatus } from "../../bindings";
import { api, errorText } from "../../api";
import { identityColourClass } from "../../identityColors";
import { useStore } from "../../store";
import { roomsCache } from "../shared/stores/roomsCache";
import { useOnlineEpoch } from "../shared/stores/connection";
import { Confirm, MenuButton } from "../shared/ui/Dialog";
import { thumbSize } from "../shared/attachments/files";
import { initials } from "../shared/ui/initials";
import { AddParticipants } from "./ParticipantPicker";
import { storedFileFailure } from "./storedFileFailure";
import { loadParticipants } from "../shared/stores/roomsState";
import { hydrateRoomArtifacts } from "../shared/stores/workCache";
import { ROOM_NOT_FOUND } from "../shared/rooms/notFound";
import { hydratePeers, peerKey, peersCache } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";

export const AVAILABILITY: Record<string, { label: string; title?: string }> = {
  attached_elsewhere: {
    label: "In another room",
    title:
      "This agent's terminal window is attached to a different room and cannot hear this one. Re-attach it here to resume.",
  },
  not_attached: { label: "Not attached to this room" },
  offline: {
    label: "No active window",
    title: "This agent has no active terminal window and cannot respond in this room.",
  },
};

const isAgentKind = (kind: string) => kind.toLowerCase() === "agent";

// The peer key of the local agent behind a participant: an agent participant's
// id is its agent id. Agents of other computers have none.
export function localAgentKey(p: Participant, peers: Record<string, PeerStatus>): string | null {
  if (!isAgentKind(p.kind)) return null;
  const s = Object.values(peers).find((x) => !!x.peer.agent_id && x.peer.agent_id === p.id);
  return s ? peerKey(s.peer.profile, s.peer.scope) : null;
}

export function ParticipantsPanel({
  chat,
  profile,
  self,
  member,
  onOpenAgent,
}: {
  chat: string;
  profile: string;
  self: string;
  member: boolean;
  onOpenAgent?: (peerKey: string) => void;
}) {
  const list = useStore(roomsCache, (s) => s.participantsByChat[chat]) ?? [];
  const peers = useStore(peersCache, (s) => s.peers);
  const [confirm, setConfirm] = useState<Participant | null>(null);
  const [stopping, setStopping] = useState<{ p: Participant; key: string } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const users = list.filter((p) => !isAgentKind(p.kind));
  const agents = list.filter((p) => isAgentKind(p.kind));
  const remove = async (p: Participant) => {
    setConfirm(null);
    try {
      await api.removeRoomParticipant(profile, chat, p.id);
      await loadParticipants(profile, chat);
    } catch (e) {
      setError(`Failed to remove ${p.name || p.id}: ${errorText(e)}`);
    }
  };
  // Stops the agent itself, every runtime session of it, as its page's Sessions tab does.
  const stop = async (p: Participant, key: string) => {
    setStopping(null);
    setError(null);
    try {
      await api.stopPeer(targetOf(key), true);
      await hydratePeers().catch(() => {});
    } catch (e) {
      setError(`Failed to stop ${p.name || p.id}: ${errorText(e)}`);
    }
  };
  const row = (p: Participant) => {
    const availability = p.room_service ? AVAILABILITY[p.room_service] : undefined;
    const key = localAgentKey(p, peers);
    const items = [
      ...(key && onOpenAgent ? [{ label: "Open agent", run: () => onOpenAgent(key) }] : []),
      ...(key && member ? [{ label: "Stop agent", run: () => setStopping({ p, key }) }] : []),
      ...(p.role !== "owner" && p.id !== self
        ? [
            {
              label: "Remove",
              danger: true,
              run: () => (member ? setConfirm(p) : setError("Only room members can remove non-owner participants.")),
            },
          ]
        : []),
    ];
    return (
      <li className="list-row compact" key={p.id}>
        <span className={`avatar small ${identityColourClass(p.id)}`} aria-hidden>
          {initials(p.name || p.id)}
        </span>
        <span className="row-main">
          <span className="row-title">
            {p.name || p.handle || p.id}
            {p.id === self ? " (you)" : ""}
          </span>
          {availability ? (
            <span className="row-sub warn" title={availability.title}>
              {availability.label}
            </span>
          ) : (
            p.handle && <span className="row-sub">{p.handle}</span>
          )}
        </span>
        {items.length > 0 && <MenuButton label={`Actions for ${p.name || p.id}`} items={items} />}
      </li>
    );
  };
  return (
    <section className="panel-section" aria-label="Participants">
      <div className="panel-head">
        <h3>Users ({users.length})</h3>
        {member && (
          <button className="btn btn-ghost small" onClick={() => setAdding(true)}>
            Add Participants
          </button>
        )}
      </div>
      <ul role="list" className="list">
        {users.map(row)}
      </ul>
      <h3>Agents ({agents.length})</h3>
      <ul role="list" className="list">
        {agents.map(row)}
      </ul>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {confirm && (
        <Confirm
          title="Remove participant?"
          onClose={() => setConfirm(null)}
          body={<>Remove {confirm.name || confirm.id} from this room? They'll lose access to the conversation.</>}
          actions={[{ label: "Remove", danger: true, run: () => void remove(confirm) }]}
        />
      )}
      {stopping && (
        <Confirm
          title={`Stop agent ${peers[stopping.key]?.peer.handle || peers[stopping.key]?.peer.scope || stopping.p.name} and all of its runtime sessions?`}
          onClose={() => setStopping(null)}
          actions={[{ label: "Stop agent", danger: true, run: () => void stop(stopping.p, stopping.key) }]}
        />
      )}
      {adding && <AddParticipants chat={chat} profile={profile} onClose={() => setAdding(false)} />}
    </section>
  );
}

// A JPEG thumbnail made from an image the page can load; null when it cannot be drawn.
async function thumbFrom(address: string): Promise<string | null> {
  const img = new Image();
  img.src = address;
  try {
    await img.decode();
    const size = thumbSize(img.naturalWidth, img.naturalHeight);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    canvas.getContext("2d")?.drawImage(img, 0, 0, size.width, size.height);
    return canvas.toDataURL("image/jpeg", 0.82).split(",")[1] ?? null;
  } catch {
    return null;
  }
}

function Thumb({ a, profile }: { a: Artifact; profile: string }) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    if (!a.mime.startsWith("image/")) return;
    let live = true;
    api.artifactPreview(a.path).then(
      async (address) => {
        if (!live) return;
        setSrc(address);
        if (a.has_thumb) return;
        const thumb = await thumbFrom(address);
        if (thumb) api.artifactSetThumb(profile, a.id, thumb).catch(() => {});
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [a.id, a.path, a.mime, a.has_thumb, profile]);
  return src ? (
    <img className="file-thumb" alt="" src={src} />
  ) : (
    <span className="file-thumb" aria-hidden>
      📄
    </span>
  );
}

export function FilesPanel({ chat, profile }: { chat: string; profile: string }) {
  const live = useStore(roomsCache, (s) => s.artifactsByChat[chat]) as Artifact[] | undefined;
  const [failure, setFailure] = useState<string | null>(null);
  const [confirm, setConfirm] = useState<Artifact | null>(null);
  const [error, setError] = useState<string | null>(null);
  const epoch = useOnlineEpoch();
  useEffect(() => {
    hydrateRoomArtifacts(profile, chat).then(
      () => setFailure(null),
      (e) => setFailure(errorText(e, ROOM_NOT_FOUND)),
    );
  }, [profile, chat, epoch]);
  const shown = live ?? failure;
  const run = async (a: Artifact, what: "open" | "reveal" | "delete") => {
    setError(null);
    try {
      if (what === "open") await api.openArtifact(a.path);
      else if (what === "reveal") await api.revealArtifact(a.path);
      else {
        setConfirm(null);
        await api.artifactDelete(profile, a.id);
        roomsCache.set((s) => ({
          artifactsByChat: {
            ...s.artifactsByChat,
            [chat]: (s.artifactsByChat[chat] ?? []).filter((x) => x.id !== a.id),
          },
        }));
      }
    } catch (e) {
      if (what === "delete") return setError(errorText(e, "File not found."));
      const failed = { open: `Could not open ${a.name}: `, reveal: `Could not show ${a.name} in the file manager: ` };
      setError(failed[what] + storedFileFailure(what === "open" ? "open_artifact" : "reveal_artifact", e));
    }
  };
  return (
    <section className="panel-section" aria-label="Files">
      <h3>Files</h3>
      {shown === null ? (
        <p className="muted">Loading…</p>
      ) : typeof shown === "string" ? (
        <p className="alert" role="alert">
          {shown}
        </p>
      ) : !shown.length ? (
        <div className="muted">
          <p>No files yet</p>
          <p>Paste an image or drop a file in the composer to share it with this room's local agents.</p>
        </div>
      ) : (
        <ul role="list" className="list">
          {shown.map((a) => (
            <li key={a.id} className="list-row compact">
              <Thumb a={a} profile={profile} />
              <span className="row-main">
                <button className="link" aria-label={`Open ${a.name}`} onClick={() => void run(a, "open")}>
                  {a.name}
                </button>
                <span className="row-sub">from {a.created_by || "you"}</span>
              </span>
              <MenuButton
                label={`Actions for ${a.name}`}
                items={[
                  { label: `Reveal ${a.name} in file manager`, run: () => void run(a, "reveal") },
                  { label: `Delete ${a.name}`, danger: true, run: () => setConfirm(a) },
                ]}
              />
            </li>
          ))}
        </ul>
      )}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {confirm && (
        <Confirm
          title="Delete file?"
          onClose={() => setConfirm(null)}
          body={
            <>
              Delete {confirm.name} from this room? Links to it in the room stop working. The file itself is removed
              once no other room references it.
            </>
          }
          actions={[{ label: "Delete", danger: true, run: () => void run(confirm, "delete") }]}
        />
      )}
    </section>
  );
}
