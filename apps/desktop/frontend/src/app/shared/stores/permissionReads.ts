// An agent's permission asks read again (after a gap in the daemon's events),
// taken against what the events said while the read ran. The read's answer
// and the events travel on separate connections, so either may be the newer
// word on an ask: an ask an event named after the read was asked keeps what
// the event said; every other ask of the agent is as the read says, in the
// agent's list and in its profile's inbox alike.

import type { RuntimePermissionRecord } from "../../../bindings";
import type { CacheState } from "./cacheState";
import { handledAfterSnapshot } from "./inboxLive";
import { emptyInbox, eventProfile } from "./mentions";

export interface PermissionRead {
  readonly epoch: number;
  // The asks (request ids) events named since the read was asked.
  readonly touched: Set<string>;
}

const running = new Map<string, Set<PermissionRead>>();
// Counts the gaps in the daemon's events: a read asked before one may have
// been answered before the daemon changed unseen, and is not taken.
let epoch = 0;

export function permissionEventsLost(): void {
  epoch++;
}

export function startPermissionRead(peer: string): PermissionRead {
  const read: PermissionRead = { epoch, touched: new Set() };
  if (!running.has(peer)) running.set(peer, new Set());
  running.get(peer)!.add(read);
  return read;
}

export function endPermissionRead(peer: string, read: PermissionRead): void {
  const reads = running.get(peer);
  reads?.delete(read);
  if (reads && !reads.size) running.delete(peer);
}

// No gap came since the read was asked.
export const readStillCurrent = (read: PermissionRead) => read.epoch === epoch;

// An event asked or settled this ask of the agent.
export function notePermissionEvent(peer: string, requestId: unknown): void {
  if (typeof requestId !== "string") return;
  for (const read of running.get(peer) ?? []) read.touched.add(requestId);
}

export function resetPermissionReads(): void {
  running.clear();
}

const requestId = (r: unknown) => (r as RuntimePermissionRecord | undefined)?.request?.id;
const createdAt = (r: RuntimePermissionRecord) => Number(r.request?.created_at) || 0;

// The agent's list (newest first, one per request id) and its pending asks in
// the inbox, from the read's answer and the asks events named meanwhile.
export function permissionReadPatch(
  s: CacheState,
  peer: string,
  list: RuntimePermissionRecord[],
  touched: Set<string>,
): Partial<CacheState> {
  const named = (r: unknown) => {
    const id = requestId(r);
    return typeof id === "string" && touched.has(id);
  };
  const seen = new Set<string>();
  const read = list.filter((r) => {
    const id = requestId(r);
    if (typeof id !== "string" || touched.has(id) || seen.has(id)) return false;
    seen.add(id);
    return true;
  });
  const held = s.runtimePermissionsByPeer[peer] ?? [];
  const agentList = [...held.filter(named), ...read].sort((a, b) => createdAt(b) - createdAt(a));
  const out: Partial<CacheState> = { runtimePermissionsByPeer: { ...s.runtimePermissionsByPeer, [peer]: agentList } };
  const profile = eventProfile(peer);
  const pendingRead = read.filter((r) => r.status === "pending");
  const inbox = s.inboxByProfile[profile];
  if (!inbox && !pendingRead.length) return out;
  const before = inbox ?? emptyInbox();
  const next = {
    ...before,
    pendingPermissions: [
      ...before.pendingPermissions.filter((p) => p.peer_key !== peer || named(p.record)),
      ...pendingRead.map((record) => ({ peer_key: peer, record })),
    ],
  };
  return {
    ...out,
    inboxByProfile: { ...s.inboxByProfile, [profile]: next },
    ...handledAfterSnapshot(s, profile, next),
  };
}
