// The window's mirror of what the daemon and the service know, kept current
// from the core's events and re-read after reconnections. The state lives in
// slices (peersCache, roomsCache, ...); this one reducer turns each event into
// changes across them.

import type {
  AcceptedQuestionReply,
  Artifact,
  AccountInfo,
  AgentQuestion,
  ChatRoom,
  Message,
  Participant,
  PeerStatus,
  RoomMessage,
  RoomOrg,
  RoomPlan,
  RoomRecoveryStatus,
  RuntimeGaugeSnapshot,
  RuntimePermissionRecord,
  WorkItem,
  WorkItemList,
} from "../../../bindings";
import { errorText } from "../../../api";
import { currentProfile } from "../session/profile";
import { gaugeOf } from "./activityCache";
import { restartSlices, wholeCache } from "./cacheSlices";
import type { CacheState, InboxState, LoadState, OpenQuestion } from "./cacheState";
import { inboxItems } from "./inboxCache";
import {
  handledAfterSnapshot,
  handledItemPatch,
  permissionPatch,
  questionKey,
  questionsAskedPatch,
  questionsResolvedPatch,
  replyAcceptedPatch,
} from "./inboxLive";
import {
  eventProfile,
  liveMentionsPatch,
  mentionDeletePatch,
  mentionResetPatch,
  mentionsWithoutChat,
  mentionUpsertPatch,
  unplacedAfterSnapshot,
} from "./mentions";
import { resetParticipantScheduler } from "./participants";
import { fromInbound, historyAppendPatch } from "./peersCache";
import { notePermissionEvent, resetPermissionReads } from "./permissionReads";
import { planDocumentChanged } from "./planChange";
import { systemInfo } from "../rooms/messageText";
import { byTime } from "./messageRun";
import { TOMBSTONE_LIMIT } from "./roomModel";
import type { Mutation } from "./roomRecords";
import { arrivalsIn, withArrivals } from "./roomArrivals";
import {
  forgetRoomPatch,
  isRoomInput,
  keepHeadReadsGoing,
  queuedInputPatch,
  roomInputPatch,
  roomInputsPatch,
  newMessagesInto,
  type QueuedRoomInput,
} from "./roomMessages";
import {
  laneChangePlan,
  laneKey,
  lanesWithoutPeer,
  lanesWithoutRoom,
  noteArtifactsEvent,
  noteBoardEvent,
  noteWorkItemsEvent,
  reloadLanes,
  resetWorkCounters,
  workItemsPatch,
} from "./workCache";

type Dict<T> = Record<string, T>;
export type { CacheState, Health, InboxState, LoadState } from "./cacheState";

// Every slice as one object: for tests and the few readers that span slices.
export const daemonCache = wholeCache;
export const ACTIVITY_LIMIT = 200;

const isHuman = (peer: string) => peer.startsWith("human/");
// Account-scoped events are kept by their profile: the room list, its folders
// and the contact badge are the current account's, so another signed-in
// account's events leave them alone.
const isCurrent = (s: CacheState, profile: string) => profile === currentProfile(s.accountsByProfile);

// One copy per id, in conversation order.
function unique(all: RoomMessage[]): RoomMessage[] {
  const byId = new Map<string, RoomMessage>();
  for (const m of all) byId.set(m.id, m);
  return [...byId.values()].sort(byTime);
}
const mutationChat = (m: Mutation) => String(m.message?.chat_id ?? m.chat_id ?? "");
const chatIdOf = (v: unknown) => String(v ?? "");

