// An agent's own contacts on its page: the same requests, connections and
// actions as the Contacts section, in this agent's scope (its service identity).

import { useCallback, useEffect, useState } from "react";
import type { ContactsSnapshot, PeerStatus } from "../../bindings";
import { api } from "../../api";
import { useStore } from "../../store";
import { NewRequest, RemoveContact, Row, useRowActions } from "../shared/contacts/ContactRows";
import { handleText, LOAD_FAILED, snapshotRows } from "../shared/contacts/contactsModel";
import { contactsCache } from "../shared/stores/contactsCache";
import "../shared/contacts/contacts.css";

export function AgentContactsTab({ s }: { s: PeerStatus }) {
  const agentId = s.peer.agent_id;
  const label = s.peer.agent_name || s.peer.handle || s.peer.scope;
  const version = useStore(contactsCache, (st) => st.contactsVersion);
  const [snapshot, setSnapshot] = useState<ContactsSnapshot | null>(null);
  const [loadError, setLoadError] = useState(false);

  const load = useCallback(() => {
    api.contacts("", agentId).then(
      (snap) => {
        setSnapshot(snap);
        setLoadError(false);
      },
      () => setLoadError(true),
    );
  }, [agentId]);
  useEffect(load, [load, version]);

  const { actionError, copied, respond, remove, copy } = useRowActions(load);

  const rows = snapshot ? snapshotRows(snapshot, agentId, label) : null;
  const nothing = !!rows && !rows.received.length && !rows.contacts.length && !rows.sent.length;
  return (
    <section className="contacts-screen agent-contacts">
      <NewRequest scopes={[{ scope: agentId, label }]} onDone={load} />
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
      {rows?.truncated && (
        <p className="list-note" role="status">
          Some contacts for {label} are not shown.{" "}
          <button className="btn btn-ghost small" onClick={load}>
            Refresh
          </button>
        </p>
      )}
      {copied && (
        <p className="muted small" role="status">
          {copied}
        </p>
      )}
      {!rows && !loadError && (
        <p className="muted" aria-busy="true">
          Loading contacts…
        </p>
      )}
      {nothing && <p className="empty">No contacts yet. Send a request by handle above.</p>}
      {!!rows?.received.length && (
        <section aria-label="Needs attention">
          <h3 className="section-title">Needs attention ({rows.received.length})</h3>
          <ul role="list" className="list">
            {rows.received.map((r) => (
              <Row key={r.id} row={r} showScope={false}>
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
      {!!rows?.contacts.length && (
        <section aria-label="Connections">
          <h3 className="section-title">Connections ({rows.contacts.length})</h3>
          <ul role="list" className="list">
            {rows.contacts.map((r) => (
              <Row key={r.id} row={r} showScope={false}>
                <button className="btn btn-ghost small" onClick={() => copy(r)}>
                  Copy {handleText(r.handle)}
                </button>
                <RemoveContact row={r} onRemove={() => void remove(r)} />
              </Row>
            ))}
          </ul>
        </section>
      )}
      {!!rows?.sent.length && (
        <section aria-label="Sent, awaiting reply">
          <h3 className="section-title">Sent, awaiting reply ({rows.sent.length})</h3>
          <ul role="list" className="list">
            {rows.sent.map((r) => (
              <Row key={r.id} row={r} showScope={false}>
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
    </section>
  );
}
