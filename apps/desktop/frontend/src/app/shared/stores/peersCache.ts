// The local agents the daemon runs: their status and order, their direct
// messages, and the chats each holds.

import type { ChatMessage, ChatRoom, Message, PeerStatus, RoomMessage } from "../../../bindings";
import { api, errorText } from "../../../api";
import { targetOf } from "../session/target";
import { loadGeneration, single, sliceStore } from "./cacheSlices";
import { byTime } from "./messageRun";

export const peersCache = sliceStore("peers");

export function peerKey(profile: string, scope: string): string {
  return `${profile || "default"}/${scope}`;
}
export function statusKey(s: PeerStatus): string {
  return peerKey(s.peer.profile, s.peer.scope);
}

export function hydratePeers(): Promise<void> {
  return single("peers", async () => {
    const generation = loadGeneration();
    if (peersCache.get().peerInventory !== "ready") peersCache.set({ peerInventory: "loading" });
    try {
      const list = await api.listPeers();
      if (generation !== loadGeneration()) return;
      const peers: Record<string, PeerStatus> = {};
      for (const p of list) peers[statusKey(p)] = p;
      peersCache.set({ peers, peerOrder: list.map(statusKey), peerInventory: "ready", peerInventoryFailure: null });
    } catch (e) {
      if (peersCache.get().peerInventory !== "ready")
        peersCache.set({ peerInventory: "error", peerInventoryFailure: e });
      throw e;
    }
  });
}

export function hydrateAgentRooms(profile?: string): Promise<void> {
  return single(`agent-rooms:${profile ?? "*"}`, async () => {
    const generation = loadGeneration();
    const { peers } = peersCache.get();
    const targets = Object.entries(peers).filter(([, p]) => profile === undefined || p.peer.profile === profile);
    const results = await Promise.allSettled(
      targets.map(([, p]) => api.chats({ profile: p.peer.profile, scope: p.peer.scope, handle: "" })),
    );
    if (generation !== loadGeneration()) return;
    const chatsByPeer = { ...peersCache.get().chatsByPeer };
    const agentChatsFailedByPeer = { ...peersCache.get().agentChatsFailedByPeer };
    results.forEach((r, i) => {
      const key = targets[i][0];
      if (r.status === "fulfilled") {
        chatsByPeer[key] = r.value;
        delete agentChatsFailedByPeer[key];
      } else agentChatsFailedByPeer[key] = errorText(r.reason);
    });
    peersCache.set({ chatsByPeer, agentChatsFailedByPeer });
  });
}

// A peer's inbound messages, read again: the unread count starts over.
export function hydrateInbox(peer: string, target = targetOf(peer)): Promise<void> {
  return single(`inbox:${peer}`, async () => {
    const generation = loadGeneration();
    const list = await api.inbox(target);
    if (generation === loadGeneration())
      peersCache.set((s) => ({ inboxByPeer: { ...s.inboxByPeer, [peer]: list }, unread: { ...s.unread, [peer]: 0 } }));
  });
}

export function clearUnread(peer: string): void {
  peersCache.set((s) => (s.unread[peer] ? { unread: { ...s.unread, [peer]: 0 } } : {}));
}

export function setChats(peer: string, chats: ChatRoom[]): void {
  peersCache.set((s) => ({ chatsByPeer: { ...s.chatsByPeer, [peer]: chats } }));
}

// An agent's own chat history, shaped like room messages.
export function fromChatMessage(m: ChatMessage): RoomMessage {
  return {
    id: m.id,
    chat_id: m.chat_id,
    content: m.content,
    message_type: m.kind || "text",
    sender_id: m.sender_id,
    sender_name: m.sender_name,
    sender_type: m.sender_type,
    inserted_at: m.at,
    updated_at: m.at,
    tool_name: null,
    tool_call_id: null,
    system_event: null,
    system_subject: null,
  };
}

// An agent's inbound message as a line of its chat's history: text, at the time it was queued.
export function fromInbound(m: Message): RoomMessage {
  const at = Number(m.enqueued_at) || 0;
  const when = new Date(at > 1e12 ? at : at * 1000);
  // A time past what a date can hold reads as the epoch rather than failing the event.
  const iso = (Number.isNaN(when.getTime()) ? new Date(0) : when).toISOString();
  return {
    id: String(m.message_id),
    chat_id: m.chat_id,
    content: m.content,
    message_type: "text",
    sender_id: m.sender_id,
    sender_name: m.sender_name,
    sender_type: m.sender_type,
    inserted_at: iso,
    updated_at: iso,
    tool_name: null,
    tool_call_id: null,
    system_event: null,
    system_subject: null,
  };
}

// By time, whatever way each time is written (the agent's history and the
// queue's times may differ in their fractions of a second), then by id.
const byMoment = (a: RoomMessage, b: RoomMessage) =>
  (Date.parse(a.inserted_at) || 0) - (Date.parse(b.inserted_at) || 0) || byTime(a, b);

export function setHistory(chat: string, messages: RoomMessage[]): void {
  peersCache.set((s) => {
    const failed = { ...s.historyFailedByChat };
    delete failed[chat];
    return { historyByChat: { ...s.historyByChat, [chat]: [...messages].sort(byMoment) }, historyFailedByChat: failed };
  });
}

// Appended to a loaded history that lacks it; nothing while the history is not loaded.
export function historyAppendPatch(
  s: { historyByChat: Record<string, RoomMessage[]> },
  chat: string,
  m: RoomMessage,
): { historyByChat: Record<string, RoomMessage[]> } | null {
  const held = s.historyByChat[chat];
  if (!held || held.some((x) => x.id === m.id)) return null;
  return { historyByChat: { ...s.historyByChat, [chat]: [...held, m].sort(byMoment) } };
}

export function appendHistory(chat: string, m: RoomMessage): void {
  peersCache.set((s) => historyAppendPatch(s, chat, m) ?? {});
}

// "Retry" after a failed read: the chat shows as loading until the next answer.
export function forgetFailedHistory(chat: string): void {
  peersCache.set((s) => {
    if (!(chat in s.historyFailedByChat)) return {};
    const failed = { ...s.historyFailedByChat };
    delete failed[chat];
    const history = { ...s.historyByChat };
    delete history[chat];
    return { historyByChat: history, historyFailedByChat: failed };
  });
}

// Page 1 of an agent chat's history, read through the agent that holds it.
export function hydrateAgentRoomHistory(peer: string, chat: string): Promise<void> {
  return single(`history:${peer}:${chat}`, async () => {
    const generation = loadGeneration();
    try {
      const list = await api.chatHistory(targetOf(peer), chat, 1, 100);
      if (generation === loadGeneration()) setHistory(chat, list.map(fromChatMessage));
    } catch (e) {
      if (generation !== loadGeneration()) return;
      peersCache.set((s) => ({
        historyByChat: { ...s.historyByChat, [chat]: s.historyByChat[chat] ?? [] },
        historyFailedByChat: { ...s.historyFailedByChat, [chat]: errorText(e) },
      }));
      throw e;
    }
  });
}
