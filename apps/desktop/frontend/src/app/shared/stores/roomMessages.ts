// Loading a room's messages: each read is announced when it is asked and
// delivered when it answers, in one queue with the daemon's events, so the
// room's model (roomModel.ts) takes everything in the order the page got it.

import type { RoomMessage, RoomMessagePage } from "../../../bindings";
import { api } from "../../../api";
import { loadGeneration, sliceStore, wholeCache } from "./cacheSlices";
import type { CacheState } from "./cacheState";
import { byTime } from "./messageRun";
import {
  CATCH_UP_PAGES,
  emptyRoom,
  nextNewer,
  type NextRead,
  nextOlder,
  overBound,
  PAGE_SIZE,
  paging,
  placeGiven,
  placeOf,
  readAgain,
  seqOf,
  shownRun,
  stepMessages,
  stepRoom,
  wantsHead,
  windowOf,
  WINDOW_LIMIT,
} from "./roomModel";
import type { Link, PageRead, RoomInput, RoomModel } from "./roomRecords";
import { arrived, floodEnds, releaseSoon } from "./roomPack";

// The open rooms' message windows.
export const messagesCache = sliceStore("messages");

// One input for one room (null: every room held), as it waits in the page's queue.
// A loader's input carries the account state it was made in: one that waited
// in the queue across a switch belongs to no model of the new state.
export interface QueuedRoomInput {
  roomInput: { chat: string | null; input: RoomInput };
  state?: number;
  done?: () => void;
}
export const isRoomInput = (item: unknown): item is QueuedRoomInput =>
  !!item && typeof item === "object" && "roomInput" in item;

// Inputs that move the view or ask for a read count as the room being used;
// the least recently used past the bound are dropped.
const uses = (input: RoomInput) => ["open", "ask", "cached", "older", "newer", "send"].includes(input.kind);

function put<K extends keyof CacheState>(
  s: CacheState,
  out: Partial<CacheState>,
  key: K,
  chat: string,
  value: unknown,
) {
  const held = (out[key] ?? s[key]) as Record<string, unknown>;
  if (Object.is(held[chat], value)) return;
  out[key] = { ...held, [chat]: value } as CacheState[K];
}

function drop<K extends keyof CacheState>(s: CacheState, out: Partial<CacheState>, key: K, chat: string) {
  const held = (out[key] ?? s[key]) as Record<string, unknown>;
  if (!(chat in held)) return;
  const next = { ...held };
  delete next[chat];
  out[key] = next as CacheState[K];
}

const sameList = (a: readonly RoomMessage[] | undefined, b: readonly RoomMessage[]) =>
  !!a && a.length === b.length && a.every((m, i) => m === b[i]);

// The store's fields a room's model decides: its window and whether there is more each way.
function shownFields(s: CacheState, out: Partial<CacheState>, chat: string, model: RoomModel): void {
  const window = windowOf(model);
  const held = (out.roomMessagesByChat ?? s.roomMessagesByChat)[chat];
  if (!sameList(held, window)) put(s, out, "roomMessagesByChat", chat, window);
  const p = paging(model);
  put(s, out, "roomMsgHasOlderByChat", chat, p.hasOlder);
  put(s, out, "roomMsgHasNewerByChat", chat, p.hasNewer);
  put(s, out, "roomMsgOlderCursorByChat", chat, p.olderCursor);
}

// Everything of a room's messages goes (a removed room, or one pushed out of the bound).
export function forgetRoomPatch(s: CacheState, chat: string, out: Partial<CacheState> = {}): Partial<CacheState> {
  for (const key of [
    "roomModelByChat",
    "roomMessagesByChat",
    "roomMessageLoadByChat",
    "roomHeadConfirmedByChat",
    "roomMsgHasOlderByChat",
    "roomMsgHasNewerByChat",
    "roomMsgOlderCursorByChat",
    "roomArrivalsByChat",
  ] as const)
    drop(s, out, key, chat);
  const order = out.roomModelUse ?? s.roomModelUse;
  if (order.includes(chat)) out.roomModelUse = order.filter((c) => c !== chat);
  return out;
}

// A room's new model starts from what outlives models: the account instance
// of its changes, the highest sequence taken and its deletes.
function freshModel(s: CacheState, chat: string): RoomModel {
  const taken = s.roomSequenceByChat[chat];
  if (!taken) return emptyRoom();
  return { ...emptyRoom(taken.instance), sequence: taken.sequence, deleted: { ...(taken.deleted ?? {}) } };
}

// Copies held over all rooms' models at most: past it the least recently used
// models go whole (their deletes stay), never the IN_USE most recently used
// (the rooms on screen), which hold at most 4 x 7,400 between them.
export const APP_COPY_LIMIT = 30000;
const IN_USE = 4;
const copiesOf = (m: RoomModel) =>
  m.waiting.length + (m.leftOut?.copies.length ?? 0) + m.runs.reduce((n, r) => n + r.copies.length + r.below.length, 0);