// A new inbox for one account, unless it is older than the one held.
function inboxPatch(s: CacheState, profile: string, snap: Record<string, unknown>): Partial<CacheState> | null {
  const held = s.inboxByProfile[profile];
  const instance = String(snap.account_instance ?? "");
  const gen = Number(snap.account_generation ?? 0);
  if (held && gen < held.accountGeneration) return null;
  if (held && gen === held.accountGeneration && instance && held.accountInstance && instance !== held.accountInstance)
    return null;
  const direct = (snap.direct_mentions as { message: RoomMessage; mutation_sequence: number }[] | undefined) ?? [];
  const mentions = direct.length ? direct.map((d) => d.message) : ((snap.mentions as RoomMessage[] | undefined) ?? []);
  const mentionsByChat: Dict<RoomMessage[]> = {};
  for (const m of mentions) (mentionsByChat[String(m.chat_id)] ??= []).push(m);
  for (const chat of Object.keys(mentionsByChat)) mentionsByChat[chat] = unique(mentionsByChat[chat]);
  // A higher generation (the daemon's account state started over) or another
  // account takes the snapshot's replies whatever their revision.
  const reset = !!held && (gen > held.accountGeneration || instance !== held.accountInstance);
  const repliesRevision = Number(snap.accepted_question_replies_revision ?? 0);
  const keepReplies = !!held && !reset && repliesRevision < held.acceptedQuestionRepliesRevision;
  inboxItems.set({ readIds: (snap.read_ids as string[]) ?? [], doneIds: (snap.done_ids as string[]) ?? [] });
  const sequenceById = Object.fromEntries(direct.map((d) => [d.message.id, Number(d.mutation_sequence)]));
  const inbox: InboxState = {
    accountInstance: instance,
    accountGeneration: gen,
    mentionsByChat,
    mentionSequenceById: sequenceById,
    attentionOverflowCount: Number(snap.attention_overflow_count ?? 0),
    attentionTruncatedCount: Number(snap.attention_truncated_count ?? 0),
    openQuestionsByTask: (snap.open_questions_by_task as Dict<unknown>) ?? {},
    acceptedQuestionReplies: keepReplies
      ? held!.acceptedQuestionReplies
      : ((snap.accepted_question_replies as unknown[]) ?? []),
    acceptedQuestionRepliesRevision: keepReplies ? held!.acceptedQuestionRepliesRevision : repliesRevision,
    pendingPermissions: (snap.pending_permissions as InboxState["pendingPermissions"]) ?? [],
  };
  return {
    inboxMentionsByChat: mentionsByChat,
    inboxMentionSequenceById: sequenceById,
    inboxByProfile: { ...s.inboxByProfile, [profile]: inbox },
    ...(s.inboxSnapshottedByProfile[profile]
      ? {}
      : { inboxSnapshottedByProfile: { ...s.inboxSnapshottedByProfile, [profile]: true } }),
    ...handledAfterSnapshot(s, profile, inbox),
    ...unplacedAfterSnapshot(s, profile),
  };
}

function without<T>(d: Dict<T>, key: string): Dict<T> {
  if (!(key in d)) return d;
  const out = { ...d };
  delete out[key];
  return out;
}

function upsertFirst<T>(list: T[], item: T, same: (a: T) => boolean): T[] {
  return [item, ...list.filter((x) => !same(x))];
}

type EventPayload = { peer: string; kind: { kind: string } & Record<string, unknown> };

// Live messages of one room, in the order they came: the room moves forward
// to the newest of them that is no system message, an open window takes them
// all in one merge, and those its model did not hold count as arrivals.
function roomMessagesPatch(s: CacheState, peer: string, chat: string, messages: RoomMessage[]): Partial<CacheState> {
  let newest: string | null = null;
  for (const m of messages)
    if (m.message_type !== "system" && !systemInfo(m) && (newest === null || newest < m.inserted_at))
      newest = m.inserted_at;
  const moves = (r: ChatRoom) => newest !== null && r.id === chat && (!r.last_message_at || r.last_message_at < newest);
  // The directory stays the same object unless a room moves: its readers are not woken for nothing.
  const rooms = s.rooms.some(moves) ? s.rooms.map((r) => (moves(r) ? { ...r, last_message_at: newest! } : r)) : s.rooms;
  const inputs = messages.map((message) => ({ kind: "message", message }) as const);
  const out = roomInputsPatch(s, chat, inputs);
  const arrived = arrivalsIn(s.roomModelByChat[chat], messages, s.whoamiByProfile[eventProfile(peer)] ?? "");
  if (arrived.length && (out.roomModelByChat ?? s.roomModelByChat)[chat]) {
    const held = out.roomArrivalsByChat ?? s.roomArrivalsByChat;
    out.roomArrivalsByChat = { ...held, [chat]: withArrivals(held[chat], arrived) };
  }
  return { rooms, ...out, ...liveMentionsPatch(s, eventProfile(peer), chat, messages) };
}

