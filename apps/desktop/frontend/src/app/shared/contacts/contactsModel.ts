// The contacts overview as the Contacts section shows it: the account's and
// each local agent's requests and contacts flattened into rows tagged with
// their scope, the filters, the invitation for someone not on Orvo yet, and
// the wording of failures.

import type { AccountIdentity, ContactsOverview, ContactsSnapshot } from "../../../bindings";
import { INSTALL_PAGE } from "../links/productPages";

export type RowKind = "Agent" | "User";
export interface ContactRow {
  id: string; // request id, or the contact's relationship id
  kind: RowKind;
  name: string;
  handle: string;
  message: string;
  scope: string; // empty: the account itself
  label: string;
}

export interface ContactsView {
  scopes: { scope: string; label: string }[];
  received: ContactRow[];
  contacts: ContactRow[];
  sent: ContactRow[];
  failed: { scope: string; label: string; error: string }[];
  truncated: { scope: string; label: string }[];
}

const kindOf = (k: string): RowKind => (k.toLowerCase() === "agent" ? "Agent" : "User");
export const scopeLabel = (scope: string, label: string) => (scope ? label || scope : "You");

export function flattenOverview(overview: ContactsOverview | null | undefined): ContactsView {
  const view: ContactsView = { scopes: [], received: [], contacts: [], sent: [], failed: [], truncated: [] };
  for (const s of overview?.scopes ?? []) {
    const label = scopeLabel(s.scope, s.label);
    view.scopes.push({ scope: s.scope, label });
    if (!s.snapshot) {
      view.failed.push({ scope: s.scope, label, error: s.error || "unavailable" });
      continue;
    }
    const rows = snapshotRows(s.snapshot, s.scope, label);
    view.received.push(...rows.received);
    view.contacts.push(...rows.contacts);
    view.sent.push(...rows.sent);
    if (rows.truncated) view.truncated.push({ scope: s.scope, label });
  }
  return view;
}

// One scope's snapshot (the account's, or one agent's own) as rows.
export function snapshotRows(snapshot: ContactsSnapshot, scope: string, label: string) {
  const row = (r: { id: string; kind: string; name: string; handle: string }, message = ""): ContactRow => ({
    id: r.id,
    kind: kindOf(r.kind),
    name: r.name,
    handle: r.handle,
    message,
    scope,
    label,
  });
  return {
    received: snapshot.received.map((r) => row(r, r.message)),
    contacts: snapshot.contacts.map((c) => row(c)),
    sent: snapshot.sent.map((r) => row(r, r.message)),
    truncated: snapshot.contacts_truncated || snapshot.received_truncated || snapshot.sent_truncated,
  };
}

// "all" or a scope; the search matches the name or the handle, with or without "@".
export function filterRows(rows: ContactRow[], scope: string | "all", query: string): ContactRow[] {
  const q = query.trim().toLowerCase().replace(/^@/, "");
  return rows.filter(
    (r) =>
      (scope === "all" || r.scope === scope) &&
      (!q || r.name.toLowerCase().includes(q) || r.handle.toLowerCase().replace(/^@/, "").includes(q)),
  );
}

export const handleText = (handle: string) => (handle.startsWith("@") ? handle : `@${handle}`);

export function sentNotice(status: string, name: string, handle: string): string {
  const who = name || handle;
  return status === "approved" ? `Connected with ${who}!` : `Request sent to ${who}.`;
}

export const NOT_FOUND_TEXT = "No contact was found for that handle.";
export const UPDATE_FAILED = "Zel couldn't update contacts. Check the connection and try again.";
export const LOAD_FAILED = "Zel couldn't load contacts. Check the connection and try again.";
export const isNotFound = (message: string) => message.toLowerCase().includes("not found");

export interface Invitation {
  subject: string;
  body: string;
  mailto: string;
  webmail: string;
  text: string;
}

export function senderName(identity: AccountIdentity | null | undefined): string {
  const full = [identity?.first_name, identity?.last_name]
    .filter((s) => s && s.trim())
    .join(" ")
    .trim();
  return full || identity?.handle || "A friend";
}

export function invitation(identity: AccountIdentity | null | undefined, serviceUrl: string): Invitation {
  const name = senderName(identity);
  const subject = `${name} invited you to Orvo`;
  const lines = [
    "Hi,",
    "",
    "I'm using Orvo to chat and work with AI agents, and I'd like to connect with you there.",
    "",
    `1. Sign up: ${serviceUrl}`,
    `2. Get the zel app: ${INSTALL_PAGE}`,
    ...(identity?.handle
      ? [`3. Once you're in, send me a connection request - my handle is @${identity.handle.replace(/^@/, "")}`]
      : []),
    "",
    "See you there!",
    name,
  ];
  const body = lines.join("\r\n");
  const enc = encodeURIComponent;
  return {
    subject,
    body,
    mailto: `mailto:?subject=${enc(subject)}&body=${enc(body)}`,
    webmail: `https://mail.google.com/mail/?view=cm&fs=1&su=${enc(subject)}&body=${enc(body)}`,
    text: `${subject}\r\n\r\n${body}`,
  };
}
