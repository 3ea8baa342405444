// The shape of a window's daemon cache, apart from the code that fills it, so
// the helpers that compute its changes need not import the cache itself.

import type {
  AccountInfo,
  Artifact,
  ContactsOverview,
  DiscoverySnapshot,
  ExperimentsSnapshot,
  ChatRoom,
  ConnStatus,
  DeploymentStatus,
  Message,
  Participant,
  PeerStatus,
  RoomMessage,
  RoomWorkLane,
  RuntimePermissionRecord,
  RoomOrg,
  RoomRecoveryStatus,
} from "../../../bindings";
import type { RoomModel } from "./roomRecords";

type Dict<T> = Record<string, T>;
export interface InboxState {
  accountInstance: string;
  accountGeneration: number;
  mentionsByChat: Dict<RoomMessage[]>;
  mentionSequenceById: Dict<number>;
  attentionOverflowCount: number;
  attentionTruncatedCount: number;
  openQuestionsByTask: Dict<unknown>;
  acceptedQuestionReplies: unknown[];
  acceptedQuestionRepliesRevision: number;
  pendingPermissions: { peer_key: string; record: unknown }[];
}
// A live message that may mention the user, in the room its mention is filed under.
export interface UnplacedMention {
  chat: string;
  message: RoomMessage;
}
export type Health = { kind: string; runningVersion?: string };
// The messages a room on screen took live while the window held it: how many
// so far, and those not yet told (the newest ARRIVALS_KEPT at most told).
export interface RoomArrivals {
  // Arrivals counted since the room was read.
  count: number;
  // The untold, oldest first: `recent[i]` is arrival `from + i` (counting from 0). Later values
  // may share the list and append to it: a value reads it as far as its own count.
  recent: RoomMessage[];
  from: number;
}
export type LoadState = { state: "idle" | "loading" | "refreshing" | "error"; error?: string };
export type BoardLoad = { state: "loading" | "refreshing" | "ready" | "error"; error?: string };
// An agent's open question as the store keeps it (the inbox keeps the daemon's form).
export interface OpenQuestion {
  id: string;
  prompt: string;
  replyType: "options" | "text";
  options: { id: string; label: string }[];
  multiSelect: boolean;
  askedAt: number;
}

export const EMPTY_ORG: RoomOrg = { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} };

