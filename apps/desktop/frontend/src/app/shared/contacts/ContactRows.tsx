// Contact rows and the form that sends a request, shared by the Contacts
// section and an agent's contacts tab.

import { useId, useState } from "react";
import { api, CommandRefused, errorText, IpcFailure } from "../../../api";
import { useStore } from "../../../store";
import { currentProfile } from "../session/signIn";
import { accountCache } from "../stores/accountCache";
import {
  handleText,
  invitation,
  isNotFound,
  NOT_FOUND_TEXT,
  sentNotice,
  UPDATE_FAILED,
  type ContactRow,
} from "./contactsModel";

function failureText(e: unknown): string {
  // A command this core lacks is no unknown handle: it is an update failure.
  if (e instanceof CommandRefused) return "";
  if (e instanceof IpcFailure && "message" in e.err && e.err.message) return e.err.message;
  if (e instanceof IpcFailure && e.err.kind === "NotFound") return "not found";
  return errorText(e);
}

function Invitation() {
  const account = useStore(accountCache, (s) => s.accountsByProfile[currentProfile(s.accountsByProfile)]);
  const invite = invitation(account?.identity, account?.base_url || "https://orvo.example");
  const [copied, setCopied] = useState<string | null>(null);
  const open = (url: string) => api.openInOrvo(url).catch(() => setCopied("Zel couldn't open that link."));
  return (
    <div className="invite" role="group" aria-label="Invitation">
      <p>Not on Orvo yet? Send them an invitation instead.</p>
      <div className="row-actions">
        <button className="btn small" onClick={() => void open(invite.webmail)}>
          Open in Gmail
        </button>
        <button className="btn small" onClick={() => void open(invite.mailto)}>
          Email the invitation
        </button>
        <span className="muted small">No mail app?</span>
        <button
          className="btn small"
          onClick={() =>
            navigator.clipboard?.writeText(invite.text).then(
              () => setCopied("Copied!"),
              () => setCopied("Could not copy the invitation"),
            )
          }
        >
          Copy the invitation text
        </button>
        {copied && (
          <span className="muted small" role="status">
            {copied}
          </span>
        )}
      </div>
    </div>
  );
}

export function NewRequest({ scopes, onDone }: { scopes: { scope: string; label: string }[]; onDone: () => void }) {
  const [handle, setHandle] = useState("");
  const [message, setMessage] = useState("");
  const [scope, setScope] = useState(scopes[0]?.scope ?? "");
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [notFound, setNotFound] = useState(false);
  const send = async () => {
    const target = handle.trim();
    if (!target) return;
    setBusy(true);
    setNotice(null);
    setError(null);
    setNotFound(false);
    try {
      const resolved = await api.contactResolve("", target);
      const request = await api.contactRequestCreate("", scope, target, message.trim());
      setNotice(sentNotice(request.status, request.name || resolved.name, request.handle || resolved.handle || target));
      setHandle("");
      setMessage("");
      onDone();
    } catch (e) {
      if (isNotFound(failureText(e))) {
        setNotFound(true);
        setError(NOT_FOUND_TEXT);
      } else setError(UPDATE_FAILED);
    } finally {
      setBusy(false);
    }
  };
  return (
    <form
      className="contact-new"
      aria-label="New contact request"
      onSubmit={(e) => {
        e.preventDefault();
        void send();
      }}
    >
      <input
        className="input"
        aria-label="Handle"
        placeholder="@handle or owner/agent…"
        value={handle}
        onChange={(e) => setHandle(e.target.value)}
      />
      <textarea
        className="input"
        aria-label="Message"
        rows={2}
        placeholder="Optional message…"
        value={message}
        onChange={(e) => setMessage(e.target.value)}
      />
      <label className="row-actions">
        Send the request as
        <select value={scope} onChange={(e) => setScope(e.target.value)}>
          {(scopes.length ? scopes : [{ scope: "", label: "You" }]).map((s) => (
            <option key={s.scope} value={s.scope}>
              {s.label}
            </option>
          ))}
        </select>
      </label>
      <div className="row-actions">
        <button className="btn btn-primary" type="submit" disabled={!handle.trim() || busy}>
          Send request
        </button>
        {notice && <span role="status">{notice}</span>}
      </div>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {notFound && <Invitation />}
    </form>
  );
}

export function Row({ row, showScope, children }: { row: ContactRow; showScope: boolean; children: React.ReactNode }) {
  return (
    <li className="list-row compact contact-row">
      <span className="row-main">
        <span className="row-title">
          {row.name || handleText(row.handle)} <span className="chip-btn small">{row.kind}</span>
        </span>
        <span className="row-sub">
          {handleText(row.handle)}
          {showScope ? ` · as ${row.label}` : ""}
          {row.message ? ` · “${row.message}”` : ""}
        </span>
      </span>
      <span className="row-actions" role="group" aria-label={`Actions for ${row.name || handleText(row.handle)}`}>
        {children}
      </span>
    </li>
  );
}

// "Remove", described by whom it removes: a list of contacts has one on each row.
export function RemoveContact({ row, onRemove }: { row: ContactRow; onRemove: () => void }) {
  const id = useId();
  const handle = handleText(row.handle);
  const who = row.name ? `${row.name}${handle ? ` (${handle})` : ""}` : handle;
  return (
    <>
      <button className="btn btn-ghost small" title="Remove this contact" aria-describedby={id} onClick={onRemove}>
        Remove
      </button>
      <span id={id} hidden>
        {`Remove this contact: ${who}`}
      </span>
    </>
  );
}

// The actions on a row, in the row's own scope; each reads the contacts again.
export function useRowActions(load: () => void) {
  const [actionError, setActionError] = useState<string | null>(null);
  const [copied, setCopied] = useState<string | null>(null);
  const act = async (run: () => Promise<unknown>) => {
    setActionError(null);
    try {
      await run();
    } catch {
      setActionError(UPDATE_FAILED);
    }
    load();
  };
  return {
    actionError,
    copied,
    respond: (r: ContactRow, action: "approve" | "reject" | "cancel") =>
      act(() => api.contactRequestRespond("", r.scope, r.id, action)),
    remove: (r: ContactRow) => act(() => api.contactRemove("", r.scope, r.id)),
    copy: (r: ContactRow) => {
      const h = handleText(r.handle);
      navigator.clipboard?.writeText(h).then(
        () => setCopied(`Copied ${h}`),
        () => setCopied(`Could not copy ${h}`),
      );
    },
  };
}
