// The "Coding sessions" tab of the participant picker: the join instruction
// for Claude Code and Copilot sessions, the live Copilot sessions, and
// starting a Codex or Copilot agent in this room.

import { useEffect, useMemo, useState } from "react";
import type { PeerStatus } from "../../bindings";
import { participantAddedToRoom, track } from "../../analyticsEvents";
import { api, errorText } from "../../api";
import { selectDirectory } from "../../shellWindow";
import { useStore } from "../../store";
import { hydratePeers, peersCache } from "../shared/stores/peersCache";
import { roomDirectory } from "../shared/stores/roomsCache";
import {
  copilotSessions,
  GREEK,
  joinInstruction,
  modelChoices,
  modelSource,
  REASONING,
  START_KINDS,
  startCodingAgent,
  startProblem,
  type StartKind,
} from "./participantPicker";
import { roomTitle } from "../shared/rooms/roomList";
import { loadParticipants } from "../shared/stores/roomsState";

function usePeers(): PeerStatus[] {
  const peers = useStore(peersCache, (s) => s.peers);
  return useMemo(() => Object.values(peers), [peers]);
}

function JoinInstruction({ who, chat }: { who: "Claude" | "Copilot"; chat: string }) {
  const [copied, setCopied] = useState(false);
  const text = joinInstruction(chat);
  return (
    <div className="join-instruction">
      <p className="muted">{`Type or copy this into a ${who} session to join this room.`}</p>
      <code className="join-text">{text}</code>
      <span className="row">
        <button
          type="button"
          className="btn small"
          onClick={() =>
            navigator.clipboard?.writeText(text).then(
              () => setCopied(true),
              () => setCopied(false),
            )
          }
        >
          {`Copy ${who} join instruction`}
        </button>
        <span role="status" className="muted small">
          {copied ? "Copied" : ""}
        </span>
      </span>
    </div>
  );
}

function CopilotSessionList({ profile }: { profile: string }) {
  const peers = usePeers();
  const rooms = useStore(roomDirectory, (s) => s.rooms);
  const rows = useMemo(
    () => copilotSessions(peers, profile, (id) => roomTitle(rooms.find((r) => String(r.id) === id)) || id),
    [peers, profile, rooms],
  );
  if (!rows.length) return null;
  return (
    <ul role="list" className="list" aria-label="Copilot sessions">
      {rows.map((r) => (
        <li key={r.key} className="list-row compact">
          <span className="row-main">
            <span className="row-title">{r.name}</span>
            <span className={r.available ? "row-sub" : "row-sub muted"}>{r.status}</span>
          </span>
        </li>
      ))}
    </ul>
  );
}

function StartForm({ k, chat, profile, onDone }: { k: StartKind; chat: string; profile: string; onDone: () => void }) {
  const peers = usePeers();
  const [name, setName] = useState("");
  const [cwd, setCwd] = useState("");
  const [model, setModel] = useState("");
  const [models, setModels] = useState<{ id: string; label: string }[]>([]);
  const [effort, setEffort] = useState("medium");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const source = useMemo(() => modelSource(peers, profile, k.transport), [peers, profile, k.transport]);
  const sourceKey = source ? `${source.target.profile}/${source.target.scope}/${source.hostSession}` : "";
  useEffect(() => {
    if (!source) return;
    let live = true;
    api.runtimeModels(source.target, source.hostSession).then(
      (list) => live && setModels(modelChoices(list)),
      () => {},
    );
    return () => {
      live = false;
    };
    // The source is re-derived on every peer change; only a different runtime asks again.
  }, [sourceKey]); // eslint-disable-line react-hooks/exhaustive-deps
  const start = async () => {
    const problem = startProblem({ name, cwd, model, effort });
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    setError(null);
    const outcome = await startCodingAgent(
      k,
      { name, cwd, model, effort },
      profile,
      chat,
      {
        ensure: (opts) => api.ensurePeer(opts),
        add: async (agentId) => {
          const added = await api.addRoomParticipant(profile, chat, agentId, "member");
          track(participantAddedToRoom("agent"));
          return added;
        },
        start: (target, hostSession) => api.restartSession(target, hostSession),
      },
      errorText,
    );
    setBusy(false);
    if (outcome.peer) {
      void hydratePeers().catch(() => {});
      void loadParticipants(profile, chat);
    }
    if (outcome.error) setError(outcome.error);
    else onDone();
  };
  const id = `start-${k.kind.toLowerCase()}`;
  return (
    <fieldset className="card start-form" aria-busy={busy}>
      <legend>{`Start ${k.kind}`}</legend>
      <label className="field" htmlFor={`${id}-name`}>
        Name
      </label>
      <span className="row">
        <input
          id={`${id}-name`}
          className="grow"
          placeholder={k.placeholder}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
        {k.kind === "Codex" && (
          <button
            type="button"
            className="btn small"
            onClick={() => setName(GREEK[Math.floor(Math.random() * GREEK.length)])}
          >
            Suggest a Greek mythology name
          </button>
        )}
      </span>
      <label className="field" htmlFor={`${id}-cwd`}>
        Folder
      </label>
      <span className="row">
        <input id={`${id}-cwd`} className="grow" value={cwd} onChange={(e) => setCwd(e.target.value)} />
        <button
          type="button"
          className="btn small"
          onClick={() =>
            selectDirectory(cwd || undefined).then(
              (p) => p && setCwd(p),
              () => {},
            )
          }
        >
          Choose folder
        </button>
      </span>
      <label className="field">
        Model
        <select value={model} onChange={(e) => setModel(e.target.value)}>
          <option value="">Runtime default</option>
          {models.map((m) => (
            <option key={m.id} value={m.id}>
              {m.label}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        Reasoning
        <select value={effort} onChange={(e) => setEffort(e.target.value)}>
          {REASONING.map(([v, l]) => (
            <option key={v} value={v}>
              {l}
            </option>
          ))}
        </select>
      </label>
      <button
        type="button"
        className="btn btn-primary"
        disabled={busy}
        onClick={() => void start()}
      >{`Start ${k.kind}`}</button>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
    </fieldset>
  );
}

export function CodingSessions({ chat, profile, onDone }: { chat: string; profile: string; onDone: () => void }) {
  const [codex, copilot] = START_KINDS;
  return (
    <div className="coding-sessions">
      <section aria-label="Claude Code" className="card">
        <h3>Claude Code</h3>
        <JoinInstruction who="Claude" chat={chat} />
      </section>
      <section aria-label="GitHub Copilot" className="card">
        <h3>GitHub Copilot</h3>
        <JoinInstruction who="Copilot" chat={chat} />
        <CopilotSessionList profile={profile} />
        <StartForm k={copilot} chat={chat} profile={profile} onDone={onDone} />
      </section>
      <section aria-label="Codex" className="card">
        <h3>Codex</h3>
        <StartForm k={codex} chat={chat} profile={profile} onDone={onDone} />
      </section>
    </div>
  );
}