// A `room_message_mutation`: the window's share (roomWindow decides whether it
// applies at all), then the mentions of its room when it did.
function mutationWithMentions(
  s: CacheState,
  peer: string,
  eventInstance: string,
  sequence: unknown,
  mutation: Mutation,
): Partial<CacheState> | null {
  const chat = mutationChat(mutation);
  if (!chat || sequence === undefined || sequence === null) return null;
  const profile = eventProfile(peer);
  const inbox = s.inboxByProfile[profile];
  // Another account's change, told apart by its account instance.
  if (inbox && inbox.accountInstance && eventInstance && inbox.accountInstance !== eventInstance) return null;
  // Sequences count per account instance, else per the event's peer, as heads do.
  const namespace = eventInstance || peer;
  const seq = Number(sequence);
  const taken = s.roomSequenceByChat[chat];
  const before = taken?.instance ?? "";
  const seqBefore = taken && taken.instance === namespace ? taken.sequence : 0;
  // Each change is taken once, in sequence order.
  if (!(seq > seqBefore)) return null;
  const window = {
    ...roomInputPatch(s, chat, { kind: "mutation", instance: namespace, sequence: seq, mutation }),
    roomSequenceByChat: takenPatch(s.roomSequenceByChat, chat, namespace, seq, mutation),
  };
  let state = window ? { ...s, ...window } : s;
  const out: Partial<CacheState> = { ...(window ?? {}) };
  const put = (patch: Partial<CacheState>) => {
    Object.assign(out, patch);
    state = { ...state, ...patch };
  };
  if (before && before !== namespace) put(mentionResetPatch(state, profile, chat));
  if (mutation.kind === "delete") put(mentionDeletePatch(state, profile, chat, String(mutation.message_id ?? "")));
  else if (mutation.kind === "upsert" && mutation.message)
    put(mentionUpsertPatch(state, profile, chat, mutation.message, true));
  return Object.keys(out).length ? out : null;
}

// Deletes kept per account instance beyond any room's model, at most this many over all rooms.
export const APP_TOMBSTONE_LIMIT = 10 * TOMBSTONE_LIMIT;

// A change taken for a room: its instance and sequence, and a delete's tombstone
// (the room's lowest sequences go past TOMBSTONE_LIMIT, everyone's past APP_TOMBSTONE_LIMIT).
function takenPatch(
  taken: CacheState["roomSequenceByChat"],
  chat: string,
  instance: string,
  seq: number,
  mutation: Mutation,
): CacheState["roomSequenceByChat"] {
  const held = taken[chat]?.instance === instance ? taken[chat] : undefined;
  const id = mutation.kind === "delete" ? String(mutation.message_id ?? "") : "";
  let deleted = held?.deleted ?? {};
  if (id) deleted = lowestOut({ ...deleted, [id]: seq }, TOMBSTONE_LIMIT);
  const out = { ...taken, [chat]: { instance, sequence: seq, deleted } };
  if (!id) return out;
  let total = 0;
  for (const t of Object.values(out)) total += Object.keys(t.deleted ?? {}).length;
  while (total > APP_TOMBSTONE_LIMIT) {
    // The lowest sequence of the room holding the most goes.
    const [most] = Object.entries(out).reduce((a, b) =>
      Object.keys(b[1].deleted ?? {}).length > Object.keys(a[1].deleted ?? {}).length ? b : a,
    );
    const d = out[most].deleted ?? {};
    out[most] = { ...out[most], deleted: lowestOut(d, Object.keys(d).length - 1) };
    total--;
  }
  return out;
}

function lowestOut(d: Dict<number>, limit: number): Dict<number> {
  const ids = Object.keys(d);
  if (ids.length <= limit) return d;
  const keep = ids.sort((a, b) => d[b] - d[a]).slice(0, limit);
  return Object.fromEntries(keep.map((id) => [id, d[id]]));
}

// The room of a well-formed `room_message` event, else null.
function liveMessageRoom(e: unknown): string | null {
  if (!isEvent(e) || e.kind.kind !== "room_message") return null;
  const message = e.kind.message;
  return message && typeof message === "object" ? `${e.peer}\n${chatIdOf(e.kind.chat_id)}` : null;
}

// Loads an event asks for, started once the batch is in the store.
let effects: (() => void)[] = [];

