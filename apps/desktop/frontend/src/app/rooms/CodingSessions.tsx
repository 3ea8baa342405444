// The "Coding sessions" tab of the participant picker: start a Codex or
// Copilot agent in this room (create it, add it, start its session).

import { useState } from "react";
import { api, errorText } from "../../api";
import { selectDirectory } from "../../shellWindow";
import { ensureOptsOf, newDraft, withTransport, type Transport } from "../agents/agentDraft";
import { hydratePeers } from "../daemonCache";
import { loadParticipants } from "./roomsState";
import { targetOf } from "./RoomView";

const GREEK = ["Athena", "Apollo", "Artemis", "Hermes", "Hestia", "Demeter", "Hephaestus", "Iris", "Nike", "Selene", "Helios", "Eos"];
export const REASONING = [["low", "Low"], ["medium", "Medium"], ["high", "High"], ["xhigh", "Extra high"]] as const;

export function startFailure(kind: string, step: "add" | "start", reason: string): string {
  return step === "add"
    ? `The ${kind} agent was created, but it could not be added to this room. ${reason}`
    : `${kind} was added to the room, but its session did not start. ${reason}`;
}

function StartForm({ kind, transport, placeholder, chat, profile, onDone }: {
  kind: string; transport: Transport; placeholder: string; chat: string; profile: string; onDone: () => void;
}) {
  const [name, setName] = useState("");
  const [cwd, setCwd] = useState("");
  const [effort, setEffort] = useState("medium");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const start = async () => {
    setBusy(true);
    setError(null);
    const draft = { ...withTransport(newDraft(), transport), name: name.trim() || placeholder, description: `${kind} agent`, cwd, hostSession: `${transport === "copilot-sdk" ? "copilot" : "codex"}-1` };
    const opts = { ...ensureOptsOf(draft, profile), room: chat };
    opts.runtime_thread = { ...opts.runtime_thread, reasoning_effort: effort };
    try {
      const status = await api.ensurePeer(opts);
      const target = targetOf(`${status.peer.profile || profile}/${status.peer.scope}`);
      try {
        await api.addRoomParticipant(profile, chat, status.peer.agent_id, "member");
      } catch (e) {
        setError(startFailure(kind, "add", errorText(e)));
        return;
      }
      try {
        await api.restartSession(target, draft.hostSession);
      } catch (e) {
        setError(startFailure(kind, "start", errorText(e)));
        return;
      }
      onDone();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
      void hydratePeers().catch(() => {});
      void loadParticipants(profile, chat);
    }
  };
  return (
    <fieldset className="card start-form">
      <legend>{kind}</legend>
      <label className="field">Name
        <span className="row"><input className="grow" placeholder={placeholder} value={name} onChange={(e) => setName(e.target.value)} />
          {transport === "codex-app-server" && <button type="button" className="btn small" onClick={() => setName(GREEK[Math.floor(Math.random() * GREEK.length)])}>Suggest a Greek mythology name</button>}</span>
      </label>
      <label className="field">Folder
        <span className="row"><input className="grow" value={cwd} onChange={(e) => setCwd(e.target.value)} />
          <button type="button" className="btn small" onClick={() => selectDirectory(cwd || undefined).then((p) => p && setCwd(p), () => {})}>Choose folder</button></span>
      </label>
      <label className="field">Model<select disabled><option>Runtime default</option></select></label>
      <label className="field">Reasoning
        <select value={effort} onChange={(e) => setEffort(e.target.value)}>{REASONING.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</select>
      </label>
      <button type="button" className="btn btn-primary" disabled={busy || !cwd.trim()} onClick={() => void start()}>{`Start ${kind}`}</button>
      {error && <p className="alert" role="alert">{error}</p>}
    </fieldset>
  );
}

export function CodingSessions({ chat, profile, onDone }: { chat: string; profile: string; onDone: () => void }) {
  return (
    <div className="coding-sessions">
      <StartForm kind="Codex" transport="codex-app-server" placeholder="Athena" chat={chat} profile={profile} onDone={onDone} />
      <StartForm kind="Copilot" transport="copilot-sdk" placeholder="Release reviewer" chat={chat} profile={profile} onDone={onDone} />
    </div>
  );
}
