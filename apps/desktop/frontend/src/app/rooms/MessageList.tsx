// The conversation of a room: a virtual list of message rows over the room's
// message window, with its load states, paging and filters.

import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import type { RoomMessage } from "../../bindings";
import { identityColourClass } from "../../identityColors";
import { initials } from "../shared/ui/initials";
import { useLayer } from "../shared/ui/Dialog";
import { formatFullDateTime, formatTimeSeconds } from "../shared/format/format";
import { createStore, useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { messagesCache } from "../shared/stores/roomMessages";
import { WINDOW_LIMIT } from "../shared/stores/roomModel";
import { hydrateRoomMessages, loadMoreRoomMessages, loadNewerRoomMessages } from "../shared/stores/roomMessages";
import { Markdown } from "../shared/markdown/Markdown";
import {
  collapsed,
  dayStarts,
  displayText,
  isAgent,
  localTime,
  MESSAGE_TYPES,
  messageGist,
  messageType,
  passes,
  readShowSystem,
  senderName,
  systemInfo,
  toolPayload,
  TYPE_LABELS,
  writeShowSystem,
  type MessageFilter,
  type MessageType,
} from "../shared/rooms/messageText";
import { heldPlace, sideOf, walkToMessage, type Place } from "./sentPlace";
import { VirtualList, type Reveal } from "./VirtualList";
import { LiveArrivals } from "./LiveArrivals";

export type Delivery = "sending" | "sent" | "delivered" | "failed";
// Messages this window sent: "sent" once the daemon took them. The newest
// sends, as many as a window shows, are marked so; an older one shows as the
// daemon's copy of a send does, delivered.
const MARKED_SENDS = WINDOW_LIMIT;
const marked = new Map<string, Delivery>();
export const deliveries: ReadonlyMap<string, Delivery> = marked;
export function markSent(id: string): void {
  marked.delete(id);
  marked.set(id, "sent");
  for (const oldest of marked.keys()) {
    if (marked.size <= MARKED_SENDS) break;
    marked.delete(oldest);
  }
}
// Sends the daemon has not taken yet, or refused: shown after the room's
// messages with their mark until the send settles (a refused one until the
// next send from its room, which carries the draft it left).
export type PendingSend = { message: RoomMessage; delivery: "sending" | "failed" };
export const pendingSends = createStore({ byChat: {} as Record<string, PendingSend[]> });
export function setPendingSends(chat: string, change: (list: PendingSend[]) => PendingSend[]): void {
  pendingSends.set((s) => ({ byChat: { ...s.byChat, [chat]: change(s.byChat[chat] ?? []) } }));
}
const NO_PENDING: PendingSend[] = [];
// The user's latest send in each room, to be seen wherever the daemon's time
// places it, until the reader moves the list.
export const sendsToShow = createStore({ byChat: {} as Record<string, string> });
export function showSend(chat: string, id: string): void {
  sendsToShow.set((s) => ({ byChat: { ...s.byChat, [chat]: id } }));
}
function sendShown(chat: string): void {
  sendsToShow.set((s) => {
    if (!(chat in s.byChat)) return s;
    const byChat = { ...s.byChat };
    delete byChat[chat];
    return { byChat };
  });
}
// The send's own copy reaches the window a frame after the daemon takes it:
// the mark waits past that, so that it never flashes over a send on its way.
const MARK_AFTER_MS = 250;
// What a delivery mark says to a screen reader and on hover.
const DELIVERY_LABELS: Record<Delivery, string> = {
  sending: "Sending",
  sent: "Sent",
  delivered: "Delivered",
  failed: "Failed to send",
};

function Payload({ m }: { m: RoomMessage }) {
  const [full, setFull] = useState(false);
  const view = toolPayload(m);
  if (view.kind === "none") return <p className="muted">No payload</p>;
  if (view.kind === "empty") return <p className="muted">Empty payload</p>;
  const head = view.text.length > 400 ? view.text.slice(0, 400) + "…" : null;
  return (
    <div className="payload">
      <pre>{full || !head ? view.text : head}</pre>
      {head && (
        <button className="btn btn-ghost small" onClick={() => setFull(!full)}>
          {full ? "Hide full payload" : view.kind === "json" ? "View full JSON" : "View full output"}
        </button>
      )}
    </div>
  );
}

// Long messages the user opened with "Show all": a row scrolled out of the
// list and back is drawn anew, and stays open.
export const shownInFull = createStore({ ids: {} as Record<string, true> });

function Body({ id, text, mention }: { id: string; text: string; mention: (id: string) => ReactNode }) {
  const all = useStore(shownInFull, (s) => !!s.ids[id]);
  const cut = collapsed(text);
  const show = (open: boolean) =>
    shownInFull.set((s) => {
      const ids = { ...s.ids };
      if (open) ids[id] = true;
      else delete ids[id];
      return { ids };
    });
  return (
    <>
      {cut && all && (
        <button className="btn btn-ghost small" onClick={() => show(false)}>
          Show less
        </button>
      )}
      <div className="msg-body" dir="auto">
        <Markdown text={cut && !all ? cut.head : text} mention={mention} />
      </div>
      {cut && (
        <button className="btn btn-ghost small" onClick={() => show(!all)}>
          {all ? "Collapse" : cut.label}
        </button>
      )}
    </>
  );
}

type RowProps = {
  m: RoomMessage;
  self: string;
  selfName?: string;
  nameOf: (id: string) => string;
  day?: string;
  pending?: PendingSend["delivery"];
};
// Participant names show only through mention tokens: rows without one stay as
// they are when the participants load.
const sameRow = (a: RowProps, b: RowProps) =>
  a.m === b.m &&
  a.self === b.self &&
  a.selfName === b.selfName &&
  a.day === b.day &&
  a.pending === b.pending &&
  (a.nameOf === b.nameOf || !a.m.content?.includes("@[["));

// A message's hours and minutes, with the whole date and time on hover.
function MessageTime({ iso }: { iso: string }) {
  return (
    <time className="msg-time" dateTime={iso} title={formatFullDateTime(iso)}>
      {localTime(iso)}
    </time>
  );
}

function DaySeparator({ label }: { label: string }) {
  return (
    <div className="day-separator" role="separator" aria-label={label}>
      <span>{label}</span>
    </div>
  );
}

// Today's date, moving on at midnight so "Today" and "Yesterday" stay true.
function useToday(): Date {
  const [today, setToday] = useState(() => new Date());
  useEffect(() => {
    const next = new Date(today.getFullYear(), today.getMonth(), today.getDate() + 1);
    const t = setTimeout(() => setToday(new Date()), Math.max(1_000, next.getTime() - Date.now() + 1_000));
    return () => clearTimeout(t);
  }, [today]);
  return today;
}

// Whose name and avatar a row shows. The user's own messages are one identity
// whatever name they arrived with (a just-sent copy carries "you"): "you", with
// the avatar of the user's own name.
export function senderFace(
  m: RoomMessage,
  self: string,
  selfName: string,
): { own: boolean; label: string; avatar: string } {
  const name = senderName(m);
  const own = !!self && !isAgent(m) && m.sender_id === self;
  if (!own) return { own, label: name, avatar: initials(name) };
  const named = selfName || (name.toLowerCase() === "you" ? "" : name);
  return { own, label: "you", avatar: named ? initials(named) : initials("you") };
}

export const MessageRow = memo(function MessageRow({ m, self, selfName = "", nameOf, day, pending }: RowProps) {
  const system = systemInfo(m);
  const mention = useCallback(
    (id: string) => <span className={id === self ? "mention me" : "mention"}>@{nameOf(id)}</span>,
    [self, nameOf],
  );
  const separator = day ? <DaySeparator label={day} /> : null;
  if (system)
    return (
      <>
        {separator}
        <div className="msg system" data-message={m.id}>
          <span className="muted">{system.text || system.event}</span>
          <MessageTime iso={m.inserted_at} />
        </div>
      </>
    );
  const type = messageType(m);
  const { own, label, avatar } = senderFace(m, self, selfName);
  const delivery = pending ?? deliveries.get(m.id) ?? (own ? "delivered" : null);
  const tool = type === "tool_call" || type === "tool_result";
  return (
    <>
      {separator}
      <div className={`msg type-${type}${own && type === "text" ? " mine" : ""}`} data-message={m.id}>
        <span className={`avatar ${identityColourClass(m.sender_id)}`} aria-hidden>
          {avatar}
        </span>
        <div className="msg-main">
          <div className="msg-head">
            <span className="msg-name">{label}</span>
            {type !== "text" && (
              <span className="pill">
                {TYPE_LABELS[type]}
                {tool && m.tool_name ? ` · ${m.tool_name}` : ""}
              </span>
            )}
            <MessageTime iso={m.inserted_at} />
            {delivery && (
              <span
                className={`delivery ${delivery}`}
                role="img"
                aria-label={DELIVERY_LABELS[delivery]}
                title={DELIVERY_LABELS[delivery]}
              >
                {delivery === "failed" ? "!" : delivery === "sending" ? "…" : "✓"}
              </span>
            )}
            <button
              className="btn btn-ghost small copy"
              // Named apart from the sender's other messages, by its time and first words.
              aria-label={`Copy message from ${label} at ${formatTimeSeconds(m.inserted_at)}: ${messageGist(m.content)}`}
              onClick={() => navigator.clipboard?.writeText(m.content).catch(() => {})}
            >
              Copy
            </button>
          </div>
          {tool ? (
            <Payload m={m} />
          ) : (
            <Body id={`${m.chat_id}\n${m.id}`} text={displayText(m.content)} mention={mention} />
          )}
        </div>
      </div>
    </>
  );
}, sameRow);

function FilterBar({
  filter,
  setFilter,
  senders,
}: {
  filter: MessageFilter;
  setFilter: (f: MessageFilter) => void;
  senders: [string, string][];
}) {
  const [open, setOpen] = useState(false);
  const pop = useRef<HTMLDivElement>(null);
  useLayer(pop, () => setOpen(false), { active: open });
  const toggle = <T,>(list: T[] | null, all: T[], v: T): T[] | null => {
    const cur = list ?? all;
    const next = cur.includes(v) ? cur.filter((x) => x !== v) : [...cur, v];
    return next.length === all.length ? null : next;
  };
  return (
    <div className="filter-bar">
      <button className="btn btn-ghost small" aria-expanded={open} onClick={() => setOpen(!open)}>
        Filter
      </button>
      {open && (
        <div className="filter-pop" ref={pop}>
          <fieldset>
            <legend>Event type</legend>
            <label>
              <input type="checkbox" checked={!filter.types} onChange={() => setFilter({ ...filter, types: null })} />{" "}
              Select all
            </label>
            {MESSAGE_TYPES.filter((t) => t !== "system").map((t) => (
              <label key={t}>
                <input
                  type="checkbox"
                  checked={!filter.types || filter.types.includes(t)}
                  onChange={() =>
                    setFilter({
                      ...filter,
                      types: toggle<MessageType>(
                        filter.types,
                        MESSAGE_TYPES.filter((x) => x !== "system"),
                        t,
                      ),
                    })
                  }
                />{" "}
                {TYPE_LABELS[t]}
              </label>
            ))}
            <label>
              <input
                type="checkbox"
                checked={filter.showSystem}
                onChange={() => {
                  writeShowSystem(!filter.showSystem);
                  setFilter({ ...filter, showSystem: !filter.showSystem });
                }}
              />{" "}
              {TYPE_LABELS.system}
            </label>
          </fieldset>
          <fieldset>
            <legend>Participants</legend>
            <label>
              <input
                type="checkbox"
                checked={!filter.senders}
                onChange={() => setFilter({ ...filter, senders: null })}
              />{" "}
              Select all
            </label>
            {senders.map(([id, name]) => (
              <label key={id}>
                <input
                  type="checkbox"
                  checked={!filter.senders || filter.senders.includes(id)}
                  onChange={() =>
                    setFilter({
                      ...filter,
                      senders: toggle(
                        filter.senders,
                        senders.map(([s]) => s),
                        id,
                      ),
                    })
                  }
                />{" "}
                {name}
              </label>
            ))}
          </fieldset>
        </div>
      )}
    </div>
  );
}

export const MAX_PAGING_ROUNDS = 10;

// Pages one way until one more message passes the filter, ten pages at most:
// a page may hold only filtered-out messages, and a catch-up from the head
// may take more than one call before it meets the window.
export async function loadPassing(
  direction: "older" | "newer",
  chat: string,
  profile: string,
  passes: (m: RoomMessage) => boolean,
  // The newest message on screen: paging back keeps it in the window.
  keep?: string | null,
): Promise<void> {
  const load =
    direction === "older" ? (c: string, p: string) => loadMoreRoomMessages(c, p, keep) : loadNewerRoomMessages;
  const list = () => messagesCache.get().roomMessagesByChat[chat] ?? [];
  const edge = (xs: RoomMessage[]) => (direction === "older" ? xs[0] : xs[xs.length - 1])?.id;
  const shownEdge = () => edge(list().filter(passes));
  const before = shownEdge();
  for (let i = 0; i < MAX_PAGING_ROUNDS; i++) {
    const was = edge(list());
    await load(chat, profile);
    if (shownEdge() !== before) return;
    const more = direction === "older" ? edge(list()) !== was : !!messagesCache.get().roomMsgHasNewerByChat[chat];
    if (!more) return;
  }
}

// The user's latest send in the room: brought into view where it lies, again
// when the daemon's copy moves it, or, while it lies outside the window, a
// mark that says on which side and reads toward it. `held`: the messages the
// list holds (null: an agent's own chat, which the room's sends never reach).
function useSentMessage(chat: string, profile: string, held: RoomMessage[] | null, shown: RoomMessage[]) {
  const id = useStore(sendsToShow, (s) => (held ? (s.byChat[chat] ?? null) : null));
  const model = useStore(messagesCache, (s) => (id ? s.roomModelByChat[chat] : undefined));
  const at = id ? shown.find((m) => m.id === id)?.inserted_at : undefined;
  const away = !!id && !held?.some((m) => m.id === id);
  const reveal = useMemo<Reveal | null>(() => (id && at ? { key: id } : null), [id, at]);
  // Where the daemon's time puts it, as the room's model holds it; once no
  // copy is held (a read that went past it), where it was seen last.
  const place = useMemo(() => (id ? heldPlace(model, id) : null), [model, id]);
  const [seen, setSeen] = useState<Place | null>(null);
  if (place && (place.id !== seen?.id || place.inserted_at !== seen.inserted_at)) setSeen(place);
  const known = place ?? (seen?.id === id ? seen : null);
  const [late, setLate] = useState<string | null>(null);
  useEffect(() => {
    if (!away || !id) return;
    const t = setTimeout(() => setLate(id), MARK_AFTER_MS);
    return () => clearTimeout(t);
  }, [away, id]);
  const [going, setGoing] = useState(false);
  const release = useCallback(() => sendShown(chat), [chat]);
  const go = async () => {
    if (!id) return;
    setGoing(true);
    try {
      await walkToMessage(chat, profile, id, known, () => sendsToShow.get().byChat[chat] === id);
    } catch {
      // The mark stays for another try.
    } finally {
      setGoing(false);
    }
  };
  const side = away && late === id && known && held ? (sideOf(known, held) ?? "above") : null;
  const mark = side === "below" ? "Sent, shown below" : side ? "Sent, shown above" : null;
  return { reveal, mark, going, go, release };
}

export function MessageList({
  chat,
  profile,
  self,
  selfName = "",
  nameOf,
  messages: given,
  scrollTo,
  onVisible,
  error: givenError,
  loading: givenLoading = false,
  onRetry,
}: {
  chat: string;
  profile: string;
  self: string;
  selfName?: string;
  nameOf: (id: string) => string;
  messages?: RoomMessage[];
  scrollTo?: string | null;
  onVisible?: (ids: string[]) => void;
  error?: string | null;
  // Given messages (an agent's chat): still being read, and how to read them again.
  loading?: boolean;
  onRetry?: () => void;
}) {
  const cached = useStore(messagesCache, (s) => s.roomMessagesByChat[chat]);
  const load = useStore(messagesCache, (s) => s.roomMessageLoadByChat[chat]);
  const hasOlder = useStore(messagesCache, (s) => !!s.roomMsgHasOlderByChat[chat]);
  const hasNewer = useStore(messagesCache, (s) => !!s.roomMsgHasNewerByChat[chat]);
  const offline = useStore(accountCache, (s) => s.connStatus.state !== "Online" && s.connStatus.state !== "Connecting");
  const [filter, setFilter] = useState<MessageFilter>(() => ({
    types: null,
    senders: null,
    showSystem: readShowSystem(),
  }));
  const [paging, setPaging] = useState<"older" | "newer" | null>(null);
  const sends = useStore(pendingSends, (s) => s.byChat[chat]) ?? NO_PENDING;
  const pendingOf = useMemo(() => new Map(sends.map((p) => [p.message.id, p.delivery])), [sends]);
  // One row per message id: a send the daemon has taken shows as the daemon's copy.
  const all = useMemo(() => {
    const held = given ?? cached ?? [];
    // Without sends on their way, the window as it is: a flood draws it anew at every batch.
    if (!sends.length) return held;
    const seen = new Set<string>();
    return [...held, ...sends.map((p) => p.message)].filter((m) => !seen.has(m.id) && !!seen.add(m.id));
  }, [given, cached, sends]);
  const onScreen = useRef<string[]>([]);
  const visible = useCallback(
    (ids: string[]) => {
      onScreen.current = ids;
      onVisible?.(ids);
    },
    [onVisible],
  );
  const shown = useMemo(
    () => (!filter.types && !filter.senders && filter.showSystem ? all : all.filter((m) => passes(m, filter))),
    [all, filter],
  );
  const isNews = useCallback(
    (m: RoomMessage) => passes(m, filter) && !senderFace(m, self, selfName).own,
    [filter, self, selfName],
  );
  const senderOf = useCallback((m: RoomMessage) => senderFace(m, self, selfName).label, [self, selfName]);
  const today = useToday();
  const days = useMemo(() => dayStarts(shown, today), [shown, today]);
  const senders = useMemo(() => {
    const seen = new Map<string, string>();
    for (const m of all) if (!systemInfo(m)) seen.set(m.sender_id, senderName(m));
    return [...seen];
  }, [all]);
  const jump = useMemo<Reveal | null>(() => (scrollTo ? { key: scrollTo } : null), [scrollTo]);
  const sent = useSentMessage(chat, profile, given ? null : all, shown);
  // Opened at a message (from the Inbox), that one wins over an earlier send.
  const reveal = useMemo(() => [sent.reveal, jump], [jump, sent.reveal]);
  const retry = () => void hydrateRoomMessages(chat, profile, "retry");
  const older = async () => {
    setPaging("older");
    try {
      await loadPassing("older", chat, profile, (m) => passes(m, filter), onScreen.current.at(-1));
    } catch {
      // The button stays for another try.
    } finally {
      setPaging(null);
    }
  };
  const newer = async () => {
    setPaging("newer");
    await loadPassing("newer", chat, profile, (m) => passes(m, filter)).catch(() => {});
    setPaging(null);
  };
  const state = given ? (givenError ? "error" : givenLoading ? "loading" : "idle") : (load?.state ?? "loading");
  const empty = all.length === 0;
  const canOlder = !given && hasOlder;
  const header = (
    <>
      {offline && (
        <p className="list-note" role="status">
          Offline. Cached messages remain available.
        </p>
      )}
      {!empty && state === "refreshing" && (
        <p className="list-note" role="status">
          Refreshing…
        </p>
      )}
      {!empty && state === "error" && (
        <p className="list-note error" role="alert">
          Couldn't refresh conversation.{" "}
          <button className="btn btn-ghost small" onClick={retry}>
            Retry
          </button>
        </p>
      )}
      {canOlder && (
        <button className="btn btn-ghost load-more" disabled={!!paging} onClick={older}>
          {paging === "older" ? "Loading…" : "Load older messages"}
        </button>
      )}
    </>
  );
  return (
    <div className="message-pane">
      <FilterBar filter={filter} setFilter={setFilter} senders={senders} />
      {empty ? (
        <div className="message-empty">
          {header}
          {state === "loading" ? (
            <p className="empty" role="status">
              Loading conversation…
            </p>
          ) : state === "error" ? (
            <p className="empty error" role="alert">
              Couldn't load conversation.{" "}
              <button className="btn btn-ghost small" onClick={given ? onRetry : retry}>
                Retry
              </button>
            </p>
          ) : (
            <p className="empty">No messages yet.</p>
          )}
        </div>
      ) : (
        <VirtualList
          items={shown}
          keyOf={(m) => m.id}
          label="Messages"
          header={header}
          reveal={reveal}
          onReaderMove={sent.release}
          onVisible={visible}
          follow={!hasNewer || !!given}
          render={(m) => (
            <MessageRow
              m={m}
              self={self}
              selfName={selfName}
              nameOf={nameOf}
              day={days.get(m.id)}
              pending={pendingOf.get(m.id)}
            />
          )}
        />
      )}
      <LiveArrivals key={chat} chat={chat} self={self} isNews={isNews} senderOf={senderOf} />
      {sent.mark && (
        <p className="list-note sent-mark" role="status">
          <button className="btn btn-ghost small" disabled={sent.going} onClick={sent.go}>
            {sent.going ? "Loading…" : sent.mark}
          </button>
        </p>
      )}
      {hasNewer && !given && (
        <button className="btn btn-ghost load-more" disabled={!!paging} onClick={newer}>
          {paging === "newer" ? "Loading…" : "Load newer messages"}
        </button>
      )}
    </div>
  );
}