type PageInput = Extract<RoomInput, { kind: "page" }>;
// The account instance a page's changes count for.
const pageInstance = (model: RoomModel, input: PageInput) =>
  String(input.page.account_instance ?? "") || model.instance;
// The highest mutation sequence of an account instance the stream has brought, in any room.
function sequenceHeard(s: CacheState, instance: string): number {
  let out = 0;
  for (const taken of Object.values(s.roomSequenceByChat))
    if (taken.instance === instance) out = Math.max(out, taken.sequence);
  return out;
}

// One input into the store. A room without a model takes only what opens one (a read begun, a send).
// A page goes in with what the stream has brought of the changes it may reflect.
export function roomInputPatch(s: CacheState, chat: string | null, input: RoomInput): Partial<CacheState> {
  return roomInputsPatch(s, chat, [input]);
}

// Inputs in turn, the store's fields of a room and the bounds over all rooms settled once after the last:
// a flood's messages copy a window once per batch, not once per message.
export function roomInputsPatch(s: CacheState, chat: string | null, inputs: readonly RoomInput[]): Partial<CacheState> {
  const out: Partial<CacheState> = {};
  const models = () => out.roomModelByChat ?? s.roomModelByChat;
  const chats = chat === null ? Object.keys(s.roomModelByChat) : [chat];
  const heardOf: Record<string, number> = {};
  for (const c of chats) {
    let next = models()[c];
    let used = false;
    for (let i = 0; i < inputs.length; i++) {
      const input = inputs[i];
      if (!next && !uses(input)) continue;
      if (next && input.kind === "message") {
        // A stretch of live messages is one step: the run at the head takes them in one copy.
        let end = i + 1;
        while (end < inputs.length && inputs[end].kind === "message") end++;
        const messages = inputs.slice(i, end).map((x) => (x as Extract<RoomInput, { kind: "message" }>).message);
        next = stepMessages(next, messages);
        i = end - 1;
        continue;
      }
      const model = next ?? freshModel(s, c);
      // What the stream has brought of the account's changes: the inputs of one batch bring none.
      const heard = (instance: string) => (heardOf[instance] ??= sequenceHeard(s, instance));
      const given = input.kind === "page" ? { ...input, heard: heard(pageInstance(model, input)) } : input;
      next = stepRoom(model, given);
      used ||= uses(input);
    }
    if (!next) continue;
    out.roomModelByChat = { ...models(), [c]: next };
    shownFields(s, out, c, next);
    const order = (out.roomModelUse ?? s.roomModelUse).filter((x) => !used || x !== c);
    if (used) order.push(c);
    out.roomModelUse = order;
    for (const gone of [...overBound(order), ...overCopies(models(), order)]) {
      const reading = !!models()[gone] && paging(models()[gone]).hasNewer;
      forgetRoomPatch({ ...s, ...out }, gone, out);
      // The reader was paging through what had to go: say so.
      if (reading)
        put(s, out, "roomMessageLoadByChat", gone, {
          state: "error",
          error: "Conversation window changed; retry to reload.",
        });
    }
  }
  return out;
}

// A queued input into the store: nothing, when made before an account switch.
export function queuedInputPatch(s: CacheState, item: QueuedRoomInput): Partial<CacheState> {
  if (item.state !== undefined && item.state !== loadGeneration()) return {};
  return roomInputPatch(s, item.roomInput.chat, item.roomInput.input);
}

// The least recently used models to drop so that all hold at most APP_COPY_LIMIT copies.
function overCopies(models: Record<string, RoomModel>, order: readonly string[]): string[] {
  let total = 0;
  for (const c of order) if (models[c]) total += copiesOf(models[c]);
  const out: string[] = [];
  for (let i = 0; i < order.length - IN_USE && total > APP_COPY_LIMIT; i++) {
    if (!models[order[i]]) continue;
    total -= copiesOf(models[order[i]]);
    out.push(order[i]);
  }
  return out;
}

export const roomModelOf = (chat: string): RoomModel | undefined => wholeCache.get().roomModelByChat[chat];
// The next reads are chosen by what the stream has brought, as their pages will be judged.
const heardBy = (model: RoomModel | undefined) => model && sequenceHeard(wholeCache.get(), model.instance);
const olderOf = (chat: string, below = false) => nextOlder(roomModelOf(chat), heardBy(roomModelOf(chat)), below);
// The account instance a room's messages belong to, and the highest mutation sequence taken for it.
export const roomInstance = (chat: string) =>
  roomModelOf(chat)?.instance || wholeCache.get().roomSequenceByChat[chat]?.instance || "";
export const roomSequence = (instance: string, chat: string) => {
  const model = roomModelOf(chat);
  const taken = wholeCache.get().roomSequenceByChat[chat];
  return Math.max(
    model && model.instance === instance ? model.sequence : 0,
    taken && taken.instance === instance ? taken.sequence : 0,
  );
};