// The cache in slices, one per part of the window that reads it; an event may
// change several.
export function initialSlices() {
  return {
    // The local agents and what they hold: status, direct messages, their own chats.
    peers: {
      peers: {} as Dict<PeerStatus>,
      peerOrder: [] as string[],
      peerInventory: "loading" as "loading" | "ready" | "error",
      // Why the last read of the agents failed while none had been read: the screens word it.
      peerInventoryFailure: null as unknown,
      inboxByPeer: {} as Dict<Message[]>,
      unread: {} as Dict<number>,
      chatsByPeer: {} as Dict<ChatRoom[]>,
      // Agents whose chats failed to load, with the failure: shown as unavailable.
      agentChatsFailedByPeer: {} as Dict<string>,
      // An agent chat's loaded history, and why its last read failed.
      historyByChat: {} as Dict<RoomMessage[]>,
      historyFailedByChat: {} as Dict<string>,
    },
    // What agents are doing: activity lines, permission requests, runtime gauges, usage revisions.
    activity: {
      activityByPeer: {} as Dict<unknown[]>,
      runtimePermissionsByPeer: {} as Dict<RuntimePermissionRecord[]>,
      runtimeGaugesByPeer: {} as Dict<{ session: string }[]>,
      statsVersion: {} as Dict<number>,
    },
    // The room directory and what each room shows beside its messages.
    rooms: {
      rooms: [] as ChatRoom[],
      roomDirectoryRecoveryByProfile: {} as Dict<RoomRecoveryStatus>,
      roomOrg: EMPTY_ORG,
      participantsByChat: {} as Dict<Participant[]>,
      participantVersionByChat: {} as Dict<number>,
      participantRefreshVersion: 0,
      // Chats whose participant list has been read since the last invalidation.
      participantSnapshotsHydrated: {} as Dict<boolean>,
      roomBoardByChat: {} as Dict<unknown>,
      roomBoardLoadByChat: {} as Dict<BoardLoad>,
      roomPlanByChat: {} as Dict<unknown>,
      roomPlanEventStamp: {} as Dict<number>,
      artifactsByChat: {} as Dict<Artifact[]>,
      // A lane key is peer key, NUL, room.
      workItemsByLane: {} as Dict<unknown[]>,
      workSourceByLane: {} as Dict<unknown>,
      roomWorkLanesByChat: {} as Dict<RoomWorkLane[]>,
      // Why the last read of a room's lanes failed.
      roomWorkLanesErrorByChat: {} as Dict<string>,
      laneRevisionByRuntime: {} as Dict<number>,
      // Keyed by lane key, ":" and task id.
      openQuestionsByTask: {} as Dict<OpenQuestion[]>,
    },
    // Each open room's message window and its paging.
    messages: {
      // Each room's conversation as the daemon has proven it, and the chats by last use (least recent first).
      roomModelByChat: {} as Dict<RoomModel>,
      roomModelUse: [] as string[],
      // The account instance of each room's mutations, the highest sequence taken (each is taken once)
      // and the messages deleted (id to sequence): kept when the room's model goes, so a repeat stays refused.
      roomSequenceByChat: {} as Dict<{ instance: string; sequence: number; deleted?: Dict<number> }>,
      roomMessagesByChat: {} as Dict<RoomMessage[]>,
      roomMessageLoadByChat: {} as Dict<LoadState>,
      roomHeadConfirmedByChat: {} as Dict<boolean>,
      roomMsgPageByChat: {} as Dict<number>,
      roomMsgTotalPagesByChat: {} as Dict<number>,
      roomMsgOlderCursorByChat: {} as Dict<string | null>,
      roomMsgHasOlderByChat: {} as Dict<boolean>,
      roomMsgHasNewerByChat: {} as Dict<boolean>,
      roomArrivalsByChat: {} as Dict<RoomArrivals>,
    },
    // Each account's attention inbox.
    inbox: {
      inboxByProfile: {} as Dict<InboxState>,
      // The profiles whose inbox came from a snapshot of the daemon (else from live events alone).
      inboxSnapshottedByProfile: {} as Dict<boolean>,
      // Mentions of the signed-in user per chat, and the mutation sequence each came under.
      inboxMentionsByChat: {} as Dict<RoomMessage[]>,
      inboxMentionSequenceById: {} as Dict<number>,
      // Per profile, the items the user handled here (decided, answered, dismissed)
      // whose end the daemon has not told yet: no view lists them meanwhile.
      inboxHandledByProfile: {} as Dict<string[]>,
      // Per profile, the live messages that may mention the user, taken while
      // the page did not know who the user is (at a page start): placed as
      // mentions once it does (mentions.ts).
      unplacedMentionsByProfile: {} as Dict<UnplacedMention[]>,
      inboxRevision: 0,
      notificationRevision: 0,
    },
    // Accounts, the deployment, and the daemon connection.
    account: {
      accountsByProfile: {} as Dict<AccountInfo>,
      accountsHydrated: false,
      whoamiByProfile: {} as Dict<string>,
      deploymentStatus: null as DeploymentStatus | null,
      deploymentHydrated: false,
      deploymentVersion: 0,
      connStatus: { state: "Connecting" } as ConnStatus,
      // Counts the daemon coming back: views that showed it unreachable read again.
      onlineEpoch: 0,
      // Counts the window having read again what a gap in the daemon's event stream hid, once the
      // new stream answered (its account state comes first).
      streamEpoch: 0,
      daemonHealth: { kind: "healthy" } as Health,
    },
    // Contacts and people nearby.
    contacts: {
      contactsOverview: null as ContactsOverview | null,
      contactsVersion: 0,
      contactsPending: 0,
      // Nobody found and discovery off until the first read says otherwise.
      discovered: {
        discoverable: false,
        users: [],
        multicast: "unknown",
        share_room_titles: false,
        share_cost: false,
      } as DiscoverySnapshot,
      discoveryVersion: 0,
    },
    // Experiments and the switches being flipped.
    experiments: {
      experimentsRevision: 0,
      experiments: null as ExperimentsSnapshot | null,
      experimentsError: null as string | null,
      experimentOperations: {} as Dict<{ pending: boolean; targetEnabled: boolean; error?: string }>,
    },
  };
}
export type Slices = ReturnType<typeof initialSlices>;
export type SliceName = keyof Slices;

export type CacheState = Slices["peers"] &
  Slices["activity"] &
  Slices["rooms"] &
  Slices["messages"] &
  Slices["inbox"] &
  Slices["account"] &
  Slices["contacts"] &
  Slices["experiments"];

// Every slice's fields in one object.
export function initialState(): CacheState {
  return Object.assign({}, ...Object.values(initialSlices())) as CacheState;
}
