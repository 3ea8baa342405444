// The Rooms section: the room list beside the open room (and one beside it),
// laid out by the page width: the list becomes a drawer when the room needs
// the space, and side panels give way newest-opened last.

import { useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { peersCache } from "../shared/stores/peersCache";
import { roomDirectory } from "../shared/stores/roomsCache";
import { navigation } from "../shared/stores/navigation";
import { planRail } from "./plans/planState";
import { roomPanels, roomsLayout, setDrawerOpen, usePageWidth } from "../shared/window/roomsLayout";
import { currentProfile } from "../shared/session/signIn";
import { RoomList } from "./RoomList";
import { mergeAgentRooms, readArchived, roomToEnter } from "../shared/rooms/roomList";
import { roomsView, selectRoom, setListOpen } from "../shared/stores/roomsState";
import { RoomView } from "./RoomView";
import { useLayer } from "../shared/ui/Dialog";
import { keepFocusIn } from "../shared/ui/focus";
import { setOverlay } from "../shared/window/windowAttention";

const ROOM_DRAG = "application/x-zel-room";
const isRoomDrag = (e: DragEvent) => e.dataTransfer.types.includes(ROOM_DRAG);

function useEnterLatest(profile: string) {
  const selected = useStore(roomsView, (s) => s.selected);
  const rooms = useStore(roomDirectory, (s) => s.rooms);
  const chatsByPeer = useStore(peersCache, (s) => s.chatsByPeer);
  const peers = useStore(peersCache, (s) => s.peers);
  const inventory = useStore(peersCache, (s) => s.peerInventory);
  const chatsFailed = useStore(peersCache, (s) => s.agentChatsFailedByPeer);
  useEffect(() => {
    if (roomsView.get().entered) return;
    // The store, not this render's `selected`: on a busy page a pick from the
    // list can land after the draw and before this effect runs.
    if (roomsView.get().selected) {
      roomsView.set({ entered: true });
      return;
    }
    const local = Object.keys(peers).filter((k) => peers[k]?.peer.profile === profile);
    const agentRooms = mergeAgentRooms(local.map((k) => chatsByPeer[k] ?? []));
    // An agent whose chat list failed to read is done loading too: its rooms are not coming.
    const loaded = inventory !== "loading" && local.every((k) => k in chatsByPeer || k in chatsFailed);
    const id = roomToEnter(agentRooms, readArchived(), rooms, loaded);
    if (!id) return;
    roomsView.set({ entered: true });
    selectRoom(id);
  }, [selected, rooms, chatsByPeer, chatsFailed, peers, inventory, profile]);
}

function DropHints({ beside, onDone }: { beside: boolean; onDone: () => void }) {
  const [over, setOver] = useState<"open" | "beside" | null>(null);
  const zone = (kind: "open" | "beside", text: string) => (
    <div
      className={over === kind ? "drop-zone over" : "drop-zone"}
      onDragOver={(e) => {
        if (!isRoomDrag(e)) return;
        e.preventDefault();
        setOver(kind);
      }}
      onDragLeave={() => setOver(null)}
      onDrop={(e) => {
        const id = e.dataTransfer.getData(ROOM_DRAG);
        onDone();
        if (!id) return;
        e.preventDefault();
        const { selected } = roomsView.get();
        if (kind === "beside" && selected && selected !== id) roomsView.set({ beside: id });
        else selectRoom(id);
      }}
    >
      <span>{text}</span>
    </div>
  );
  return (
    <div className="drop-hints">
      {zone("open", "Drop to open")}
      {beside && zone("beside", "Drop to open beside")}
    </div>
  );
}

export default function RoomsScreen() {
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const { selected, beside, listHidden, participantsOpen, scrollTo } = useStore(roomsView, (s) => s);
  const planOpen = useStore(planRail, (s) => s.open);
  const collapsed = useStore(navigation, (s) => s.collapsed);
  const { stamps, drawerOpen, planWidth } = useStore(roomPanels, (s) => s);
  const width = usePageWidth();
  const [dragging, setDragging] = useState(false);
  const depth = useRef(0);
  useEnterLatest(profile);

  const layout = useMemo(
    () =>
      roomsLayout({
        width,
        collapsed,
        roomSelected: !!selected,
        planWidth,
        stamps,
        open: { roomList: !listHidden, participants: participantsOpen, plan: planOpen },
      }),
    [width, collapsed, selected, planWidth, stamps, listHidden, participantsOpen, planOpen],
  );
  const drawer = layout.drawer && drawerOpen;
  const listShown = drawer || (!layout.drawer && layout.widths.roomList !== undefined);

  // The drawer goes away with Escape (unless something opened over it), and when the window grows out of it.
  const drawerBox = useRef<HTMLDivElement>(null);
  useLayer(drawerBox, () => setDrawerOpen(false), { active: drawer });
  // The open drawer covers the room: the window does not count as watching it.
  useEffect(() => {
    if (!drawer) return;
    setOverlay("rooms-drawer", true);
    return () => setOverlay("rooms-drawer", false);
  }, [drawer]);
  useEffect(() => {
    if (!layout.drawer && drawerOpen) setDrawerOpen(false);
  }, [layout.drawer, drawerOpen]);
  useEffect(() => {
    const stop = () => {
      depth.current = 0;
      setDragging(false);
    };
    window.addEventListener("dragend", stop);
    window.addEventListener("drop", stop);
    return () => {
      window.removeEventListener("dragend", stop);
      window.removeEventListener("drop", stop);
    };
  }, []);

  // Showing or hiding the list removes the button that had the focus: the
  // focus goes to the room in the list, or back to "Show rooms".
  const wasShown = useRef(listShown);
  useEffect(() => {
    if (wasShown.current === listShown) return;
    wasShown.current = listShown;
    keepFocusIn(
      listShown
        ? (document.querySelector<HTMLElement>('nav.room-list .room-open[aria-current="true"]') ??
            document.querySelector<HTMLElement>("nav.room-list .room-open"))
        : [...document.querySelectorAll<HTMLElement>("main button")].find(
            (b) => b.textContent?.trim() === "Show rooms",
          ),
    );
  }, [listShown]);

  // "Show rooms" brings back whichever form of the list the width allows.
  const showRooms = listShown ? undefined : () => (layout.drawer ? setDrawerOpen(true) : setListOpen(true));
  const hideRooms = () => (layout.drawer ? setDrawerOpen(false) : setListOpen(false));

  return (
    <div className={drawer ? "rooms-screen with-drawer" : "rooms-screen"}>
      {/* The section's heading: the room list's own "Rooms" comes and goes with the list. */}
      <h1 className="sr-only">Rooms</h1>
      {drawer && (
        <div className="rooms-drawer" ref={drawerBox}>
          <RoomList profile={profile} onHide={hideRooms} />
          <button
            className="drawer-backdrop"
            aria-label="Close rooms"
            title="Close rooms"
            onClick={() => setDrawerOpen(false)}
          />
        </div>
      )}
      {!layout.drawer && listShown && <RoomList profile={profile} onHide={hideRooms} />}
      <div
        className="rooms-content"
        onDragEnter={(e) => {
          if (!isRoomDrag(e)) return;
          depth.current++;
          setDragging(true);
        }}
        onDragLeave={(e) => {
          if (!isRoomDrag(e)) return;
          depth.current = Math.max(0, depth.current - 1);
          if (!depth.current) setDragging(false);
        }}
      >
        {selected ? (
          <RoomView
            key={selected}
            chat={selected}
            profile={profile}
            scrollTo={scrollTo}
            showRooms={showRooms}
            panels={{ participants: layout.widths.participants, plan: layout.widths.plan, overlay: layout.overlay }}
          />
        ) : (
          <div className="screen">
            {listShown ? (
              <p className="empty">Select a room.</p>
            ) : (
              <button className="btn" onClick={showRooms}>
                Show rooms
              </button>
            )}
          </div>
        )}
        {beside && beside !== selected && (
          <div className="beside">
            <button
              className="btn btn-ghost small close-beside"
              aria-label="Close"
              onClick={() => roomsView.set({ beside: null })}
            >
              ×
            </button>
            <RoomView key={beside} chat={beside} profile={profile} panels={{ overlay: null }} />
          </div>
        )}
        {dragging && (
          <DropHints
            beside={!!selected}
            onDone={() => {
              depth.current = 0;
              setDragging(false);
            }}
          />
        )}
      </div>
    </div>
  );
}
