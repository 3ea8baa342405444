// Keeps a window's daemon cache following the core: events in, and a refresh
// after start-up, reconnection and resync.

import type { ConnStatus } from "../../bindings";
import { events } from "../../bindings";
import { api } from "../../api";
import {
  applyDroppedEvents,
  applyEvents,
  daemonCache,
  resetInboxGenerations,
  resetLaneRevisions,
} from "../shared/stores/daemonCache";
import { hydrateRuntimeGauges, hydrateRuntimePermissions } from "../shared/stores/activityCache";
import { invalidateParticipantSnapshots } from "../shared/stores/participants";
import { permissionEventsLost } from "../shared/stores/permissionReads";
import { migratePersistedCache } from "../shared/stores/persistedCache";
import {
  accountCache,
  hydrateAccounts,
  noteStreamCaughtUp,
  setConn,
  setDaemonHealth,
} from "../shared/stores/accountCache";
import { hydrateContactsOverview } from "../shared/stores/contactsCache";
import { inboxCache } from "../shared/stores/inboxCache";
import { hydrateAgentRoomHistory, hydrateAgentRooms, hydratePeers, peersCache } from "../shared/stores/peersCache";
import {
  deliver,
  isRoomInput,
  readOpenRoomsAgain,
  roomEventsLost,
  routeRoomInputs,
} from "../shared/stores/roomMessages";
import { hydrateRoomOrg, hydrateRooms, roomsCache } from "../shared/stores/roomsCache";
import { usageCache } from "../shared/usage/usageCache";
import { countedAs, offerCensus, reachedAs } from "./census";
import { eventBatcher, nextFrame, roomBacklogCut, type BatcherOptions } from "./eventQueue";

export interface WiringOptions {
  main: boolean;
  profile: () => string;
  contactsEnabled?: () => boolean;
  onOpenChat?: (peer: string, chat: string) => void;
}

export function refresher(opts: WiringOptions) {
  const run = async (reason: string): Promise<void> => {
    const profile = opts.profile();
    const peers = hydratePeers();
    if (opts.main && opts.contactsEnabled?.()) hydrateContactsOverview("default").catch(() => {});
    await Promise.allSettled([
      hydrateRooms(profile, reason),
      hydrateRoomOrg(profile),
      peers,
      ...(opts.main ? [hydrateAccounts()] : []),
    ]);
    await peers
      // No event tells a page that starts of the asks made before it: it reads them, as after a gap.
      .then(() => Promise.allSettled([...readPermissionsOfAgents(), hydrateAgentRooms()]))
      .catch(() => {});
  };
  // Never two at a time: a request during a refresh runs once after it. Each
  // request's promise settles when a refresh begun after it has ended.
  let running: Promise<void> | null = null;
  let queued: { reason: string; go: () => void; done: Promise<void> } | null = null;
  const start = (reason: string): Promise<void> => {
    running = run(reason).finally(() => {
      running = null;
      const next = queued;
      queued = null;
      next?.go();
    });
    return running;
  };
  return (reason: string): Promise<void> => {
    if (!running) return start(reason);
    if (queued) queued.reason = reason;
    else {
      const next = { reason, go: () => {}, done: Promise.resolve() };
      next.done = new Promise<void>((settled) => {
        next.go = () => void start(next.reason).then(settled, settled);
      });
      queued = next;
    }
    return queued.done;
  };
}

// At start and after a gap each agent's permission requests are read: the
// events that asked or settled them came before the page, or were lost.
function readPermissionsOfAgents(): Promise<void>[] {
  return peersCache
    .get()
    .peerOrder.filter((peer) => !peer.startsWith("human/"))
    .map((peer) => hydrateRuntimePermissions(peer).catch(() => {}));
}

// Agents in the peer list get their runtime gauges read once each, when they first appear.
function readGaugesOfNewAgents(): () => void {
  const seen = new Set<string>();
  const read = () => {
    for (const peer of peersCache.get().peerOrder) {
      if (seen.has(peer) || peer.startsWith("human/")) continue;
      seen.add(peer);
      void hydrateRuntimeGauges(peer);
    }
  };
  read();
  return peersCache.subscribe(read);
}

// A window that comes back to the foreground brings its open rooms and agent chats up to date.
function refreshOnForeground(): () => void {
  if (typeof document === "undefined") return () => {};
  // A window started in the background counts as away until it is shown.
  let hidden = document.visibilityState !== "visible";
  const check = () => {
    const away = document.visibilityState !== "visible" || !document.hasFocus();
    if (hidden && !away) {
      readOpenRoomsAgain(undefined, "foreground");
      const { historyByChat, chatsByPeer } = peersCache.get();
      for (const [peer, chats] of Object.entries(chatsByPeer))
        for (const c of chats)
          if (String(c.id) in historyByChat) hydrateAgentRoomHistory(peer, String(c.id)).catch(() => {});
    }
    hidden = away;
  };
  addEventListener("focus", check);
  addEventListener("blur", check);
  document.addEventListener("visibilitychange", check);
  return () => {
    removeEventListener("focus", check);
    removeEventListener("blur", check);
    document.removeEventListener("visibilitychange", check);
  };
}