// One daemon event into the state; unknown kinds change nothing.
export function reduceEvent(s: CacheState, event: EventPayload): Partial<CacheState> | null {
  const peer = event.peer;
  const k = event.kind;
  switch (k.kind) {
    case "peer_added": {
      const status = k.status as PeerStatus;
      return {
        peers: { ...s.peers, [peer]: status },
        peerOrder: s.peerOrder.includes(peer) ? s.peerOrder : [...s.peerOrder, peer],
      };
    }
    case "peer_removed":
      return {
        ...lanesWithoutPeer(s, peer),
        peers: without(s.peers, peer),
        peerOrder: s.peerOrder.filter((p) => p !== peer),
        inboxByPeer: without(s.inboxByPeer, peer),
        unread: without(s.unread, peer),
        chatsByPeer: without(s.chatsByPeer, peer),
        agentChatsFailedByPeer: without(s.agentChatsFailedByPeer, peer),
        activityByPeer: without(s.activityByPeer, peer),
        runtimePermissionsByPeer: without(s.runtimePermissionsByPeer, peer),
        runtimeGaugesByPeer: without(s.runtimeGaugesByPeer, peer),
      };
    case "peer_state": {
      const cur = s.peers[peer];
      const state = k.state as PeerStatus["state"];
      const bump = (isHuman(peer) || cur?.state === "reconnecting") && (state === "connected" || state === "degraded");
      // The account's own peer has no row among the peers, but its return still counts.
      if (!cur) return bump ? { participantRefreshVersion: s.participantRefreshVersion + 1 } : null;
      return {
        peers: { ...s.peers, [peer]: { ...cur, state } },
        ...(bump ? { participantRefreshVersion: s.participantRefreshVersion + 1 } : {}),
      };
    }
    case "peer_updated": {
      const next = k.status as PeerStatus;
      const old = s.peers[peer];
      // Keep, per host session, the later activity time of the two.
      const sessions = next.peer.host_sessions.map((h) => {
        const before = old?.peer.host_sessions.find((o) => o.id === h.id);
        return before && (before.last_activity_at ?? 0) > (h.last_activity_at ?? 0)
          ? { ...h, last_activity_at: before.last_activity_at }
          : h;
      });
      return {
        peers: { ...s.peers, [peer]: { ...next, peer: { ...next.peer, host_sessions: sessions } } },
        peerOrder: s.peerOrder.includes(peer) ? s.peerOrder : [...s.peerOrder, peer],
      };
    }
    case "peer_activity": {
      const cur = s.peers[peer];
      if (!cur) return null;
      const at = Number(k.last_activity_at);
      const sessions = cur.peer.host_sessions.map((h) => ({ ...h, last_activity_at: at }));
      return { peers: { ...s.peers, [peer]: { ...cur, peer: { ...cur.peer, host_sessions: sessions } } } };
    }
    case "warning":
    case "error": {
      const cur = s.peers[peer];
      if (!cur) return null;
      const next = { ...cur, warning: String(k.message ?? "") };
      if (k.kind === "error") next.state = "failed";
      return { peers: { ...s.peers, [peer]: next } };
    }
    case "inbound": {
      const message = k.message as Message;
      const chat = chatIdOf(message.chat_id);
      const copy = fromInbound(message);
      const history = historyAppendPatch(s, chat, copy);
      // An agent's chat on screen takes it live at its head: news, as in a room.
      const atHead = history?.historyByChat[chat].at(-1) === copy;
      return {
        inboxByPeer: { ...s.inboxByPeer, [peer]: [...(s.inboxByPeer[peer] ?? []), message] },
        unread: { ...s.unread, [peer]: (s.unread[peer] ?? 0) + 1 },
        ...(history ?? {}),
        ...(atHead
          ? {
              roomArrivalsByChat: { ...s.roomArrivalsByChat, [chat]: withArrivals(s.roomArrivalsByChat[chat], [copy]) },
            }
          : {}),
      };
    }
    case "chat_added": {
      const chat = k.chat as ChatRoom;
      if (isHuman(peer))
        return !isCurrent(s, eventProfile(peer)) || s.rooms.some((r) => r.id === chat.id)
          ? null
          : { rooms: [chat, ...s.rooms] };
      const chats = s.chatsByPeer[peer] ?? [];
      return chats.some((c) => c.id === chat.id)
        ? null
        : { chatsByPeer: { ...s.chatsByPeer, [peer]: [chat, ...chats] } };
    }
    case "chat_removed": {
      const id = chatIdOf(k.chat_id);
      if (isHuman(peer)) {
        return {
          rooms: s.rooms.filter((r) => r.id !== id),
          ...lanesWithoutRoom(s, id),
          ...mentionsWithoutChat(s, id),
          ...forgetRoomPatch(s, id),
          roomSequenceByChat: without(s.roomSequenceByChat, id),
          roomMsgPageByChat: without(s.roomMsgPageByChat, id),
          roomMsgTotalPagesByChat: without(s.roomMsgTotalPagesByChat, id),
          participantsByChat: without(s.participantsByChat, id),
          participantVersionByChat: without(s.participantVersionByChat, id),
          participantSnapshotsHydrated: without(s.participantSnapshotsHydrated, id),
        };
      }
      const chats = s.chatsByPeer[peer];
      return chats ? { chatsByPeer: { ...s.chatsByPeer, [peer]: chats.filter((c) => c.id !== id) } } : null;
    }
    case "participant_added": {
      const id = chatIdOf(k.chat_id);
      const p = k.participant as Participant;
      const list = s.participantsByChat[id] ?? [];
      const same = list.find((x) => x.id === p.id);
      const counter = {
        participantVersionByChat: { ...s.participantVersionByChat, [id]: (s.participantVersionByChat[id] ?? 0) + 1 },
      };
      if (same && JSON.stringify(same) === JSON.stringify(p)) return counter;
      return {
        ...counter,
        participantsByChat: { ...s.participantsByChat, [id]: [...list.filter((x) => x.id !== p.id), p] },
      };
    }
    case "participant_removed": {
      const id = chatIdOf(k.chat_id);
      const list = s.participantsByChat[id];
      return {
        participantVersionByChat: { ...s.participantVersionByChat, [id]: (s.participantVersionByChat[id] ?? 0) + 1 },
        ...(list
          ? { participantsByChat: { ...s.participantsByChat, [id]: list.filter((x) => x.id !== k.participant_id) } }
          : {}),
      };
    }
    case "work_items": {
      const room = chatIdOf(k.room);
      noteWorkItemsEvent(peer, room);
      return workItemsPatch(s, peer, room, k as unknown as WorkItemList);
    }
    case "task_lane_changed": {
      const runtime = String(k.runtime_id ?? "");
      const affected = Array.isArray(k.affected_rooms) ? k.affected_rooms.map(String) : [];
      const plan = laneChangePlan(s, peer, runtime, Number(k.revision) || 0, affected);
      if (plan.rooms) {
        const rooms = plan.rooms;
        effects.push(() => reloadLanes(peer, rooms));
      }
      return { laneRevisionByRuntime: { ...s.laneRevisionByRuntime, [runtime]: plan.stored } };
    }
    case "room_board": {
      const chat = chatIdOf(k.chat_id);
      noteBoardEvent(chat);
      return {
        roomBoardByChat: { ...s.roomBoardByChat, [chat]: k.board },
        roomBoardLoadByChat: { ...s.roomBoardLoadByChat, [chat]: { state: "ready" } },
      };
    }
    case "room_org":
      return isCurrent(s, eventProfile(peer)) ? { roomOrg: k.org as RoomOrg } : null;
    case "room_artifacts": {
      const chat = chatIdOf(k.chat_id);
      noteArtifactsEvent(chat);
      return { artifactsByChat: { ...s.artifactsByChat, [chat]: (k.artifacts as Artifact[]) ?? [] } };
    }
    case "room_plan": {
      const id = chatIdOf(k.chat_id);
      const changed = planDocumentChanged(
        s.roomPlanByChat[id] as RoomPlan | undefined,
        k.plan as RoomPlan,
        k.document_write as boolean | null,
      );
      const stamp = changed
        ? { roomPlanEventStamp: { ...s.roomPlanEventStamp, [id]: (s.roomPlanEventStamp[id] ?? 0) + 1 } }
        : {};
      return { roomPlanByChat: { ...s.roomPlanByChat, [id]: k.plan }, ...stamp };
    }
    case "room_directory_snapshot":
      return {
        ...(isCurrent(s, String(k.profile)) ? { rooms: (k.rooms as ChatRoom[]) ?? [] } : {}),
        roomDirectoryRecoveryByProfile: {
          ...s.roomDirectoryRecoveryByProfile,
          [String(k.profile)]: k.recovery as RoomRecoveryStatus,
        },
      };
    case "room_recovery_status": {
      const recovery = k.recovery as RoomRecoveryStatus;
      if (k.chat_id == null)
        return {
          roomDirectoryRecoveryByProfile: { ...s.roomDirectoryRecoveryByProfile, [String(k.profile)]: recovery },
        };
      const failed = ["error", "offline", "partial"].includes(String(recovery.state));
      const load: LoadState =
        recovery.state === "refreshing"
          ? { state: "refreshing" }
          : failed
            ? { state: "error", error: recovery.detail || "Unable to refresh conversation" }
            : { state: "idle" };
      return { roomMessageLoadByChat: { ...s.roomMessageLoadByChat, [chatIdOf(k.chat_id)]: load } };
    }
    case "room_message":
      return roomMessagesPatch(s, peer, chatIdOf(k.chat_id), [k.message as RoomMessage]);
    case "room_head_snapshot": {
      const snapshot = (k.snapshot ?? {}) as never as { chat_id?: unknown };
      return roomInputPatch(s, chatIdOf(snapshot.chat_id), { kind: "head", snapshot: snapshot as never, ask: null });
    }
    case "room_message_mutation":
      return mutationWithMentions(s, peer, String(k.account_instance ?? ""), k.sequence, (k.mutation ?? {}) as never);
    case "inbox_snapshot":
      return inboxPatch(s, String(k.profile), (k.snapshot ?? {}) as Record<string, unknown>);
    case "inbox_attention_changed":
      return { inboxRevision: s.inboxRevision + 1 };
    case "notification_preferences_changed":
      return { notificationRevision: s.notificationRevision + 1 };
    case "stats_changed": {
      const profile = String(k.profile);
      return { statsVersion: { ...s.statsVersion, [profile]: (s.statsVersion[profile] ?? 0) + 1 } };
    }
    case "discovery_changed":
      return { discoveryVersion: s.discoveryVersion + 1 };
    case "experiments_changed":
      return { experimentsRevision: Math.max(s.experimentsRevision, Number(k.revision) || 0) };
    case "contacts_changed":
      if (!isCurrent(s, String(k.profile))) return null;
      return { contactsVersion: s.contactsVersion + 1, contactsPending: Number(k.pending_received ?? 0) || 0 };
    case "account_auth_changed": {
      const profile = String(k.profile);
      const account = s.accountsByProfile[profile];
      return {
        // Past both the revision known and the one the loaded list came with: it is read again.
        experimentsRevision: Math.max(s.experimentsRevision + 1, (s.experiments?.revision ?? 0) + 1),
        ...(account
          ? {
              accountsByProfile: {
                ...s.accountsByProfile,
                [profile]: { ...account, auth_state: k.state as AccountInfo["auth_state"] },
              },
            }
          : {}),
      };
    }
    case "deployment_changed":
      return { deploymentHydrated: false, deploymentVersion: s.deploymentVersion + 1 };
    case "activity": {
      const entries = [
        ...(s.activityByPeer[peer] ?? []),
        { peer, session: k.session, room: k.room, activity: k.activity },
      ];
      return { activityByPeer: { ...s.activityByPeer, [peer]: entries.slice(-ACTIVITY_LIMIT) } };
    }
    case "runtime_gauges": {
      const gauge = gaugeOf(k as unknown as RuntimeGaugeSnapshot, Date.now());
      return {
        runtimeGaugesByPeer: {
          ...s.runtimeGaugesByPeer,
          [peer]: upsertFirst(s.runtimeGaugesByPeer[peer] ?? [], gauge, (g) => g.session === gauge.session),
        },
      };
    }
    case "runtime_permission_requested":
    case "runtime_permission_resolved":
      notePermissionEvent(peer, (k.record as RuntimePermissionRecord | undefined)?.request?.id);
      return permissionPatch(
        s,
        peer,
        eventProfile(peer),
        k.record as RuntimePermissionRecord,
        k.kind === "runtime_permission_requested",
      );
    case "agent_questions_asked":
      return questionsAskedPatch(
        s,
        eventProfile(peer),
        questionKey(peer, chatIdOf(k.room), String(k.task_id ?? "")),
        Array.isArray(k.questions) ? (k.questions as AgentQuestion[]) : [],
        Number(k.asked_at) || 0,
      );
    case "agent_questions_resolved":
      return questionsResolvedPatch(
        s,
        eventProfile(peer),
        questionKey(peer, chatIdOf(k.room), String(k.task_id ?? "")),
        Array.isArray(k.question_ids) ? (k.question_ids as string[]) : [],
      );
    case "agent_question_reply_accepted":
      return replyAcceptedPatch(s, eventProfile(peer), k.reply as AcceptedQuestionReply);
    case "queued_unrouted":
    case "attention_candidate":
      return null; // the core's notifications act on these; the store keeps nothing of them
    default:
      console.warn(`[daemon-cache] ignored event of unknown kind ${JSON.stringify(k.kind)}`);
      return null;
  }
}

