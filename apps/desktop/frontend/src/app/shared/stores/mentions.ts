// The mentions of the signed-in user: per chat (`inboxMentionsByChat`) and in
// each profile's inbox, kept current from live messages and mutations between
// two inbox snapshots.

import type { RoomMessage } from "../../../bindings";
import type { CacheState, InboxState } from "./cacheState";
import { byTime } from "./messageRun";

type Dict<T> = Record<string, T>;

// An inbox held before any snapshot came: live changes have somewhere to go,
// and the first snapshot replaces it whatever its generation.
export function emptyInbox(): InboxState {
  return {
    accountInstance: "",
    accountGeneration: -1,
    mentionsByChat: {},
    mentionSequenceById: {},
    attentionOverflowCount: 0,
    attentionTruncatedCount: 0,
    openQuestionsByTask: {},
    acceptedQuestionReplies: [],
    acceptedQuestionRepliesRevision: 0,
    pendingPermissions: [],
  };
}

// The profile an event belongs to: "human/" + profile for the account's own
// events, else the part of the agent's peer key before "/".
export function eventProfile(peer: string): string {
  if (peer.startsWith("human/")) return peer.slice("human/".length);
  const slash = peer.indexOf("/");
  return slash < 0 ? peer : peer.slice(0, slash);
}

export function mentionsUser(m: RoomMessage, user: string): boolean {
  return (
    !!user &&
    m.message_type === "text" &&
    m.sender_id !== user &&
    typeof m.content === "string" &&
    m.content.includes(`@[[${user}]]`)
  );
}

// One chat's list with the message replaced by id, or added when `add`; null when unchanged.
function upsert(list: RoomMessage[] | undefined, m: RoomMessage, add: boolean): RoomMessage[] | null {
  const held = list ?? [];
  const at = held.findIndex((x) => x.id === m.id);
  if (at < 0 && !add) return null;
  const next = at < 0 ? [...held, m] : held.map((x, i) => (i === at ? m : x));
  return next.sort(byTime);
}

// The changes of one message to both mention lists of its chat: replaced where
// held, else added when it mentions the user (and `mayAdd`).
export function mentionUpsertPatch(
  s: CacheState,
  profile: string,
  chat: string,
  m: RoomMessage,
  mayAdd: boolean,
): Partial<CacheState> {
  const user = s.whoamiByProfile[profile] ?? "";
  const add = mayAdd && mentionsUser(m, user);
  const out: Partial<CacheState> = {};
  const chatList = upsert(s.inboxMentionsByChat[chat], m, add);
  if (chatList) out.inboxMentionsByChat = { ...s.inboxMentionsByChat, [chat]: chatList };
  const inbox = s.inboxByProfile[profile];
  const inboxList = upsert(inbox?.mentionsByChat[chat], m, add);
  if (inboxList) {
    const held = inbox ?? emptyInbox();
    out.inboxByProfile = {
      ...s.inboxByProfile,
      [profile]: { ...held, mentionsByChat: { ...held.mentionsByChat, [chat]: inboxList } },
    };
  }
  return out;
}

// Live messages of one chat into the mention lists (never replacing: a live
// message is new to them).
export function liveMentionsPatch(
  s: CacheState,
  profile: string,
  chat: string,
  messages: readonly RoomMessage[],
): Partial<CacheState> {
  const user = s.whoamiByProfile[profile] ?? "";
  if (!user) return {};
  let state = s;
  const out: Partial<CacheState> = {};
  for (const m of messages) {
    if (!mentionsUser(m, user)) continue;
    const patch = mentionUpsertPatch(state, profile, chat, m, true);
    Object.assign(out, patch);
    state = { ...state, ...patch };
  }
  return out;
}

function mapChat(
  s: CacheState,
  profile: string,
  chat: string,
  change: (list: RoomMessage[]) => RoomMessage[],
): Partial<CacheState> {
  const out: Partial<CacheState> = {};
  const held = s.inboxMentionsByChat[chat];
  if (held) {
    const next = change(held);
    if (next.length !== held.length) out.inboxMentionsByChat = { ...s.inboxMentionsByChat, [chat]: next };
  }
  const inbox = s.inboxByProfile[profile];
  const list = inbox?.mentionsByChat[chat];
  if (inbox && list) {
    const next = change(list);
    if (next.length !== list.length)
      out.inboxByProfile = {
        ...s.inboxByProfile,
        [profile]: { ...inbox, mentionsByChat: { ...inbox.mentionsByChat, [chat]: next } },
      };
  }
  return out;
}

export function mentionDeletePatch(s: CacheState, profile: string, chat: string, id: string): Partial<CacheState> {
  return mapChat(s, profile, chat, (list) => list.filter((m) => m.id !== id));
}

// A chat filled under another account instance loses the mentions of the old one.
export function mentionResetPatch(s: CacheState, profile: string, chat: string): Partial<CacheState> {
  return mapChat(s, profile, chat, () => []);
}

// Everything of a removed chat in both lists, in every profile's inbox.
export function mentionsWithoutChat(s: CacheState, chat: string): Partial<CacheState> {
  const out: Partial<CacheState> = {};
  if (chat in s.inboxMentionsByChat) {
    const rest: Dict<RoomMessage[]> = { ...s.inboxMentionsByChat };
    delete rest[chat];
    out.inboxMentionsByChat = rest;
  }
  const profiles = Object.entries(s.inboxByProfile).filter(([, inbox]) => chat in inbox.mentionsByChat);
  if (profiles.length) {
    const byProfile = { ...s.inboxByProfile };
    for (const [profile, inbox] of profiles) {
      const mentionsByChat = { ...inbox.mentionsByChat };
      delete mentionsByChat[chat];
      byProfile[profile] = { ...inbox, mentionsByChat };
    }
    out.inboxByProfile = byProfile;
  }
  return out;
}
