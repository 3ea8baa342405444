// What agents ask of the user between two inbox snapshots: open questions,
// accepted replies and runtime permissions, into the store and the profile's
// inbox as they are announced.

import type { AcceptedQuestionReply, AgentQuestion, RuntimePermissionRecord } from "../../../bindings";
import type { CacheState, InboxState, OpenQuestion } from "./cacheState";
import { emptyInbox } from "./mentions";

type Dict<T> = Record<string, T>;

// "peer key NUL room:task": the key of a task's questions.
export const questionKey = (peer: string, room: string, task: string) => `${peer}\0${room}:${task}`;
// "peer key NUL request id": a permission ask as an inbox item.
export const permissionItemId = (peer: string, request: string) => `${peer}\0${request}`;

// The ids of the items an inbox holds: its mentions, pending asks and open questions.
function itemIds(inbox: InboxState): Set<string> {
  const ids = new Set<string>();
  for (const list of Object.values(inbox.mentionsByChat)) for (const m of list) ids.add(m.id);
  for (const p of inbox.pendingPermissions) {
    const record = p.record as RuntimePermissionRecord | undefined;
    if (record?.status === "pending" && record.request) ids.add(permissionItemId(p.peer_key, record.request.id));
  }
  for (const list of Object.values(inbox.openQuestionsByTask))
    if (Array.isArray(list)) for (const q of list as AgentQuestion[]) ids.add(String(q?.id));
  return ids;
}

// The items handled here that the daemon has not ended yet, as `keep` says; a
// profile with none left is dropped.
function handledPatch(s: CacheState, profile: string, keep: (id: string) => boolean): Partial<CacheState> {
  const held = s.inboxHandledByProfile[profile];
  if (!held) return {};
  const left = held.filter(keep);
  if (left.length === held.length) return {};
  const out = { ...s.inboxHandledByProfile };
  if (left.length) out[profile] = left;
  else delete out[profile];
  return { inboxHandledByProfile: out };
}

// The user handled an item here (or the handling failed and it comes back).
export function handledItemPatch(s: CacheState, profile: string, id: string, handled: boolean): Partial<CacheState> {
  if (!handled) return handledPatch(s, profile, (x) => x !== id);
  const held = s.inboxHandledByProfile[profile] ?? [];
  if (held.includes(id)) return {};
  return { inboxHandledByProfile: { ...s.inboxHandledByProfile, [profile]: [...held, id] } };
}

// A new inbox ends what it no longer holds; what it still holds stays handled
// until the daemon says it ended (the snapshot may predate the decision).
export function handledAfterSnapshot(s: CacheState, profile: string, inbox: InboxState): Partial<CacheState> {
  const ids = itemIds(inbox);
  return handledPatch(s, profile, (id) => ids.has(id));
}

export function openQuestion(q: AgentQuestion, askedAt: number): OpenQuestion {
  const options = Array.isArray(q.options) ? q.options.map(String) : [];
  return {
    id: String(q.id),
    prompt: String(q.prompt ?? ""),
    replyType: options.length ? "options" : "text",
    options: options.map((o) => ({ id: o, label: o })),
    multiSelect: q.multi_select ?? false,
    askedAt,
  };
}

function withInbox(s: CacheState, profile: string, change: (inbox: InboxState) => InboxState): Partial<CacheState> {
  return { inboxByProfile: { ...s.inboxByProfile, [profile]: change(s.inboxByProfile[profile] ?? emptyInbox()) } };
}

function keyed<T>(d: Dict<T[]>, key: string, list: T[]): Dict<T[]> {
  const out = { ...d };
  if (list.length) out[key] = list;
  else delete out[key];
  return out;
}

export function questionsAskedPatch(
  s: CacheState,
  profile: string,
  key: string,
  questions: AgentQuestion[],
  askedAt: number,
): Partial<CacheState> | null {
  // Only questions that name themselves can be answered, resolved or shown, each once.
  const named = questions.filter(
    (q, i) =>
      !!q && typeof q === "object" && typeof q.id === "string" && questions.findIndex((o) => o?.id === q.id) === i,
  );
  const held = s.openQuestionsByTask[key] ?? [];
  const fresh = named.filter((q) => !held.some((h) => h.id === q.id));
  if (!named.length) return null;
  return {
    openQuestionsByTask: keyed(s.openQuestionsByTask, key, [...held, ...fresh.map((q) => openQuestion(q, askedAt))]),
    ...withInbox(s, profile, (inbox) => {
      const list = (inbox.openQuestionsByTask[key] as AgentQuestion[] | undefined) ?? [];
      const added = named.filter((q) => !list.some((h) => h.id === q.id));
      return { ...inbox, openQuestionsByTask: { ...inbox.openQuestionsByTask, [key]: [...list, ...added] } };
    }),
  };
}