// Where inputs go: the page's event queue once the live wiring routes them
// there (so a reply waits behind the events that came before it), else
// straight into the store.
let queue: ((item: QueuedRoomInput) => void) | null = null;
export function routeRoomInputs(push: (item: QueuedRoomInput) => void): () => void {
  queue = push;
  return () => {
    if (queue === push) queue = null;
  };
}

export function applyRoomInputs(items: readonly QueuedRoomInput[]): void {
  wholeCache.set((s) => {
    let state = s;
    const out: Partial<CacheState> = {};
    for (const item of items) {
      const patch = queuedInputPatch(state, item);
      Object.assign(out, patch);
      state = { ...state, ...patch };
    }
    return out;
  });
  for (const item of items) item.done?.();
  keepHeadReadsGoing();
}

// New messages into rooms (a count by room), those on screen counted toward
// making them again once they settle.
export function newMessagesInto(counts: ReadonlyMap<string, number>): void {
  for (const [chat, count] of counts)
    if ([...openRooms.values()].some((open) => open.chat === chat)) arrived(chat, count, settled);
}

function settled(chat: string): void {
  if (roomModelOf(chat) && [...openRooms.values()].some((open) => open.chat === chat))
    void deliver(chat, { kind: "pack" }).then(releaseSoon);
}

// A move of the view is the user's, made on the window as drawn: it goes ahead
// of the events not applied yet, which would move that window on (or let go of
// where it began) before the move.
const movesView = (input: RoomInput) => input.kind === "older" || input.kind === "newer";

// Resolves once the input is in the store.
export function deliver(chat: string | null, input: RoomInput): Promise<void> {
  return new Promise((resolve) => {
    const item: QueuedRoomInput = { roomInput: { chat, input }, state: loadGeneration(), done: resolve };
    if (queue && !movesView(input)) queue(item);
    else applyRoomInputs([item]);
  });
}

let asks = 0;
// A read: announced before it is sent, its answer (or failure) delivered in
// turn. One the account switch made moot leaves the model too.
async function read<T>(chat: string, call: () => Promise<T>): Promise<{ id: string; answer: T } | null> {
  const id = `read-${++asks}`;
  const start = loadGeneration();
  void deliver(chat, { kind: "ask", id });
  let answer: T;
  try {
    answer = await call();
  } catch (e) {
    void deliver(chat, { kind: "failed", id });
    throw e;
  }
  if (start !== loadGeneration()) {
    void deliver(chat, { kind: "failed", id });
    return null;
  }
  return { id, answer };
}

const setLoad = (chat: string, load: CacheState["roomMessageLoadByChat"][string]) =>
  wholeCache.set((s) => ({ roomMessageLoadByChat: { ...s.roomMessageLoadByChat, [chat]: load } }));

// Head reads in a row for one gap before the next waits: each answer asked
// before a newer gap (or behind a change taken since) cannot close it. Then
// the room goes on waiting with a read scheduled, each a while after the one
// before (backing off), until one closes it.
const HEAD_TRIES = 3;
const BACKOFF_MS = [500, 1000, 2000, 5000, 10000, 30000];
// Loads on their way per room, of the account state they began in (one from before a switch holds up nothing).
const inFlight = new Map<string, Promise<void>>();
const ofNow = (key: string) => `${loadGeneration()}|${key}`;
// Per room (profile:chat): the reads in a row that left it waiting, and when the next may go.
const waits = new Map<string, { generation: number; tries: number; notBefore: number }>();

// After a failed read: tried again a while later, or (the first HEAD_TRIES in
// a row) at the next batch of daemon events, whichever comes first.
function backOff(key: string): void {
  const held = waits.get(key);
  const tries = (held?.generation === loadGeneration() ? held.tries : 0) + 1;
  const wait = BACKOFF_MS[Math.min(tries - 1, BACKOFF_MS.length - 1)];
  waits.set(key, { generation: loadGeneration(), tries, notBefore: Date.now() + wait });
  setTimeout(() => keepHeadReadsGoing(), wait);
}

