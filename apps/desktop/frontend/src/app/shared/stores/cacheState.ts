// The shape of a window's daemon cache, apart from the code that fills it, so
// the helpers that compute its changes need not import the cache itself.

import type {
  AccountInfo,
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
  RoomOrg,
  RoomRecoveryStatus,
} from "../../../bindings";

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
export type Health = { kind: string; runningVersion?: string };
export type LoadState = { state: "idle" | "loading" | "refreshing" | "error"; error?: string };

export const EMPTY_ORG: RoomOrg = { folders: [], assignments: {}, pinned: [], collapsed: [], archived: {} };

export function initialState() {
  return {
    peers: {} as Dict<PeerStatus>,
    peerOrder: [] as string[],
    peerInventory: "loading" as "loading" | "ready" | "error",
    inboxByPeer: {} as Dict<Message[]>,
    unread: {} as Dict<number>,
    chatsByPeer: {} as Dict<ChatRoom[]>,
    // Agents whose chats failed to load, with the failure: shown as unavailable.
    agentChatsFailedByPeer: {} as Dict<string>,
    participantsByChat: {} as Dict<Participant[]>,
    participantVersionByChat: {} as Dict<number>,
    participantRefreshVersion: 0,
    rooms: [] as ChatRoom[],
    roomDirectoryRecoveryByProfile: {} as Dict<RoomRecoveryStatus>,
    roomOrg: EMPTY_ORG,
    roomMessagesByChat: {} as Dict<RoomMessage[]>,
    roomMessageLoadByChat: {} as Dict<LoadState>,
    roomHeadConfirmedByChat: {} as Dict<boolean>,
    roomMsgPageByChat: {} as Dict<number>,
    roomMsgTotalPagesByChat: {} as Dict<number>,
    roomMsgOlderCursorByChat: {} as Dict<string | null>,
    roomMsgHasOlderByChat: {} as Dict<boolean>,
    roomMsgHasNewerByChat: {} as Dict<boolean>,
    inboxByProfile: {} as Dict<InboxState>,
    roomBoardByChat: {} as Dict<unknown>,
    roomPlanByChat: {} as Dict<unknown>,
    roomPlanEventStamp: {} as Dict<number>,
    artifactsByChat: {} as Dict<unknown[]>,
    workItemsByLane: {} as Dict<unknown[]>,
    accountsByProfile: {} as Dict<AccountInfo>,
    accountsHydrated: false,
    whoamiByProfile: {} as Dict<string>,
    deploymentStatus: null as DeploymentStatus | null,
    deploymentHydrated: false,
    deploymentVersion: 0,
    connStatus: { state: "Connecting" } as ConnStatus,
    daemonHealth: { kind: "healthy" } as Health,
    statsVersion: {} as Dict<number>,
    discoveryVersion: 0,
    experimentsRevision: 0,
    experiments: null as ExperimentsSnapshot | null,
    experimentsError: null as string | null,
    experimentOperations: {} as Dict<{ pending: boolean; targetEnabled: boolean; error?: string }>,
    discovered: null as DiscoverySnapshot | null,
    contactsOverview: null as ContactsOverview | null,
    contactsVersion: 0,
    contactsPending: 0,
    inboxRevision: 0,
    notificationRevision: 0,
    activityByPeer: {} as Dict<unknown[]>,
    runtimePermissionsByPeer: {} as Dict<{ id?: string }[]>,
    runtimeGaugesByPeer: {} as Dict<{ session: string }[]>,
  };
}
export type CacheState = ReturnType<typeof initialState>;