export function questionsResolvedPatch(
  s: CacheState,
  profile: string,
  key: string,
  ids: string[],
): Partial<CacheState> {
  const gone = new Set(ids.map(String));
  const out: Partial<CacheState> = {};
  const held = s.openQuestionsByTask[key];
  if (held)
    out.openQuestionsByTask = keyed(
      s.openQuestionsByTask,
      key,
      held.filter((q) => !gone.has(q.id)),
    );
  Object.assign(
    out,
    handledPatch(s, profile, (id) => !gone.has(id)),
  );
  const inbox = s.inboxByProfile[profile];
  const list = inbox?.openQuestionsByTask[key] as AgentQuestion[] | undefined;
  if (inbox && list)
    out.inboxByProfile = {
      ...s.inboxByProfile,
      [profile]: {
        ...inbox,
        openQuestionsByTask: keyed(
          inbox.openQuestionsByTask as Dict<AgentQuestion[]>,
          key,
          list.filter((q) => !gone.has(String(q.id))),
        ),
      },
    };
  return out;
}

// A reply the service accepted: first in the inbox's list, unless it belongs
// to another account instance or is not newer than what the inbox holds.
export function replyAcceptedPatch(
  s: CacheState,
  profile: string,
  reply: AcceptedQuestionReply,
): Partial<CacheState> | null {
  if (!reply || typeof reply !== "object") return null;
  const inbox = s.inboxByProfile[profile] ?? emptyInbox();
  if (inbox.accountInstance && reply.account_instance && reply.account_instance !== inbox.accountInstance) return null;
  const revision = Number(reply.projection_revision ?? 0);
  if (!(revision > inbox.acceptedQuestionRepliesRevision)) return null;
  const same = (r: AcceptedQuestionReply) =>
    r.peer_key === reply.peer_key &&
    r.room === reply.room &&
    r.group_id === reply.group_id &&
    r.group_revision === reply.group_revision;
  const held = inbox.acceptedQuestionReplies as AcceptedQuestionReply[];
  return withInbox(s, profile, () => ({
    ...inbox,
    acceptedQuestionReplies: [reply, ...held.filter((r) => !same(r))],
    acceptedQuestionRepliesRevision: revision,
  }));
}

// Settled asks an agent's list keeps, as its activity is kept. The screens read
// the pending ones, and how an ask was settled as it leaves them: the ask just
// settled stays, and past this bound the oldest of the others go.
export const SETTLED_ASKS_KEPT = 200;

function keptAsks(list: RuntimePermissionRecord[], settled: string): RuntimePermissionRecord[] {
  let over = list.filter((r) => r?.status !== "pending").length - SETTLED_ASKS_KEPT;
  if (over <= 0) return list;
  const out = [...list];
  for (let i = out.length - 1; i >= 0 && over > 0; i--) {
    if (out[i]?.status === "pending" || out[i]?.request?.id === settled) continue;
    out.splice(i, 1);
    over--;
  }
  return out;
}

// A permission request put first in the agent's list (one per request id), and
// into the profile's pending permissions while it is pending. A resolution
// replaces its request where it stands (or comes first when it is new): the
// list stays ordered by when the requests were made, and keeps every pending
// ask and the newest settled ones.
export function permissionPatch(
  s: CacheState,
  peer: string,
  profile: string,
  record: RuntimePermissionRecord,
  pending: boolean,
): Partial<CacheState> | null {
  const id = record?.request?.id;
  if (typeof id !== "string") return null; // a record that names no request is nothing to show
  const list = (s.runtimePermissionsByPeer[peer] ?? []) as RuntimePermissionRecord[];
  const sameId = (r: RuntimePermissionRecord) => r?.request?.id === id;
  const at = list.findIndex(sameId);
  const next = keptAsks(
    pending || at < 0 ? [record, ...list.filter((r) => !sameId(r))] : list.map((r, i) => (i === at ? record : r)),
    id,
  );
  return {
    runtimePermissionsByPeer: { ...s.runtimePermissionsByPeer, [peer]: next },
    ...(pending ? {} : handledPatch(s, profile, (x) => x !== permissionItemId(peer, id))),
    ...withInbox(s, profile, (inbox) => {
      const rest = inbox.pendingPermissions.filter(
        (p) => !(p.peer_key === peer && sameId(p.record as RuntimePermissionRecord)),
      );
      return { ...inbox, pendingPermissions: pending ? [{ peer_key: peer, record }, ...rest] : rest };
    }),
  };
}
