// Keeps a window's daemon cache following the core: events in, and a refresh
// after start-up, reconnection and resync.

import type { ConnStatus } from "../../bindings";
import { events } from "../../bindings";
import { api } from "../../api";
import { applyEvents, daemonCache } from "../shared/stores/daemonCache";
import { accountCache, hydrateAccounts, setConn, setDaemonHealth } from "../shared/stores/accountCache";
import { hydrateContactsOverview } from "../shared/stores/contactsCache";
import { inboxCache } from "../shared/stores/inboxCache";
import { hydrateAgentRooms, hydratePeers } from "../shared/stores/peersCache";
import { roomEventsLost } from "../shared/stores/roomMessages";
import { amongHeld } from "../shared/stores/roomWindow";
import { hydrateRoomOrg, hydrateRooms, roomsCache } from "../shared/stores/roomsCache";
import { usageCache } from "../shared/usage/usageCache";
import { eventBatcher, nextFrame, roomBacklogCut, type BatcherOptions } from "./eventQueue";

export interface WiringOptions {
  main: boolean;
  profile: () => string;
  contactsEnabled?: () => boolean;
  onOpenChat?: (peer: string, chat: string) => void;
}

export function refresher(opts: WiringOptions) {
  let running: Promise<void> | null = null;
  let again: string | null = null;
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
    await peers.then(() => hydrateAgentRooms()).catch(() => {});
  };
  // Never two at a time: a request during a refresh runs once after it.
  const refresh = (reason: string): Promise<void> => {
    if (running) {
      again = reason;
      return running;
    }
    running = run(reason).finally(() => {
      running = null;
      if (again) {
        const r = again;
        again = null;
        void refresh(r);
      }
    });
    return running;
  };
  return refresh;
}

// Daemon events into the cache, and what a gap in them makes the window read
// again: `push` takes each event, `resync` follows a gap in the daemon's stream.
export function eventIntake(
  refresh: (reason: string) => Promise<void>,
  clock: Pick<BatcherOptions, "schedule" | "now"> = { schedule: nextFrame },
) {
  // Events may have been lost in the gap: what they would have changed is read again.
  const resync = () => {
    void refresh("reconnect");
    roomEventsLost();
  };
  const push = eventBatcher({
    apply: applyEvents,
    ...clock,
    overflow: roomBacklogCut({
      shown: (chat) => chat in daemonCache.get().roomMessagesByChat,
      among: (chat, message) => amongHeld(daemonCache.get(), chat, message as never),
      readHead: (chat) => roomEventsLost(chat),
      resync,
    }),
  });
  return { push, resync };
}

export function startLiveWiring(opts: WiringOptions): () => void {
  const stops: Promise<() => void>[] = [];
  const refresh = refresher(opts);
  const { push, resync } = eventIntake(refresh);

  stops.push(events.daemonEvent.listen((e) => push(e)));
  stops.push(
    events.connEvent.listen((status: ConnStatus) => {
      const wasOnline = accountCache.get().connStatus.state === "Online";
      setConn(status);
      if (status.state === "Online" && !wasOnline) {
        void refresh("reconnect");
        // Usage (the room cost chip among it) need not wait for its next minute.
        void usageCache.refreshAll();
      }
    }),
  );
  stops.push(events.resyncEvent.listen(resync));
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
    .finally(() => void refresh("startup"));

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

  return () => {
    unsubscribe();
    for (const s of stops) void s.then((stop) => stop());
  };
}