export function hydrateRoomMessages(
  chat: string,
  profile: string,
  reason = "direct_open",
  refresh = true,
): Promise<void> {
  const key = `${profile}:${chat}`;
  const running = inFlight.get(ofNow(key));
  if (running) return refresh ? running.then(() => hydrateRoomMessages(chat, profile, reason, refresh)) : running;
  const run = (async () => {
    const generation = loadGeneration();
    const shown = (wholeCache.get().roomMessagesByChat[chat] ?? []).length > 0;
    setLoad(chat, { state: shown ? "refreshing" : "loading" });
    // The room's model starts now, not when the cached head has answered:
    // a message and its delete arriving meanwhile must both be kept.
    void deliver(chat, { kind: "open" });
    try {
      const cached = await read(chat, () => api.roomMessageSnapshot(profile, chat));
      // Queued before the fresh read is asked, so it goes in first.
      if (cached) void deliver(chat, { kind: "cached", snapshot: cached.answer, ask: cached.id });
    } catch {
      // The cached head is only a head start.
    }
    if (!refresh) return;
    try {
      // Reads in a row that came behind a change taken meanwhile (the gap
      // they were asked in still open); one overtaken by a newer gap is asked
      // again at once, as inputs keep coming.
      let behind = 0;
      for (;;) {
        const epoch = roomModelOf(chat)?.epoch;
        const fresh = await read(chat, () => api.refreshRoomMessages(profile, chat, reason as never));
        if (!fresh) return;
        // An answer that names another room is not this room's head: a failed
        // read (below), never the room confirmed, and read again a while later.
        if (String(fresh.answer.chat_id ?? chat) !== chat) {
          await deliver(chat, { kind: "failed", id: fresh.id });
          throw new Error();
        }
        await deliver(chat, { kind: "head", snapshot: fresh.answer, ask: fresh.id });
        const model = roomModelOf(chat);
        if (!model || !wantsHead(model)) break;
        if (model.epoch === epoch && ++behind >= HEAD_TRIES) {
          // Past HEAD_TRIES, tried again a while later (or at the next daemon events).
          backOff(key);
          return;
        }
        reason = "direct_open";
      }
      waits.delete(key);
      wholeCache.set((s) => ({
        roomMessageLoadByChat: { ...s.roomMessageLoadByChat, [chat]: { state: "idle" } },
        roomHeadConfirmedByChat: { ...s.roomHeadConfirmedByChat, [chat]: true },
      }));
    } catch (e) {
      // A read of an account state left since says nothing of the room as it is now.
      if (generation !== loadGeneration()) return;
      // Tried again at the next input into the room, or a reconnect, a while after this one.
      backOff(key);
      setLoad(chat, { state: "error", error: (e as Error)?.message || "Unable to load conversation" });
    }
  })().finally(() => inFlight.delete(flight));
  const flight = ofNow(key);
  inFlight.set(flight, run);
  return run;
}

// The rooms on screen in this window; a room view follows its room while shown.
const openRooms = new Map<string, { chat: string; profile: string; views: number }>();

// A room on screen that waits for a head (after a gap, a cut, a failed read)
// always has a head read on its way: one starts when none is.
export function keepHeadReadsGoing(daemonEvents = false): void {
  pruneLoaders();
  for (const [key, open] of openRooms) {
    const model = roomModelOf(open.chat);
    const plan = readAgain(model);
    const again = readingAgain.get(ofNow(key));
    // A page by number the model now guesses elsewhere is a new place.
    // So is one after a change heard: a read made before it is not taken, and is asked again at once.
    const place =
      plan && `${model!.epoch}|${model!.sequence}|${plan.kind === "page" ? `${plan.from}|${plan.page ?? ""}` : "head"}`;
    if (plan && (!again || (!again.busy && (again.place !== place || again.notBefore <= Date.now()))))
      void readShownAgain(open.chat, open.profile, key, plan, place!);
    if (!wantsHead(roomModelOf(open.chat)) || inFlight.has(ofNow(key)) || rereadsQueued.has(ofNow(key))) continue;
    const wait = waits.get(key);
    const early = daemonEvents && !!wait && wait.tries <= HEAD_TRIES;
    if (wait && wait.generation === loadGeneration() && wait.notBefore > Date.now() && !early) continue;
    readOpenRoomsAgain(open.chat);
  }
}

// The cursor a read gave below its oldest message (none from another account
// instance than the room's: it names no place of it).
function linkGiven(chat: string, read: PageRead): Link | null {
  const oldest = [...(read.page.messages ?? [])].sort(byTime)[0];
  const instance = roomInstance(chat);
  const other = read.page.account_instance && instance && read.page.account_instance !== instance;
  const before = placeGiven(read);
  return oldest && !other && before ? { id: oldest.id, at: oldest.inserted_at, before } : null;
}