function isEvent(v: unknown): v is EventPayload {
  if (!v || typeof v !== "object") return false;
  const kind = (v as { kind?: unknown }).kind;
  return (
    typeof (v as { peer?: unknown }).peer === "string" &&
    !!kind &&
    typeof kind === "object" &&
    typeof (kind as { kind?: unknown }).kind === "string"
  );
}

// A batch of events in one store update: a burst costs one render. Among
// them may be the inputs of room reads (asked, answered), which go into their
// room's model in the same order.
export function applyEvents(events: unknown[]): void {
  const delivered: QueuedRoomInput[] = [];
  daemonCache.set((s) => {
    // One copy of the state per batch, not per event: later events of the
    // batch patch that copy in place (it is not shared until the set ends).
    let state = s;
    let copied = false;
    const apply = (patch: Partial<CacheState> | null) => {
      if (!patch) return;
      if (copied) Object.assign(state, patch);
      else state = { ...state, ...patch };
      copied = true;
    };
    for (let i = 0; i < events.length;) {
      const e = events[i];
      // A run of live messages for one room is applied at once: a flooded
      // room's window is copied once per run instead of once per message.
      const chat = liveMessageRoom(e);
      let end = i + 1;
      while (chat !== null && end < events.length && liveMessageRoom(events[end]) === chat) end++;
      if (end - i > 1) {
        const first = events[i] as EventPayload;
        const messages = events.slice(i, end).map((r) => (r as EventPayload).kind.message as RoomMessage);
        try {
          apply(roomMessagesPatch(state, first.peer, chatIdOf(first.kind.chat_id), messages));
        } catch (err) {
          console.warn(`[daemon-cache] ignored ${messages.length} events room_message: ${errorText(err)}`);
        }
        i = end;
        continue;
      }
      i++;
      if (isRoomInput(e)) {
        delivered.push(e);
        apply(queuedInputPatch(state, e));
        continue;
      }
      if (!isEvent(e)) {
        console.warn("[daemon-cache] ignored malformed event", e);
        continue;
      }
      try {
        apply(reduceEvent(state, e));
      } catch (err) {
        console.warn(`[daemon-cache] ignored event ${e.kind.kind}: ${errorText(err)}`);
      }
    }
    return state;
  });
  const started = effects;
  effects = [];
  for (const run of started) run();
  for (const item of delivered) item.done?.();
  newMessagesInto(liveCounts(events));
  keepHeadReadsGoing(events.some((e) => !isRoomInput(e)));
}

