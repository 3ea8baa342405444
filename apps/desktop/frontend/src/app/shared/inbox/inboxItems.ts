// The Inbox queue of one profile: direct mentions, agents' open questions and
// pending runtime permissions, newest first, built from the daemon cache.

import type { AgentQuestion, ChatRoom, PeerStatus, RoomMessage, RuntimePermissionRecord } from "../../../bindings";
import type { InboxState } from "../stores/inboxCache";
import type { OpenQuestion } from "../stores/cacheState";
import { permissionItemId } from "../stores/inboxLive";
import { isQuestion, previewText, senderName } from "../rooms/messageText";

interface Base {
  id: string;
  chatId: string;
  room: string;
  time: number; // milliseconds since the epoch; 0 when unknown
  sender: string;
  preview: string;
}
export type InboxItem =
  | (Base & {
      kind: "mention";
      senderId: string;
      sequence: number | null;
      needsResponse: boolean;
      message: RoomMessage;
    })
  | (Base & { kind: "permission"; peerKey: string; record: RuntimePermissionRecord })
  | (Base & { kind: "request"; peerKey: string; taskId: string; agentId: string; question: AgentQuestion });

export function agentName(status: PeerStatus | undefined): string {
  return status?.peer.agent_name || status?.peer.handle || "agent";
}

// Daemon times arrive in seconds or milliseconds.
export const epochMs = (t: number) => (t > 1e12 ? t : t * 1000);

// When a question was asked: the inbox snapshot carries no time, the live
// event that asked it does, and the store keeps it with the open question.
// 0 when unknown (asked before this window was listening).
function askedAt(open: Record<string, OpenQuestion[]>, key: string, id: string): number {
  const at = Number(open[key]?.find((q) => q.id === id)?.askedAt);
  return Number.isFinite(at) && at > 0 ? epochMs(at) : 0;
}

// "peer key NUL room[:task]"; null when the key names no room.
export function parseQuestionKey(key: string): { peerKey: string; chatId: string; taskId: string } | null {
  const nul = key.indexOf("\0");
  if (nul < 0) return null;
  const rest = key.slice(nul + 1);
  const colon = rest.indexOf(":");
  const chatId = colon < 0 ? rest : rest.slice(0, colon);
  if (!chatId) return null;
  return { peerKey: key.slice(0, nul), chatId, taskId: colon < 0 ? "" : rest.slice(colon + 1) };
}

// Items the user handled here (`handled`) are left out until the daemon ends them.
export function buildInboxItems(
  inbox: InboxState | undefined,
  rooms: ChatRoom[],
  peers: Record<string, PeerStatus>,
  openQuestions: Record<string, OpenQuestion[]>,
  handled: string[] = [],
): InboxItem[] {
  if (!inbox) return [];
  const titles = new Map(rooms.map((r) => [String(r.id), r.title || "Untitled"]));
  const roomOf = (id: string) => titles.get(id) ?? "Untitled";
  const items: InboxItem[] = [];
  for (const [chat, list] of Object.entries(inbox.mentionsByChat))
    for (const m of list) {
      const seq = inbox.mentionSequenceById[m.id];
      items.push({
        kind: "mention",
        id: m.id,
        chatId: chat,
        room: roomOf(chat),
        time: Date.parse(m.inserted_at) || 0,
        sender: senderName(m),
        senderId: m.sender_id,
        preview: previewText(m.content),
        sequence: seq === undefined || Number.isNaN(seq) ? null : seq,
        needsResponse: isQuestion(m.content),
        message: m,
      });
    }
  for (const p of inbox.pendingPermissions) {
    const record = p.record as RuntimePermissionRecord;
    if (record?.status !== "pending" || !record.request) continue;
    const chat = String(record.request.chat_id ?? "");
    items.push({
      kind: "permission",
      id: permissionItemId(p.peer_key, record.request.id),
      chatId: chat,
      room: roomOf(chat),
      time: epochMs(record.request.created_at || 0),
      sender: agentName(peers[p.peer_key]),
      preview: record.request.description || record.request.action,
      peerKey: p.peer_key,
      record,
    });
  }
  for (const [key, list] of Object.entries(inbox.openQuestionsByTask)) {
    const lane = parseQuestionKey(key);
    if (!lane || !Array.isArray(list)) continue;
    const agent = peers[lane.peerKey];
    for (const q of list as AgentQuestion[])
      items.push({
        kind: "request",
        id: q.id,
        chatId: lane.chatId,
        room: roomOf(lane.chatId),
        time: askedAt(openQuestions, key, String(q.id)),
        sender: agentName(agent),
        preview: q.prompt,
        peerKey: lane.peerKey,
        taskId: lane.taskId,
        agentId: agent?.peer.agent_id ?? "",
        question: q,
      });
  }
  // Stable: equal times keep the order above.
  const gone = new Set(handled);
  return items
    .filter((it) => !gone.has(it.id))
    .map((it, i) => [it, i] as const)
    .sort((a, b) => b[0].time - a[0].time || a[1] - b[1])
    .map(([it]) => it);
}

