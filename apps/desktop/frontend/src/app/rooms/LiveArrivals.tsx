// Messages that arrive live at the head of the room on screen, said once in a
// polite region of their own (the list itself stays silent: it draws old rows
// whenever the reader scrolls). Nothing the room held when it came on screen
// is said, nor the user's own sends.

import { useEffect, useRef } from "react";
import type { RoomMessage } from "../../bindings";
import { useStore } from "../../store";
import { plainPreview } from "../shared/markdown/Markdown";
import { displayText, messageGist, messageType, systemInfo, TYPE_LABELS } from "../shared/rooms/messageText";
import { arrivalsSince } from "../shared/stores/roomArrivals";
import { messagesCache } from "../shared/stores/roomMessages";
import { Sayings, useGathered, useSaying } from "../shared/ui/Sayings";
import { arrivalsSaying, type Arrival } from "./arrivalAnnouncement";

const GIST_WORDS = 12;
// Ids said, at most: enough to say none twice while it can still come.
const TOLD_KEPT = 500;

function arrival(m: RoomMessage, sender: string): Arrival {
  const system = systemInfo(m);
  if (system) return { sender: TYPE_LABELS.system, gist: system.text || system.event };
  const type = messageType(m);
  const gist = messageGist(plainPreview(displayText(m.content)), GIST_WORDS);
  if (type === "text") return { sender, gist };
  if (type === "tool_call" || type === "tool_result")
    return { sender, gist: `${TYPE_LABELS[type]}${m.tool_name ? ` · ${m.tool_name}` : ""}` };
  return { sender, gist: gist ? `${TYPE_LABELS[type]}: ${gist}` : TYPE_LABELS[type] };
}

export function LiveArrivals({
  chat,
  isNews,
  senderOf,
}: {
  chat: string;
  // Whether a message is one to say: it passes the list's filter and is not the user's own.
  isNews: (m: RoomMessage) => boolean;
  senderOf: (m: RoomMessage) => string;
}) {
  const arrivals = useStore(messagesCache, (s) => s.roomArrivalsByChat[chat]);
  const [said, say] = useSaying();
  const gathered = useGathered<Arrival>((items) => say(arrivalsSaying(items)));
  const heard = useRef<number | null>(null);
  const told = useRef(new Set<string>());
  useEffect(() => {
    const count = arrivals?.count ?? 0;
    // What had arrived before the room came on screen is no news.
    if (heard.current === null || count < heard.current) {
      heard.current = count;
      return;
    }
    const fresh: RoomMessage[] = [];
    for (const m of arrivalsSince(arrivals, heard.current))
      if (!told.current.has(m.id)) {
        told.current.add(m.id);
        fresh.push(m);
      }
    heard.current = count;
    for (const id of told.current) {
      if (told.current.size <= TOLD_KEPT) break;
      told.current.delete(id);
    }
    gathered.add(fresh.filter(isNews).map((m) => arrival(m, senderOf(m))));
  }, [arrivals, gathered, isNews, senderOf]);
  return <Sayings said={said} />;
}
