// The compact manager's "Add agent": a command-line session, Claude Code or a
// Codex runtime in a working directory, brought up with one ensure request.

import { useEffect, useId, useState } from "react";
import { api, errorText } from "../../api";
import { userHomeDirectory } from "../../shellWindow";
import { hydratePeers } from "../shared/stores/peersCache";
import {
  addAgentOpts,
  addAgentProblem,
  AGENT_KINDS,
  APPROVALS,
  codexTemplate,
  ENVIRONMENTS,
  newAddAgentInput,
  probeText,
  type AddAgentInput,
} from "./agentKinds";

export function AddAgentForm({ profile }: { profile: string }) {
  const [input, setInput] = useState<AddAgentInput>(() => newAddAgentInput());
  const [shown, setShown] = useState(false);
  const [testing, setTesting] = useState(false);
  const [tested, setTested] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const problem = addAgentProblem(input);
  const cwdError = useId();

  useEffect(() => {
    userHomeDirectory().then(
      (home) => setInput((x) => (x.cwd ? x : { ...x, cwd: home })),
      () => {},
    );
  }, []);

  const set = (patch: Partial<AddAgentInput>) => {
    setInput((x) => ({ ...x, ...patch }));
    setTested(null);
  };

  const test = async () => {
    setShown(true);
    if (problem || testing) return;
    setTesting(true);
    setTested(null);
    try {
      setTested(probeText(await api.testRuntime(codexTemplate(input.cwd.trim()))));
    } catch (e) {
      setTested(probeText({ ok: false, message: errorText(e), child_pid: 0 }));
    } finally {
      setTesting(false);
    }
  };

  const add = async () => {
    setShown(true);
    if (problem || adding) return;
    setAdding(true);
    setError(null);
    try {
      await api.ensurePeer(addAgentOpts(input, profile));
      await hydratePeers().catch(() => {});
    } catch (e) {
      setError(errorText(e));
    } finally {
      setAdding(false);
    }
  };

  return (
    <form
      className="agent-form"
      onSubmit={(e) => {
        e.preventDefault();
        void add();
      }}
    >
      <fieldset>
        <legend>Add agent</legend>
        <div role="radiogroup" className="row">
          {AGENT_KINDS.map((k) => (
            <label key={k.kind}>
              <input
                type="radio"
                name="agent-kind"
                checked={input.kind === k.kind}
                onChange={() => set({ kind: k.kind })}
              />{" "}
              {k.label}
            </label>
          ))}
        </div>
        <label className="field">
          Working directory
          <input
            value={input.cwd}
            aria-invalid={shown && !!problem}
            aria-describedby={shown && problem ? cwdError : undefined}
            onChange={(e) => set({ cwd: e.target.value })}
          />
        </label>
        {shown && problem && (
          <span id={cwdError} className="field-error" role="alert">
            {problem}
          </span>
        )}
        {input.kind === "codex" && (
          <>
            <label className="field">
              Model (optional)
              <input value={input.model} onChange={(e) => set({ model: e.target.value })} />
            </label>
            <label className="field">
              Approval behavior
              <select value={input.approval} onChange={(e) => set({ approval: e.target.value })}>
                {APPROVALS.map((a) => (
                  <option key={a.value} value={a.value}>
                    {a.label}
                  </option>
                ))}
              </select>
            </label>
            <label className="field">
              Execution environment
              <select value={input.environment} onChange={(e) => set({ environment: e.target.value })}>
                {ENVIRONMENTS.map((a) => (
                  <option key={a.value} value={a.value}>
                    {a.label}
                  </option>
                ))}
              </select>
            </label>
            <div className="row">
              <button type="button" className="btn" disabled={testing} onClick={() => void test()}>
                Test setup
              </button>
              <span className="muted" role="status">
                {tested}
              </span>
            </div>
          </>
        )}
        <div className="row">
          <button type="submit" className="btn btn-primary" disabled={adding}>
            {adding ? "Adding…" : "Add agent"}
          </button>
          {error && (
            <span className="alert" role="alert">
              {error}
            </span>
          )}
        </div>
      </fieldset>
    </form>
  );
}
