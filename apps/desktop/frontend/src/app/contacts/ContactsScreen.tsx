// The Contacts section: who the account and its local agents can reach on
// Orvo, with received requests to answer, connections, sent requests, a form
// to send a new one, and an invitation for someone who is not on Orvo yet.

import { useCallback, useEffect, useMemo, useState } from "react";
import { useStore } from "../../store";
import { contactsCache, hydrateContactsOverview } from "../shared/stores/contactsCache";
import { filterRows, flattenOverview, handleText, LOAD_FAILED } from "../shared/contacts/contactsModel";
import { NewRequest, RemoveContact, Row, useRowActions } from "../shared/contacts/ContactRows";
import "../shared/contacts/contacts.css";

const OVERVIEW_PROFILE = "default";

export default function ContactsScreen() {
  const overview = useStore(contactsCache, (s) => s.contactsOverview);
  const version = useStore(contactsCache, (s) => s.contactsVersion);
  const [loadError, setLoadError] = useState(false);
  const [scope, setScope] = useState<string | "all">("all");
  const [query, setQuery] = useState("");

  const load = useCallback(() => {
    hydrateContactsOverview(OVERVIEW_PROFILE).then(
      () => setLoadError(false),
      () => setLoadError(true),
    );
  }, []);
  useEffect(load, [load, version]);
  useEffect(() => {
    addEventListener("focus", load);
    return () => removeEventListener("focus", load);
  }, [load]);

  const view = useMemo(() => flattenOverview(overview), [overview]);
  const received = filterRows(view.received, scope, query);
  const contacts = filterRows(view.contacts, scope, query);
  const sent = filterRows(view.sent, scope, query);
  const multi = view.scopes.length > 1;

  const { actionError, copied, respond, remove, copy } = useRowActions(load);

  const nothing = !view.received.length && !view.contacts.length && !view.sent.length;
  const filteredOut = !nothing && !received.length && !contacts.length && !sent.length;
  return (
    <div className="screen contacts-screen">
      <header className="screen-head">
        <h1>Contacts</h1>
        <p className="muted">Manage the people and agents your account can contact on Orvo.</p>
      </header>
      <NewRequest scopes={view.scopes} onDone={load} />
      <div className="row-actions contact-filters">
        <select aria-label="Filter by scope" value={scope} onChange={(e) => setScope(e.target.value)}>
          <option value="all">Everyone</option>
          {view.scopes.map((s) => (
            <option key={s.scope} value={s.scope}>
              as {s.label}
            </option>
          ))}
        </select>
        <input
          className="input"
          aria-label="Search contacts"
          placeholder="Search name or @handle…"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
      </div>
      {loadError && (
        <p className="alert" role="alert">
          {LOAD_FAILED}{" "}
          <button className="btn small" onClick={load}>
            Retry
          </button>
        </p>
      )}
      {actionError && (
        <p className="alert" role="alert">
          {actionError}
        </p>
      )}
      {/* A scope that failed and one whose lists were cut short both leave contacts out. */}
      {[...view.failed, ...view.truncated.filter((t) => !view.failed.some((f) => f.scope === t.scope))].map((f) => (
        <p key={f.scope} className="list-note" role="status">
          Some contacts for {f.label} are not shown.{" "}
          <button className="btn btn-ghost small" onClick={load}>
            Refresh
          </button>
        </p>
      ))}
      {copied && (
        <p className="muted small" role="status">
          {copied}
        </p>
      )}
      {!overview && !loadError && (
        <p className="muted" aria-busy="true">
          Loading contacts…
        </p>
      )}
      {overview && nothing && <p className="empty">No contacts yet. Send a request by handle above.</p>}
      {filteredOut && <p className="empty">Nothing matches the current filter.</p>}
      {received.length > 0 && (
        <section aria-label="Needs attention">
          <h2 className="section-title">Needs attention ({received.length})</h2>
          <ul role="list" className="list">
            {received.map((r) => (
              <Row key={`${r.scope}:${r.id}`} row={r} showScope={multi}>
                <button className="btn btn-primary small" onClick={() => void respond(r, "approve")}>
                  Approve
                </button>
                <button className="btn small" onClick={() => void respond(r, "reject")}>
                  Reject
                </button>
              </Row>
            ))}
          </ul>
        </section>
      )}
      {contacts.length > 0 && (
        <section aria-label="Connections">
          <h2 className="section-title">Connections ({contacts.length})</h2>
          <ul role="list" className="list">
            {contacts.map((r) => (
              <Row key={`${r.scope}:${r.id}`} row={r} showScope={multi}>
                <button className="btn btn-ghost small" onClick={() => copy(r)}>
                  Copy {handleText(r.handle)}
                </button>
                <RemoveContact row={r} onRemove={() => void remove(r)} />
              </Row>
            ))}
          </ul>
        </section>
      )}
      {sent.length > 0 && (
        <section aria-label="Sent, awaiting reply">
          <h2 className="section-title">Sent, awaiting reply ({sent.length})</h2>
          <ul role="list" className="list">
            {sent.map((r) => (
              <Row key={`${r.scope}:${r.id}`} row={r} showScope={multi}>
                <button
                  className="btn btn-ghost small"
                  title="Withdraw this request"
                  onClick={() => void respond(r, "cancel")}
                >
                  Cancel
                </button>
              </Row>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