// How many live messages a batch brought each room.
function liveCounts(events: unknown[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const e of events)
    if (liveMessageRoom(e) !== null) {
      const chat = chatIdOf((e as EventPayload).kind.chat_id);
      counts.set(chat, (counts.get(chat) ?? 0) + 1);
    }
  return counts;
}

// Events a cut dropped from the queue: their rooms read their heads again,
// but what they say beyond the window, a mention of the user among them, is
// taken here, so the Inbox misses none: a new message that mentions the user,
// and a change that puts one in place or takes one away, as if taken live.
// The messages new to a room being read count among its arrivals all the same.
export function applyDroppedEvents(events: unknown[]): void {
  const changes = events.filter(
    (e): e is EventPayload =>
      isEvent(e) && ((e.kind.kind === "room_message" && !!e.kind.message) || e.kind.kind === "room_message_mutation"),
  );
  if (!changes.length) return;
  daemonCache.set((s) => {
    let state = s;
    const out: Partial<CacheState> = {};
    const news = new Map<string, { peer: string; messages: RoomMessage[] }>();
    for (const e of changes) {
      const chat = chatIdOf(e.kind.chat_id);
      if (e.kind.kind === "room_message") {
        const held = news.get(chat) ?? { peer: e.peer, messages: [] };
        held.messages.push(e.kind.message as RoomMessage);
        news.set(chat, held);
      }
      const patch =
        e.kind.kind === "room_message"
          ? liveMentionsPatch(state, eventProfile(e.peer), chat, [e.kind.message as RoomMessage])
          : droppedMutationMentions(state, e);
      Object.assign(out, patch);
      state = { ...state, ...patch };
    }
    for (const [chat, { peer, messages }] of news) {
      const arrived = arrivalsIn(s.roomModelByChat[chat], messages, s.whoamiByProfile[eventProfile(peer)] ?? "");
      if (!arrived.length) continue;
      const held = out.roomArrivalsByChat ?? s.roomArrivalsByChat;
      out.roomArrivalsByChat = { ...held, [chat]: withArrivals(held[chat], arrived) };
    }
    return out;
  });
}