// Daemon events into the cache, with the answers of room reads in the same
// queue, and what a gap in them makes the window read again: `push` takes
// each event, `gap` a gap in the daemon's stream (`resync-event`), which
// takes its place among the events (those before it are from before the gap,
// as what the core hands a starting page may hold), `resync` follows a gap or
// a backlog dropped whole at once.
export function eventIntake(
  refresh: (reason: string) => Promise<void>,
  clock: Pick<BatcherOptions, "schedule" | "now" | "drawn"> = { schedule: nextFrame },
  main = true,
) {
  // Events may have been lost in the gap: what they would have changed is read
  // again; settles once it has been.
  const resync = () => {
    permissionEventsLost();
    if (main) {
      resetLaneRevisions();
      resetInboxGenerations();
    }
    invalidateParticipantSnapshots();
    const readAgain = refresh("reconnect");
    roomEventsLost(null);
    return readAgain;
  };
  // A cut runs while the queue is being replaced: what it starts waits until the queue holds what stays.
  const later = (run: () => void) => queueMicrotask(run);
  const push = eventBatcher({
    apply: (queued) => {
      let from = 0;
      queued.forEach((item, i) => {
        if (item !== STREAM_GAP) return;
        if (i > from) applyEvents(queued.slice(from, i));
        // The new stream's account state follows the gap; once the window has read again, it has caught up.
        void resync().then(noteStreamCaughtUp);
        from = i + 1;
      });
      if (from < queued.length) applyEvents(from ? queued.slice(from) : queued);
    },
    // A read's answer (and the user's own send) is what the user waits on.
    urgent: isRoomInput,
    ...clock,
    overflow: roomBacklogCut({
      shown: (chat) => chat in daemonCache.get().roomModelByChat,
      gap: (chat) => ({ roomInput: { chat, input: { kind: "gap" } } }),
      readHead: (chat) => later(() => readOpenRoomsAgain(chat)),
      dropped: applyDroppedEvents,
      resync: () => later(resync),
    }),
  });
  const stop = routeRoomInputs(push);
  countedAs("intakeHeld", push.held);
  reachedAs("intakeWaiting", push.waiting);
  return { push, gap: () => push(STREAM_GAP), resync, stop };
}

// A gap in the daemon's stream, queued among its events.
const STREAM_GAP = Object.freeze({ streamGap: true });

export function startLiveWiring(opts: WiringOptions): () => void {
  migratePersistedCache();
  offerCensus();
  const stops: Promise<() => void>[] = [];
  const refresh = refresher(opts);
  const { push, gap, stop: stopIntake } = eventIntake(refresh, undefined, opts.main);

  stops.push(events.daemonEvent.listen((e) => push(e)));
  stops.push(
    events.connEvent.listen((status: ConnStatus) => {
      const wasOnline = accountCache.get().connStatus.state === "Online";
      // Back from offline: the stream was subscribed anew, and what came meanwhile is unknown.
      if (status.state === "Online" && !wasOnline) {
        void deliver(null, { kind: "gap" });
        permissionEventsLost();
      }
      setConn(status);
      if (status.state === "Online" && !wasOnline) {
        void refresh("reconnect");
        // Usage (the room cost chip among it) need not wait for its next minute.
        void usageCache.refreshAll();
      }
    }),
  );
  // A gap: what the lost events would have changed is read again.
  stops.push(events.resyncEvent.listen(() => gap()));
  if (opts.main) {
    if (opts.onOpenChat) {
      const open = opts.onOpenChat;
      stops.push(
        events.openChat.listen((e) => {
          const chat = e as unknown as { peer_id?: string; chat_id?: string };
          if (chat?.peer_id && chat.chat_id) open(chat.peer_id, chat.chat_id);
        }),
      );
    }
    stops.push(events.daemonHealthEvent.listen((h) => setDaemonHealth(h)));
    api.daemonHealth().then(setDaemonHealth, () => {});
  }
  api
    .connectionStatus()
    .then(setConn, () => {})
    // Read what the page shows, after the account state the core hands a page that starts: caught up.
    .finally(() => void refresh("startup").then(noteStreamCaughtUp));

  // The main window re-reads the room directory when inbox attention changes.
  let inboxRevision = inboxCache.get().inboxRevision;
  const unsubscribe = opts.main
    ? inboxCache.subscribe(() => {
        const revision = inboxCache.get().inboxRevision;
        if (revision === inboxRevision) return;
        inboxRevision = revision;
        if (accountCache.get().connStatus.state !== "Online") return;
        api.accountRoomSnapshot(opts.profile()).then(
          (snap) => roomsCache.set({ rooms: snap.rooms }),
          () => {},
        );
      })
    : () => {};

  const stopGauges = opts.main ? readGaugesOfNewAgents() : () => {};
  const stopForeground = refreshOnForeground();

  return () => {
    unsubscribe();
    stopIntake();
    stopGauges();
    stopForeground();
    for (const s of stops) void s.then((stop) => stop());
  };
}