// What the reader had on screen across a gap, read again from the place
// above it down past its oldest (by cursor; by number, from around its
// newest), and taken as one read: what it lacks there was deleted in the gap. At most REREAD_PAGES
// pages (the messages that came in the gap lie between); past them it stays
// as it was. With no place known above it, the head is read first: it gives one.
const REREAD_PAGES = 5 * (CATCH_UP_PAGES + 1);
// Per room: the place (gap count, changes heard and message) read again last,
// whether that read is on its way, and when the same place may be read again. A
// new place (a gap, a change or a read answered meanwhile, or more to read
// below) goes at once.
const readingAgain = new Map<string, { place: string; busy: boolean; tries: number; notBefore: number }>();
async function readShownAgain(
  chat: string,
  profile: string,
  key: string,
  plan: Extract<NextRead, { kind: "page" | "head" }>,
  place: string,
): Promise<void> {
  const flight = ofNow(key);
  const last = readingAgain.get(flight);
  const tries = last?.place === place ? last.tries + 1 : 0;
  readingAgain.set(flight, { place, busy: true, tries, notBefore: 0 });
  const asked: string[] = [];
  try {
    if (plan.kind === "head") {
      const head = await read(chat, () => api.refreshRoomMessages(profile, chat, "direct_open" as never));
      if (head) await deliver(chat, { kind: "head", snapshot: head.answer, ask: head.id });
      return;
    }
    const target = shownRun(roomModelOf(chat)!)!.copies[0].m;
    const id = `read-${++asks}`;
    await deliver(chat, { kind: "ask", id });
    asked.push(id);
    const pages: PageRead[] = [];
    // The place each page gave stays, for reading forward later through what came in the gap.
    const links: Link[] = [];
    let cursor = plan.cursor;
    // A daemon that gives no cursor is read by number (the model joins the
    // pages that go on from each other: a change meanwhile may have moved them).
    let number = plan.page ?? 0;
    for (let i = 0; i < REREAD_PAGES && (cursor || number); i++) {
      const start = loadGeneration();
      const page = await api.roomMessages(profile, chat, query(cursor, number || 1));
      if (start !== loadGeneration()) return;
      pages.push({ page, number: cursor ? undefined : number });
      const given = linkGiven(chat, pages[pages.length - 1]);
      if (given) links.push(given);
      const more = page.has_more && !page.messages.some((m) => byTime(m, target) < 0);
      cursor = more && !number ? (page.next_cursor ?? "") : "";
      number = more && number ? number + 1 : 0;
    }
    if (!pages.length) return;
    if (links.length) await deliver(chat, { kind: "links", links });
    await deliver(chat, {
      kind: "page",
      ...pages[0],
      more: pages.slice(1),
      ask: id,
      from: plan.from,
      above: plan.above ?? null,
      around: plan.around,
      catchUp: true,
    });
    asked.pop();
  } catch {
    // Read again at the next input into the room.
  } finally {
    for (const id of asked) void deliver(chat, { kind: "failed", id });
    const wait = BACKOFF_MS[Math.min(tries, BACKOFF_MS.length - 1)];
    readingAgain.set(flight, { place, busy: false, tries, notBefore: Date.now() + wait });
    setTimeout(() => keepHeadReadsGoing(), wait);
    keepHeadReadsGoing();
  }
}

// A room on screen in some view (its load, which each view starts, opens its
// model; a model kept while it was on none is open again at once, since a load
// still on its way holds back the new one's); once it is on none, its model
// keeps only what its window needs.
export function followOpenRoom(chat: string, profile: string): () => void {
  const key = `${profile}:${chat}`;
  const open = openRooms.get(key) ?? { chat, profile, views: 0 };
  open.views++;
  openRooms.set(key, open);
  if (open.views === 1) floodEnds(chat);
  if (open.views === 1 && roomModelOf(chat)?.away) void deliver(chat, { kind: "open" });
  return () => {
    if (--open.views > 0) return;
    openRooms.delete(key);
    floodEnds(chat);
    void deliver(chat, { kind: "leave" }).then(releaseSoon);
  };
}

// What the loaders keep of a room holds for the account state it began in, and
// for a room still held (its model kept, or on screen), as the models do: the
// rest goes, whatever read of it never ended.
function pruneLoaders(): void {
  const now = `${loadGeneration()}|`;
  const models = wholeCache.get().roomModelByChat;
  const held = (key: string) => openRooms.has(key) || key.slice(key.indexOf(":") + 1) in models;
  for (const key of readingAgain.keys())
    if (!key.startsWith(now) || !openRooms.has(key.slice(now.length))) readingAgain.delete(key);
  for (const [key, wait] of waits) if (wait.generation !== loadGeneration() || !held(key)) waits.delete(key);
  for (const keys of [rereadsQueued, inFlight, pagingByChat])
    for (const key of keys.keys()) if (!key.startsWith(now)) keys.delete(key);
}

// How many entries the loaders keep, over all rooms (for the tests of their bounds).
export const loaderEntries = () =>
  readingAgain.size + waits.size + rereadsQueued.size + inFlight.size + pagingByChat.size + openRooms.size;

// Reads the head of the open rooms again (of the one room `chat` when given
// and open). Asked again while a load of that room runs, it reads once after it.
// Per account state: one queued before a switch, behind a read that may never
// end, holds up none after it.
const rereadsQueued = new Set<string>();
export function readOpenRoomsAgain(chat?: string, reason = "direct_open"): void {
  for (const [key, open] of openRooms) {
    const queued = ofNow(key);
    if ((chat !== undefined && open.chat !== chat) || rereadsQueued.has(queued)) continue;
    rereadsQueued.add(queued);
    void (inFlight.get(queued) ?? Promise.resolve())
      .catch(() => {})
      .then(() => {
        rereadsQueued.delete(queued);
        return hydrateRoomMessages(open.chat, open.profile, reason);
      });
  }
}