// A dropped `room_message_mutation`'s share of the mentions, when a live one would have applied.
function droppedMutationMentions(s: CacheState, e: EventPayload): Partial<CacheState> {
  const mutation = (e.kind.mutation ?? {}) as Mutation;
  const chat = mutationChat(mutation);
  const profile = eventProfile(e.peer);
  const instance = String(e.kind.account_instance ?? "");
  const held = s.inboxByProfile[profile]?.accountInstance;
  if (!chat || e.kind.sequence === undefined || e.kind.sequence === null) return {};
  if (held && instance && held !== instance) return {};
  const taken = s.roomSequenceByChat[chat];
  if (!(Number(e.kind.sequence) > (taken && taken.instance === (instance || e.peer) ? taken.sequence : 0))) return {};
  if (mutation.kind === "delete") return mentionDeletePatch(s, profile, chat, String(mutation.message_id ?? ""));
  if (mutation.kind === "upsert" && mutation.message)
    return mentionUpsertPatch(s, profile, chat, mutation.message, true);
  return {};
}

export function applyEvent(event: unknown): void {
  applyEvents([event]);
}

export function clearLocalAccountState(): void {
  inboxItems.set({ readIds: [], doneIds: [] });
  resetWorkCounters();
  resetPermissionReads();
  resetParticipantScheduler();
  const {
    accountsByProfile,
    accountsHydrated,
    connStatus,
    onlineEpoch,
    daemonHealth,
    deploymentStatus,
    deploymentHydrated,
    deploymentVersion,
    roomSequenceByChat,
  } = daemonCache.get();
  restartSlices({
    // Each room's deletes and sequence stay with the account instance they
    // came under: the same account signed in again still refuses a repeat of
    // a deleted message's event; another instance starts the room over.
    roomSequenceByChat,
    accountsByProfile,
    accountsHydrated,
    connStatus,
    onlineEpoch,
    daemonHealth,
    deploymentStatus,
    deploymentHydrated,
    deploymentVersion,
  });
}

