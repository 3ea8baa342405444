// "Add Participants": agents and people who can join the room, and the coding
// sessions that can be joined or started here.

import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import type { AddablePeer } from "../../bindings";
import { participantAddedToRoom, track } from "../../analyticsEvents";
import { api, errorText } from "../../api";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { roomsCache } from "../shared/stores/roomsCache";
import { Dialog } from "../shared/ui/Dialog";
import { CodingSessions } from "./CodingSessions";
import { addMany, agentsTabLabel, unavailableReason } from "./participantPicker";
import { loadParticipants } from "../shared/stores/roomsState";

type Kind = "agent" | "user";
type PickerTab = Kind | "coding";
type Loaded = AddablePeer[] | { error: string } | null;
const TABS: PickerTab[] = ["agent", "user", "coding"];

const NOT_LOADED: Record<Kind, Loaded> = { agent: null, user: null };

// Both lists, read again for another room and on each load(); until a list
// answers it is loading.
function usePeers(profile: string, chat: string) {
  const [attempt, setAttempt] = useState(0);
  const asked = `${profile}\n${chat}\n${attempt}`;
  const [peers, setPeers] = useState<{ for: string } & Record<Kind, Loaded>>({ for: "", ...NOT_LOADED });
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  useEffect(() => {
    let live = true;
    const answer = (kind: Kind, loaded: Loaded) =>
      live && setPeers((s) => ({ ...(s.for === asked ? s : NOT_LOADED), for: asked, [kind]: loaded }));
    for (const kind of ["agent", "user"] as const)
      api.roomPeers(profile, chat, kind).then(
        (list) => answer(kind, list),
        (e) => answer(kind, { error: errorText(e) }),
      );
    return () => {
      live = false;
    };
  }, [profile, chat, asked]);
  const load = useCallback(() => setAttempt((n) => n + 1), []);
  // A list that failed while the daemon was away loads again once it is back.
  const wasOnline = useRef(online);
  useEffect(() => {
    if (online && !wasOnline.current) load();
    wasOnline.current = online;
  }, [online, load]);
  const drop = (ids: string[]) =>
    setPeers((s) => ({
      ...s,
      agent: Array.isArray(s.agent) ? s.agent.filter((p) => !ids.includes(p.id)) : s.agent,
      user: Array.isArray(s.user) ? s.user.filter((p) => !ids.includes(p.id)) : s.user,
    }));
  return { peers: peers.for === asked ? peers : NOT_LOADED, load, drop };
}

export function AddParticipants({ chat, profile, onClose }: { chat: string; profile: string; onClose: () => void }) {
  const [tab, setTab] = useState<PickerTab>("agent");
  const { peers, load, drop } = usePeers(profile, chat);
  const members = useStore(roomsCache, (s) => s.participantsByChat[chat]);
  const [query, setQuery] = useState("");
  const [chosen, setChosen] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const tabs = useRef<(HTMLButtonElement | null)[]>([]);
  const inRoom = (p: AddablePeer) => !!members?.some((m) => m.id === p.id);
  const listOf = (kind: Kind): Loaded => {
    const l = peers[kind];
    return Array.isArray(l) ? l.filter((p) => !inRoom(p)) : l;
  };
  const agents = listOf("agent");
  const list = tab === "coding" ? null : listOf(tab);
  const q = query.trim().toLowerCase();
  const rows = Array.isArray(list)
    ? list.filter((p) => tab !== "user" || !q || `${p.name} ${p.handle} ${p.description}`.toLowerCase().includes(q))
    : [];
  const add = async () => {
    setBusy(true);
    setError(null);
    const ids = chosen;
    const { added, error: failed } = await addMany(
      ids,
      (id) => api.addRoomParticipant(profile, chat, id, "member"),
      errorText,
    );
    const agentIds = Array.isArray(peers.agent) ? peers.agent.map((p) => p.id) : [];
    for (const id of added) track(participantAddedToRoom(agentIds.includes(id) ? "agent" : "user"));
    setChosen((c) => c.filter((id) => !added.includes(id)));
    drop(added);
    await loadParticipants(profile, chat);
    setBusy(false);
    if (failed) setError(failed);
    else onClose();
  };
  const onTabKey = (e: KeyboardEvent, i: number) => {
    const step = e.key === "ArrowRight" ? 1 : e.key === "ArrowLeft" ? -1 : 0;
    if (!step) return;
    e.preventDefault();
    const next = (i + step + TABS.length) % TABS.length;
    setTab(TABS[next]);
    tabs.current[next]?.focus();
  };
  const label = (t: PickerTab) =>
    t === "agent" ? agentsTabLabel(Array.isArray(agents) ? agents : null) : t === "user" ? "People" : "Coding sessions";
  return (
    <Dialog title="Add Participants" onClose={onClose} wide>
      <div className="tabs" role="tablist" aria-label="Participant kinds">
        {TABS.map((t, i) => (
          <button
            key={t}
            role="tab"
            ref={(el) => {
              tabs.current[i] = el;
            }}
            aria-selected={tab === t}
            tabIndex={tab === t ? 0 : -1}
            onClick={() => setTab(t)}
            onKeyDown={(e) => onTabKey(e, i)}
          >
            {label(t)}
          </button>
        ))}
      </div>
      {tab === "user" && (
        <input
          className="input"
          aria-label="Search people"
          placeholder="Search people by name or email…"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
      )}
      <div className="picker-body">
        {tab === "coding" ? (
          <CodingSessions chat={chat} profile={profile} onDone={onClose} />
        ) : list === null ? (
          <p className="muted" role="status">
            Loading…
          </p>
        ) : !Array.isArray(list) ? (
          <div className="alert" role="alert">
            {list.error}{" "}
            <button className="btn small" onClick={load}>
              Retry
            </button>
          </div>
        ) : !list.length ? (
          <p className="muted">All {tab === "agent" ? "agents" : "people"} are already participants</p>
        ) : (
          <ul role="list" className="list pick-list" aria-label={tab === "agent" ? "Agents" : "People"}>
            {rows.map((p) => {
              const why = unavailableReason(p);
              return (
                <li key={p.id} className="list-row compact">
                  <label className="row-main">
                    <span>
                      <input
                        type="checkbox"
                        disabled={!!why}
                        checked={chosen.includes(p.id)}
                        onChange={() =>
                          setChosen(chosen.includes(p.id) ? chosen.filter((x) => x !== p.id) : [...chosen, p.id])
                        }
                      />{" "}
                      {p.name || p.handle}
                    </span>
                    {why ? (
                      <span className="row-sub warn wrap" title={why.title}>
                        {why.label}
                        {why.title && <span className="muted"> — {why.title}</span>}
                      </span>
                    ) : (
                      p.description && <span className="row-sub">{p.description}</span>
                    )}
                  </label>
                </li>
              );
            })}
          </ul>
        )}
      </div>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <div className="dialog-actions">
        <button className="btn" onClick={onClose}>
          Close
        </button>
        {tab !== "coding" && (
          <button className="btn btn-primary" disabled={!chosen.length || busy} onClick={() => void add()}>
            {busy ? "Adding…" : "Add"}
          </button>
        )}
      </div>
    </Dialog>
  );
}
