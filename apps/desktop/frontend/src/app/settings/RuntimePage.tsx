import { useEffect, useState } from "react";
import { api } from "../../api";
import type { RoomActivityLevel, RuntimeDefaults } from "../../bindings";
import { checkSandboxSupport, sandboxSupport } from "../shared/agents/sandboxSupport";
import { useStore } from "../../store";
import { parseRuntimeDraft, runtimeDraft, type RuntimeDraft, type RuntimeNumberField } from "./settingsLogic";
import { Section, useLoad } from "./ui";

const NUMBERS: [RuntimeNumberField, string, string][] = [
  ["compact_at_tokens", "Compaction budget (input tokens)", "Built-in 500k; 0 disables."],
  ["permission_timeout_secs", "Permission timeout (seconds)", "Built-in 300; 0 waits forever."],
  ["question_timeout_secs", "Question timeout (seconds)", "Built-in 600."],
  ["idle_secs", "Stop idle agents after (seconds)", "Built-in 600."],
];

function tri(v: boolean | null): string {
  return v === null ? "" : v ? "on" : "off";
}
const fromTri = (v: string): boolean | null => (v === "" ? null : v === "on");

export function RuntimePage() {
  const loaded = useLoad<RuntimeDefaults>(() => api.runtimeDefaults());
  const sandbox = useStore(sandboxSupport, (x) => x.support);
  useEffect(() => {
    // The main window read it when it mounted; a page shown without one reads it here.
    if (!sandboxSupport.get().support) void checkSandboxSupport();
  }, []);
  const [draft, setDraft] = useState<RuntimeDraft>(runtimeDraft(null));
  const [errors, setErrors] = useState<Partial<Record<RuntimeNumberField, string>>>({});
  const [note, setNote] = useState<{ ok: boolean; text: string } | null>(null);
  const [saving, setSaving] = useState(false);
  // Each set of defaults read or saved replaces the draft.
  const [draftOf, setDraftOf] = useState<RuntimeDefaults | undefined>(undefined);
  if (loaded.data !== draftOf) {
    setDraftOf(loaded.data);
    if (loaded.data) setDraft(runtimeDraft(loaded.data));
  }
  const patch = (p: Partial<RuntimeDraft>) => setDraft((d) => ({ ...d, ...p }));

  async function save() {
    const parsed = parseRuntimeDraft(draft);
    if ("errors" in parsed) return setErrors(parsed.errors);
    setErrors({});
    setSaving(true);
    try {
      loaded.set(await api.setRuntimeDefaults(parsed.defaults));
      setNote({
        ok: true,
        text: "Saved — sandbox selection applies to new agent identities; other defaults apply on the next start or wake.",
      });
    } catch {
      setNote({ ok: false, text: "Zel couldn't save agent defaults. Check the connection and try again." });
    } finally {
      setSaving(false);
    }
  }
  const sandboxUsable = sandbox?.usable ?? false;

  return (
    <Section
      title="Agent defaults"
      description="Defaults for new agents. Leave a field empty to use its built-in value. Settings on an individual agent take precedence."
    >
      {loaded.error && (
        <p className="alert" role="alert">
          Zel couldn't load agent defaults. Try again.
        </p>
      )}
      <form
        className="settings-form"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        {NUMBERS.map(([field, label, hint]) => (
          <label key={field} className="field">
            <span>{label}</span>
            <input
              inputMode="numeric"
              value={draft[field]}
              placeholder={hint}
              aria-invalid={!!errors[field]}
              onChange={(e) => patch({ [field]: e.target.value })}
            />
            {errors[field] && <span className="alert small">{errors[field]}</span>}
          </label>
        ))}
        <label className="field">
          <span>Docker Sandbox for new agents</span>
          <select
            value={tri(draft.docker_sandbox)}
            onChange={(e) => patch({ docker_sandbox: fromTri(e.target.value) })}
            disabled={!sandboxUsable && draft.docker_sandbox !== true}
          >
            <option value="">built-in default (off)</option>
            <option value="on">on</option>
            <option value="off">off</option>
          </select>
          {sandbox && !sandbox.usable && (
            <span className="muted small">{sandbox.message || "Docker Sandbox is not available on this machine."}</span>
          )}
        </label>
        <label className="field">
          <span>Room activity feed</span>
          <select
            value={draft.room_activity ?? ""}
            onChange={(e) => patch({ room_activity: (e.target.value || null) as RoomActivityLevel | null })}
          >
            <option value="">built-in default (owned: full · attached: off)</option>
            <option value="off">off</option>
            <option value="tools">tools</option>
            <option value="full">full</option>
          </select>
        </label>
        <label className="field">
          <span>Room owners can approve permission asks</span>
          <select
            value={tri(draft.room_owner_approvals)}
            onChange={(e) => patch({ room_owner_approvals: fromTri(e.target.value) })}
          >
            <option value="">built-in default</option>
            <option value="on">on</option>
            <option value="off">off — decide only from this app</option>
          </select>
        </label>
        <label className="field">
          <span>Resume thread on wake</span>
          <select value={tri(draft.resume)} onChange={(e) => patch({ resume: fromTri(e.target.value) })}>
            <option value="">built-in default</option>
            <option value="on">on</option>
            <option value="off">off — fresh thread every wake</option>
          </select>
        </label>
        <div className="row">
          <button className="btn btn-primary" type="submit" disabled={saving || (!loaded.data && !!loaded.error)}>
            Save defaults
          </button>
          {note && (
            <span className={note.ok ? "muted" : "alert"} role="status">
              {note.text}
            </span>
          )}
        </div>
      </form>
    </Section>
  );
}
