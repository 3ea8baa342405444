// The Rooms section: the room list beside the open room (and one beside it).

import { useStore } from "../../store";
import { daemonCache } from "../daemonCache";
import { currentProfile } from "../signIn";
import { RoomList } from "./RoomList";
import { roomsView } from "./roomsState";
import { RoomView } from "./RoomView";

export default function RoomsScreen() {
  const profile = useStore(daemonCache, (s) => currentProfile(s.accountsByProfile));
  const { selected, beside, listHidden, scrollTo } = useStore(roomsView, (s) => s);
  return (
    <div className="rooms-screen">
      {!listHidden && <RoomList profile={profile} />}
      <div className="rooms-content"
        onDragOver={(e) => e.dataTransfer.types.includes("application/x-zel-room") && e.preventDefault()}
        onDrop={(e) => {
          const id = e.dataTransfer.getData("application/x-zel-room");
          if (!id) return;
          e.preventDefault();
          if (selected && selected !== id) roomsView.set({ beside: id });
          else roomsView.set({ selected: id, tab: "chat" });
        }}>
        {selected ? <RoomView key={selected} chat={selected} profile={profile} scrollTo={scrollTo} />
          : <div className="screen"><p className="empty">{listHidden ? "" : "Select a room."}</p>
            {listHidden && <button className="btn" onClick={() => roomsView.set({ listHidden: false })}>Show rooms</button>}</div>}
        {beside && beside !== selected && (
          <div className="beside">
            <button className="btn btn-ghost small close-beside" aria-label="Close" onClick={() => roomsView.set({ beside: null })}>×</button>
            <RoomView key={beside} chat={beside} profile={profile} inWindow />
          </div>
        )}
      </div>
    </div>
  );
}