// Events of a room were lost (of every room held when `chat` is null): a gap
// in its model, and the open ones read their head again.
export function roomEventsLost(chat: string | null, reason = "direct_open"): void {
  void deliver(chat, { kind: "gap" });
  readOpenRoomsAgain(chat ?? undefined, reason);
}

// How many messages the window shows beyond `was` (older: -1, newer: 1); all of them where there was none.
const shownBeyond = (chat: string, was: RoomMessage | undefined, way: -1 | 1) =>
  windowOf(roomModelOf(chat)).filter((m) => !was || Math.sign(byTime(m, was)) === way).length;

// A room's page loads run one after another: each goes on from where the one before left the model. One whose
// turn comes after the account was switched was made on the old account's window: it does nothing.
const pagingByChat = new Map<string, Promise<void>>();
function inTurn(chat: string, load: () => Promise<void>): Promise<void> {
  const key = ofNow(chat);
  const turn = (pagingByChat.get(key) ?? Promise.resolve())
    .catch(() => {})
    .then(() => (ofNow(chat) === key ? load() : undefined));
  const done = turn.catch(() => {});
  pagingByChat.set(key, done);
  void done.then(() => pagingByChat.get(key) === done && pagingByChat.delete(key));
  return turn;
}

// Page 1 below a cursor, else (a daemon that gives none) the page of that number.
const query = (cursor: string, page = 1) =>
  ({ page: cursor ? 1 : page, page_size: PAGE_SIZE, message_type: "", since: "", cursor, cache_only: false }) as never;

async function readPage(
  chat: string,
  profile: string,
  next: Extract<NextRead, { kind: "page" }>,
  catchUp: boolean,
  keep?: string | null,
) {
  const page = await read(chat, () => api.roomMessages(profile, chat, query(next.cursor, next.page)));
  if (!page) return;
  await deliver(chat, {
    kind: "page",
    page: page.answer,
    number: next.cursor ? undefined : next.page,
    ask: page.id,
    from: next.from,
    edge: next.edge,
    above: next.above ?? null,
    around: next.around,
    catchUp,
    keep,
  });
}

// Older messages, a page at a time: from what is held first, else from the
// daemon by the cursor below the oldest held, else (that cursor went with
// messages the bound dropped) by walking back from the head to it. `keep`,
// a message on screen, stays in the window. A reader at the newest goes on
// from the window as it is when they press, not as the turn finds it.
export function loadMoreRoomMessages(chat: string, profile: string, keep?: string | null): Promise<void> {
  const model = roomModelOf(chat);
  const shown = model?.view.top === null ? windowOf(model)[0] : undefined;
  return inTurn(chat, () => readOlder(chat, profile, olderOf(chat), keep, shown));
}

// A press of older shows older messages than `shown` (the window's first when
// a reader at the newest made it; else as the turn finds it) or reaches the
// room's first: read on as the model says next until the window shows a page
// older than that, or the first, at most PRESS_READS reads (a walk down from
// the head reads as far as it goes).
export const PRESS_READS = 12;
async function readOlder(
  chat: string,
  profile: string,
  next: NextRead,
  keep?: string | null,
  shown?: RoomMessage,
): Promise<void> {
  const was = shown ?? windowOf(roomModelOf(chat))[0];
  const moved = () => !paging(roomModelOf(chat)).hasOlder || shownBeyond(chat, was, -1) >= (was ? PAGE_SIZE : 1);
  const from = shown ?? null;
  // A reader who was at the newest stays where their window began: a head or new messages the page took since
  // (a read ahead of this one, a batch not drawn yet) do not take them up first. The next read is chosen from there.
  if (from && (next.kind === "page" || next.kind === "walk")) {
    await deliver(chat, { kind: "older", keep, from });
    if (moved()) return;
    next = olderOf(chat);
  }
  for (let reads = 0; reads < PRESS_READS; reads++) {
    // The window went: all the run shown holds lies above where it began, and the read is below the run.
    if (next.kind === "held" && was && wentFrom(chat, was)) next = olderOf(chat, true);
    // A move within what is held may only bring back what new messages slid the window past: read on then.
    if (next.kind === "held") await deliver(chat, { kind: "older", keep, from });
    else if (next.kind === "walk") await walkBack(chat, profile, next);
    else if (next.kind === "page" && next.page && was && wentFrom(chat, was))
      reads += (await seekOlder(chat, profile, next, was, PRESS_READS - reads, keep)) - 1;
    else if (next.kind === "page") await readPage(chat, profile, next, false, keep);
    else return;
    if (moved()) return;
    next = olderOf(chat);
  }
}

// Whether the window a press began with went (deleted while its read was on its way): the run shown
// begins above where it began.
function wentFrom(chat: string, was: RoomMessage): boolean {
  const run = shownRun(roomModelOf(chat) ?? emptyRoom());
  return !!run && byTime(run.copies[0].m, was) > 0;
}

