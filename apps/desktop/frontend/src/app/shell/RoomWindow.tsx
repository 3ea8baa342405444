import { useEffect } from "react";
import { useStore } from "../../store";
import { peersCache } from "../shared/stores/peersCache";
import { roomsCache } from "../shared/stores/roomsCache";
import { accountCache } from "../shared/stores/accountCache";
import { startLiveWiring } from "./liveWiring";
import { startShortcuts } from "./shortcuts";
import { ErrorBoundary } from "../shared/ui/ErrorBoundary";
import { ReloadedNotice } from "./Banners";
import { navigation, openSettings } from "../shared/stores/navigation";
import { SettingsDialog } from "../settings/SettingsDialog";
import { currentProfile } from "../shared/session/signIn";
import { RoomView } from "../rooms/RoomView";
import { WindowVoice } from "../shared/ui/Voice";
import { setWindowTitle, startWindowDrag } from "../../shellWindow";
import { CONTENT_ID, SkipLink } from "../shared/ui/SkipLink";

// A window of its own for one room: a title strip over the room.
export function RoomWindow({ chatId }: { chatId: string }) {
  const roomTitle = useStore(roomsCache, (s) => s.rooms.find((r) => String(r.id) === chatId)?.title);
  const agentTitle = useStore(
    peersCache,
    (s) =>
      Object.values(s.chatsByPeer)
        .flat()
        .find((c) => String(c.id) === chatId)?.title,
  );
  const title = roomTitle || agentTitle || "Untitled";
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const settingsOpen = useStore(navigation, (s) => s.settingsOpen);
  useEffect(
    () => startLiveWiring({ main: false, profile: () => currentProfile(accountCache.get().accountsByProfile) }),
    [],
  );
  useEffect(() => startShortcuts({ sidebar: false }), []);
  useEffect(() => {
    document.title = title;
    setWindowTitle(title);
  }, [title]);
  return (
    <WindowVoice>
      <div className="frame">
        {/* The strip names the window's one room: the window's heading. */}
        <header className="drag-strip" onMouseDown={startWindowDrag}>
          <SkipLink />
          <h1 className="title truncate" title={title}>
            {title}
          </h1>
        </header>
        <ReloadedNotice />
        <main id={CONTENT_ID} className="content flush">
          <RoomView chat={chatId} profile={profile} agentPages={false} />
        </main>
        {settingsOpen && (
          <ErrorBoundary area="Settings">
            <SettingsDialog onClose={() => openSettings(false)} />
          </ErrorBoundary>
        )}
      </div>
    </WindowVoice>
  );
}
