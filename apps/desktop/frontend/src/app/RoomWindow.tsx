import { useEffect } from "react";
import { useStore } from "../store";
import { daemonCache } from "./daemonCache";
import { startLiveWiring } from "./liveWiring";
import { currentProfile } from "./signIn";
import { setWindowTitle, startWindowDrag } from "../shellWindow";

// A window of its own for one room: a title strip over the room.
export function RoomWindow({ chatId }: { chatId: string }) {
  const title = useStore(daemonCache, (s) =>
    s.rooms.find((r) => String(r.id) === chatId)?.title ||
    Object.values(s.chatsByPeer).flat().find((c) => String(c.id) === chatId)?.title ||
    "Untitled");
  useEffect(() => startLiveWiring({ main: false, profile: () => currentProfile(daemonCache.get().accountsByProfile) }), []);
  useEffect(() => {
    document.title = title;
    setWindowTitle(title);
  }, [title]);
  return (
    <div className="frame">
      <div className="drag-strip" onMouseDown={startWindowDrag}><span className="title truncate">{title}</span></div>
      <main className="content">
        <p className="empty">The conversation of this room is not available in this build yet.</p>
      </main>
    </div>
  );
}