// A press whose window went finds where it was, by number: the first page down that holds a message
// older than the window's first (or the room's first), by halves between the page below the run shown
// and the room's last page, as one read of `most` pages at most, with the page above it where that holds
// the window's side (none where the reads run out first). The reads it took.
async function seekOlder(
  chat: string,
  profile: string,
  next: Extract<NextRead, { kind: "page" }>,
  was: RoomMessage,
  most: number,
  keep?: string | null,
): Promise<number> {
  let reads = 0;
  const probed = new Map<number, PageRead>();
  const probe = async (number: number): Promise<PageRead> => {
    reads++;
    const at = { page: await api.roomMessages(profile, chat, query("", number)), number };
    probed.set(number, at);
    return at;
  };
  const reaches = ({ page }: PageRead) =>
    !page.has_more || !page.messages?.length || page.messages.some((m) => byTime(m, was) < 0);
  const got = await read(chat, async () => {
    let lo = next.page!;
    let at = await probe(lo);
    if (reaches(at)) return at;
    let hi = Number(at.page.total_pages) > lo ? Number(at.page.total_pages) : 0;
    for (let step = 1; !hi && reads < most; step *= 2) {
      const far = await probe(lo + step);
      if (reaches(far)) [hi, at] = [lo + step, far];
      else lo += step;
    }
    while (hi - lo > 1 && reads < most) {
      const mid = await probe((lo + hi) >> 1);
      if (reaches(mid)) [hi, at] = [mid.number!, mid];
      else lo = mid.number!;
    }
    // Its reads spent before the halves met, the press shows nothing found.
    let found = at.number === hi ? at : hi && reads < most ? await probe(hi) : null;
    if (!found) return null;
    // Read before a change the page took since (a head read meanwhile), it would be refused: it is read again.
    if (seqOf(found.page) < (roomModelOf(chat)?.sequence ?? 0) && reads < most) {
      found = await probe(found.number!);
      if (!reaches(found)) return null;
    }
    // Where the window began at a page's edge, the page above goes with it: it holds the other side. Read at
    // another sequence, a change between may have moved a message past both: it is read again. A page found
    // empty lies past the room's end, which deletes meanwhile moved up: the page above is its last.
    let above = probed.get(found.number! - 1);
    const across = found.page.messages?.some((m) => byTime(m, was) >= 0);
    if (!above || across) return found;
    if (seqOf(above.page) !== seqOf(found.page) && reads < most) above = await probe(above.number!);
    return found.page.messages?.length ? { ...above, more: [found] } : above;
  });
  if (got && !got.answer) await deliver(chat, { kind: "failed", id: got.id });
  else if (got?.answer)
    await deliver(chat, {
      kind: "page",
      ...got.answer,
      ask: got.id,
      from: next.from,
      edge: next.edge,
      catchUp: false,
      keep,
      seek: was,
    });
  return reads;
}

// Older messages toward a place below the window (a message the user
// follows): the pages below it by cursor down to the page that reaches the
// place, at most a window's worth, asked and taken as one read, so that the
// window moves the whole way at once. Otherwise (held, numbered pages, a walk
// from the head) as loadMoreRoomMessages.
export function loadOlderRoomMessagesToward(chat: string, profile: string, place: RoomMessage): Promise<void> {
  return inTurn(chat, async () => {
    const next = olderOf(chat);
    if (next.kind !== "page" || !next.cursor) return readOlder(chat, profile, next);
    const pages = await read(chat, async () => {
      const out: PageRead[] = [];
      let cursor = next.cursor;
      for (let i = 0; i < WINDOW_LIMIT / PAGE_SIZE && cursor; i++) {
        const page = await api.roomMessages(profile, chat, query(cursor));
        out.push({ page });
        const reached = (page.messages ?? []).some((m) => byTime(m, place) <= 0);
        cursor = !reached && page.has_more ? (page.next_cursor ?? "") : "";
      }
      return out;
    });
    if (pages?.answer.length) {
      const [first, ...more] = pages.answer;
      await deliver(chat, { kind: "page", ...first, more, ask: pages.id, from: next.from, catchUp: false });
    } else if (pages) await deliver(chat, { kind: "failed", id: pages.id });
  });
}

