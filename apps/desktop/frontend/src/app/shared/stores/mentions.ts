// The mentions of the signed-in user: per chat (`inboxMentionsByChat`) and in
// each profile's inbox, kept current from live messages and mutations between
// two inbox snapshots. A page that starts takes the live ones the core kept
// for it before it knows who the user is: those wait, and are placed once it
// does, as if it had known all along.

import type { RoomMessage } from "../../../bindings";
import type { CacheState, InboxState, UnplacedMention } from "./cacheState";
import { byTime } from "./messageRun";

type Dict<T> = Record<string, T>;

// At most this many live messages of a profile wait for the user to be known,
// the oldest going first: the daemon's next inbox snapshot lists its user's
// mentions all the same. The core keeps as many for a page that starts.
export const LIVE_MENTIONS_KEPT = 256;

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

// Whether a message may mention a user: a text message holding a mention
// token ("@[[", an id, "]]"). Which user, the page knows once it read the accounts.
export function mayMention(m: RoomMessage): boolean {
  if (m.message_type !== "text" || typeof m.content !== "string") return false;
  const open = m.content.indexOf("@[[");
  return open >= 0 && m.content.indexOf("]]", open + 4) >= 0;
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

// The profile's waiting live messages as `list`.
function unplacedPatch(s: CacheState, profile: string, list: UnplacedMention[]): Partial<CacheState> {
  const out = { ...s.unplacedMentionsByProfile };
  if (list.length) out[profile] = list;
  else delete out[profile];
  return { unplacedMentionsByProfile: out };
}

// The waiting live messages `gone` says are ended, in every profile.
function forgetUnplaced(s: CacheState, gone: (profile: string, u: UnplacedMention) => boolean): Partial<CacheState> {
  let out: Partial<CacheState> = {};
  for (const [profile, list] of Object.entries(s.unplacedMentionsByProfile)) {
    const rest = list.filter((u) => !gone(profile, u));
    if (rest.length !== list.length) out = { ...out, ...unplacedPatch({ ...s, ...out }, profile, rest) };
  }
  return out;
}

// A version of a message the inbox holds no mention of, while the user is
// unknown: its latest version waits while it may mention the user; one that
// mentions nobody ends the wait (a message's content is not edited once
// delivered: the latest version decides).
function awaitUser(s: CacheState, profile: string, chat: string, m: RoomMessage): Partial<CacheState> {
  const held = s.unplacedMentionsByProfile[profile] ?? [];
  const rest = held.filter((u) => !(u.chat === chat && u.message.id === m.id));
  if (!mayMention(m)) return rest.length === held.length ? {} : unplacedPatch(s, profile, rest);
  return unplacedPatch(s, profile, [...rest, { chat, message: m }].slice(-LIVE_MENTIONS_KEPT));
}

const holds = (inbox: InboxState | undefined, chat: string, id: string) =>
  !!inbox?.mentionsByChat[chat]?.some((x) => x.id === id);

// The changes of one message to both mention lists of its chat: replaced where
// held, else added when it mentions the user (and `mayAdd`); while the user is
// unknown, one not held waits to be placed.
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
  if (mayAdd && !user)
    Object.assign(
      out,
      holds(inbox, chat, m.id)
        ? forgetUnplaced(s, (p, u) => p === profile && u.chat === chat && u.message.id === m.id)
        : awaitUser(s, profile, chat, m),
    );
  return out;
}

// Live messages of one chat into the mention lists (never replacing: a live
// message is new to them); while the user is unknown, those the inbox does
// not hold wait to be placed.
export function liveMentionsPatch(
  s: CacheState,
  profile: string,
  chat: string,
  messages: readonly RoomMessage[],
): Partial<CacheState> {
  const user = s.whoamiByProfile[profile] ?? "";
  let state = s;
  const out: Partial<CacheState> = {};
  for (const m of messages) {
    if (user ? !mentionsUser(m, user) : holds(state.inboxByProfile[profile], chat, m.id)) continue;
    const patch = user ? mentionUpsertPatch(state, profile, chat, m, true) : awaitUser(state, profile, chat, m);
    Object.assign(out, patch);
    state = { ...state, ...patch };
  }
  return out;
}

// The waiting live messages of each profile whose user `s` knows, placed in
// the order they came, as if they had been taken knowing the user.
export function placeMentionsPatch(s: CacheState): Partial<CacheState> {
  let state = s;
  const out: Partial<CacheState> = {};
  const put = (patch: Partial<CacheState>) => {
    Object.assign(out, patch);
    state = { ...state, ...patch };
  };
  for (const [profile, list] of Object.entries(s.unplacedMentionsByProfile)) {
    if (!s.whoamiByProfile[profile]) continue;
    put(unplacedPatch(state, profile, []));
    for (const { chat, message } of list) put(liveMentionsPatch(state, profile, chat, [message]));
  }
  return out;
}

// A snapshot of the profile's inbox lists its user's mentions: none waits past it.
export function unplacedAfterSnapshot(s: CacheState, profile: string): Partial<CacheState> {
  return profile in s.unplacedMentionsByProfile ? unplacedPatch(s, profile, []) : {};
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
  return {
    ...mapChat(s, profile, chat, (list) => list.filter((m) => m.id !== id)),
    ...forgetUnplaced(s, (p, u) => p === profile && u.chat === chat && u.message.id === id),
  };
}

// A chat filled under another account instance loses the mentions of the old one.
export function mentionResetPatch(s: CacheState, profile: string, chat: string): Partial<CacheState> {
  return { ...mapChat(s, profile, chat, () => []), ...forgetUnplaced(s, (p, u) => p === profile && u.chat === chat) };
}

// Everything of a removed chat in both lists, in every profile's inbox.
export function mentionsWithoutChat(s: CacheState, chat: string): Partial<CacheState> {
  const out: Partial<CacheState> = forgetUnplaced(s, (_, u) => u.chat === chat);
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