// For tests: a fresh store.
export function resetDaemonCache(): void {
  inboxItems.set({ readIds: [], doneIds: [] });
  resetWorkCounters();
  resetPermissionReads();
  resetParticipantScheduler();
  effects = [];
  restartSlices();
}

// Local edits: what the page changed before the daemon says so.

export function setOpenQuestions(key: string, questions: OpenQuestion[]): void {
  wholeCache.set((s) => {
    const next = { ...s.openQuestionsByTask };
    if (questions.length) next[key] = questions;
    else delete next[key];
    return { openQuestionsByTask: next };
  });
}

// Takes questions out (answered on this page); returns them, for a restore when the answer fails.
export function resolveOpenQuestions(key: string, ids: string[]): OpenQuestion[] {
  const held = wholeCache.get().openQuestionsByTask[key] ?? [];
  const gone = held.filter((q) => ids.includes(q.id));
  setOpenQuestions(
    key,
    held.filter((q) => !ids.includes(q.id)),
  );
  return gone;
}

export function restoreOpenQuestions(key: string, questions: OpenQuestion[]): void {
  const held = wholeCache.get().openQuestionsByTask[key] ?? [];
  setOpenQuestions(key, [...held, ...questions.filter((q) => !held.some((h) => h.id === q.id))]);
}

// An inbox item the user handled here (decided, answered, dismissed) leaves
// every view at once; a failure to hand it to the daemon brings it back.
export function handleInboxItem(profile: string, id: string): void {
  wholeCache.set((s) => handledItemPatch(s, profile, id, true));
}
export function restoreInboxItem(profile: string, id: string): void {
  wholeCache.set((s) => handledItemPatch(s, profile, id, false));
}

export function setParticipants(chat: string, participants: Participant[]): void {
  wholeCache.set((s) => ({ participantsByChat: { ...s.participantsByChat, [chat]: participants } }));
}

// A task shown with a new status at once; the daemon's next report settles it.
export function markWorkItemStatus(peer: string, room: string, itemId: string, status: WorkItem["status"]): void {
  wholeCache.set((s) => {
    const key = laneKey(peer, room);
    const items =
      (s.workItemsByLane[key] as WorkItem[] | undefined) ??
      s.roomWorkLanesByChat[room]?.find((l) => l.peer_id === peer)?.items;
    if (!items) return {};
    return {
      workItemsByLane: { ...s.workItemsByLane, [key]: items.map((x) => (x.id === itemId ? { ...x, status } : x)) },
    };
  });
}

// A participant the user added, as the account's own `participant_added` would say.
export function applyAcceptedRoomParticipant(profile: string, chat: string, participant: Participant): void {
  applyEvent({ peer: `human/${profile}`, kind: { kind: "participant_added", chat_id: chat, participant } });
}

// After a resync the daemon may have started over: any revision it sends next counts.
export function resetLaneRevisions(): void {
  wholeCache.set({ laneRevisionByRuntime: {} });
}

// After a resync the daemon may have started its account state over: the next snapshot counts.
export function resetInboxGenerations(): void {
  wholeCache.set((s) => ({
    inboxByProfile: Object.fromEntries(
      Object.entries(s.inboxByProfile).map(([profile, inbox]) => [profile, { ...inbox, accountGeneration: -1 }]),
    ),
  }));
}