export function inboxCounts(inbox: InboxState | undefined, items: InboxItem[]) {
  const queued = inbox?.attentionOverflowCount ?? 0;
  return { unread: items.length + queued, queued, notRetained: inbox?.attentionTruncatedCount ?? 0 };
}

// What the daemon cache holds for one profile's inbox: the items, newest
// first, and their counts. The Inbox list, its badge and Home all read this.
export interface InboxSources {
  inbox: InboxState | undefined;
  handled: string[] | undefined;
  rooms: ChatRoom[];
  peers: Record<string, PeerStatus>;
  openQuestions: Record<string, OpenQuestion[]>;
}
export function inboxView(src: InboxSources) {
  const items = buildInboxItems(src.inbox, src.rooms, src.peers, src.openQuestions, src.handled);
  return { items, counts: inboxCounts(src.inbox, items) };
}

// What an empty list shows. The skeleton only while the link is connecting: an
// online window without a snapshot yet has nothing waiting on the user.
export type EmptyInbox = "skeleton" | "queued" | "notRetained" | "caughtUp";
export function emptyInbox(connecting: boolean, counts: { queued: number; notRetained: number }): EmptyInbox {
  if (connecting) return "skeleton";
  if (counts.queued > 0) return "queued";
  if (counts.notRetained > 0) return "notRetained";
  return "caughtUp";
}

export function queuedNote(n: number): string | null {
  return n > 0 ? `${n} additional mention${n === 1 ? "" : "s"} queued.` : null;
}
export function notRetainedNote(n: number): string | null {
  return n > 0
    ? `${n} older mention${n === 1 ? "" : "s"} could not be retained because Inbox capacity was reached.`
    : null;
}

// The selection after the list changed: kept, else the item now at its place.
export function nextSelection(before: InboxItem[], after: InboxItem[], selected: string | null): string | null {
  if (!after.length) return null;
  if (selected && after.some((i) => i.id === selected)) return selected;
  if (!selected) return null;
  const at = before.findIndex((i) => i.id === selected);
  return after[Math.min(Math.max(at, 0), after.length - 1)].id;
}

export function moveSelection(items: InboxItem[], selected: string | null, step: 1 | -1): string | null {
  if (!items.length) return null;
  const at = items.findIndex((i) => i.id === selected);
  if (at < 0) return items[step > 0 ? 0 : items.length - 1].id;
  return items[Math.min(items.length - 1, Math.max(0, at + step))].id;
}

// Home's "Needs attention": per room approvals, per room questions, then agents needing setup; five at most.
export interface AttentionEntry {
  key: string;
  title: string;
  detail: string;
  chatId?: string;
  peerKey?: string;
}

export function needsAttention(
  items: InboxItem[],
  setup: { peerKey: string; name: string; detail: string }[],
): AttentionEntry[] {
  const out: AttentionEntry[] = [];
  const perRoom = (kind: "permission" | "request") => {
    const counts = new Map<string, { n: number; room: string }>();
    for (const it of items)
      if (it.kind === kind) counts.set(it.chatId, { n: (counts.get(it.chatId)?.n ?? 0) + 1, room: it.room });
    return counts;
  };
  for (const [chat, { n, room }] of perRoom("permission"))
    out.push({
      key: `p:${chat}`,
      title: n > 1 ? `${n} approvals waiting on you` : "Waiting for your approval",
      detail: room,
      chatId: chat,
    });
  for (const [chat, { n, room }] of perRoom("request"))
    out.push({
      key: `q:${chat}`,
      title: n > 1 ? `${n} questions waiting on you` : "An agent asked a question",
      detail: room,
      chatId: chat,
    });
  for (const a of setup)
    out.push({ key: `a:${a.peerKey}`, title: a.name, detail: a.detail || "Needs setup", peerKey: a.peerKey });
  return out.slice(0, 5);
}