// Down by cursor to the shown run, whose boundary below went (with copies
// the bounds let go), from the head however far it has moved on, since a
// walk cut short would start over from the head at the next press and never
// get further. The places it passes stay, for reading forward later without
// walking again, and a walk begun again (its last page came older than a
// change heard since) goes down from the nearest of them above the run. A
// page that reaches no further back ends it; a head that gives no cursor (a
// daemon that numbers its pages) leaves the rest to a read by number.
async function walkBack(chat: string, profile: string, { from, place }: Extract<NextRead, { kind: "walk" }>) {
  const target = shownRun(roomModelOf(chat) ?? emptyRoom())?.copies[0]?.m;
  if (!target || target.id !== from) return;
  const start = place
    ? { cursor: place.before.cursor, reached: placeOf(place) }
    : await walkHead(chat, profile, target);
  if (!start) return;
  const links: Link[] = [];
  let { cursor, reached } = start;
  while (cursor && reached) {
    const pageRead = await read(chat, () => api.roomMessages(profile, chat, query(cursor!)));
    if (!pageRead) return;
    const { id, answer: page } = pageRead;
    // It must hold something below the run: a page that only ends at its oldest message joins nothing.
    if (page.messages.some((m) => byTime(m, target) < 0) || !page.has_more) {
      if (links.length) await deliver(chat, { kind: "links", links });
      await deliver(chat, { kind: "page", page, ask: id, from, edge: target, catchUp: false });
      return;
    }
    const given = linkGiven(chat, { page });
    if (given) links.push(given);
    void deliver(chat, { kind: "failed", id });
    const lowest = [...page.messages].sort(byTime)[0];
    reached = lowest && byTime(lowest, reached) < 0 ? lowest : undefined;
    cursor = page.next_cursor;
  }
}

// The head a walk goes down from, taken: where its cursor leads, or nothing where it is the whole room
// (it reaches the first message itself, and is the walk's page) or its read failed.
async function walkHead(chat: string, profile: string, target: RoomMessage) {
  const headRead = await read(chat, () => api.refreshRoomMessages(profile, chat, "direct_open" as never));
  if (!headRead) return null;
  const { id: ask, answer: head } = headRead;
  if (!head.has_more) {
    const page = head as unknown as RoomMessagePage;
    await deliver(chat, { kind: "page", page, ask, from: target.id, edge: target, catchUp: false });
    return null;
  }
  await deliver(chat, { kind: "head", snapshot: head, ask });
  return { cursor: head.next_cursor, reached: [...(head.messages ?? [])].sort(byTime)[0] as RoomMessage | undefined };
}

// Newer messages after reading older pages, a page at a time: from what is
// held, else read down from the nearest place above what is held (the ladder
// of cursors earlier reads gave), else from the head, which gives the first
// place. At most CATCH_UP_PAGES reads a call, however far the head is; the
// view moves on from the reader's place once the reads meet it, so nothing
// between is skipped, and a walk that has not met it goes on at the next call.
export function loadNewerRoomMessages(chat: string, profile: string): Promise<void> {
  return inTurn(chat, () => readNewer(chat, profile));
}

async function readNewer(chat: string, profile: string): Promise<void> {
  // The window's newest as the press begins: the move shows what follows it, whatever joined meanwhile.
  const was = windowOf(roomModelOf(chat)).at(-1);
  const shown = was?.id ?? null;
  const moved = () => !was || shownBeyond(chat, was, 1) > 0;
  // A press that has not moved yet may take the reads any press may; once moved, a catch-up's share.
  const most = () => (moved() ? CATCH_UP_PAGES : PRESS_READS);
  // A gap meanwhile (the stream dropped, or more came than the page keeps awaiting a head) moves what the reads
  // so far learnt: the press reads on with its reads anew.
  let epoch = roomModelOf(chat)?.epoch;
  for (let reads = 0; reads <= most(); reads++) {
    if (roomModelOf(chat)?.epoch !== epoch) [epoch, reads] = [roomModelOf(chat)?.epoch, 0];
    const next = nextNewer(roomModelOf(chat), reads < most(), heardBy(roomModelOf(chat)));
    if (next.kind === "held") {
      await deliver(chat, { kind: "newer", shown });
      break;
    }
    if (next.kind !== "head" && next.kind !== "page") break;
    if (reads === most()) return;
    if (next.kind === "page") await readPage(chat, profile, next, true);
    else {
      const head = await read(chat, () => api.refreshRoomMessages(profile, chat, "direct_open" as never));
      if (!head) return;
      await deliver(chat, { kind: "head", snapshot: head.answer, ask: head.id });
    }
  }
  // Caught up: the newest show and nothing is on its way.
  if (!paging(roomModelOf(chat)).hasNewer) setLoad(chat, { state: "idle" });
}

// A message the user just sent: shown at the newest until the daemon's copy
// of it or its delete comes. Its event lost (an outage) or come and let go,
// a head read asked since settles it: one is read when neither has come
// SENT_GRACE_MS after the copy is in the model (the inputs ahead of it may
// take longer than that to apply).
const SENT_GRACE_MS = 1000;
export function appendRoomMessage(chat: string, message: RoomMessage): void {
  void deliver(chat, { kind: "send", message }).then(() =>
    setTimeout(() => {
      if (roomModelOf(chat)?.sent.some((s) => s.m === message)) readOpenRoomsAgain(chat);
    }, SENT_GRACE_MS),
  );
}
