// Messages that arrive live in the room on screen, each told once (the list
// itself stays silent: it draws old rows whenever the reader scrolls), in the
// window's voice when it has one, else in a voice of its own.
// Nothing the room held when it came on screen is told, nor the user's own
// sends.

import { useContext, useEffect, useRef } from "react";
import type { RoomMessage } from "../../bindings";
import { useStore } from "../../store";
import { plainPreview } from "../shared/markdown/Markdown";
import { displayText, messageGist, messageType, systemInfo, TYPE_LABELS } from "../shared/rooms/messageText";
import { mentionsUser } from "../shared/stores/mentions";
import { arrivalsHeard, arrivalsSince } from "../shared/stores/roomArrivals";
import { messagesCache } from "../shared/stores/roomMessages";
import { useRoomTitles } from "../shared/stores/roomTitles";
import { Sayings } from "../shared/ui/Sayings";
import { usePacedVoice, VoiceContext } from "../shared/ui/Voice";
import { roomArrivals, type Arrival } from "./arrivalAnnouncement";
import { MentionsApartContext } from "./arrivalSpeech";

const GIST_WORDS = 12;
// Ids told, at most: enough to tell none twice while it can still come.
const TOLD_KEPT = 2000;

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
  self,
  isNews,
  senderOf,
}: {
  chat: string;
  // The user's id: a mention of them may be told apart.
  self: string;
  // Whether a message is one to say: it passes the list's filter and is not the user's own.
  isNews: (m: RoomMessage) => boolean;
  senderOf: (m: RoomMessage) => string;
}) {
  const arrivals = useStore(messagesCache, (s) => s.roomArrivalsByChat[chat]);
  const windowVoice = useContext(VoiceContext);
  const [said, ownVoice] = usePacedVoice();
  const voice = windowVoice ?? ownVoice;
  const mentionsApart = useContext(MentionsApartContext);
  const title = useRoomTitles()(chat);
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
    const news = fresh.filter((m) => isNews(m) && !(mentionsApart && self && mentionsUser(m, self)));
    // Only the first may be said whole: a flood's others are counted, not worded.
    if (news.length)
      voice.hear(roomArrivals, [{ chat, title, count: news.length, first: arrival(news[0], senderOf(news[0])) }]);
    // Told, they are no longer kept for the telling.
    if (arrivals && arrivals.from < count)
      messagesCache.set((s) => {
        const held = s.roomArrivalsByChat[chat];
        return held ? { roomArrivalsByChat: { ...s.roomArrivalsByChat, [chat]: arrivalsHeard(held, count) } } : {};
      });
  }, [arrivals, chat, isNews, mentionsApart, self, senderOf, voice, title]);
  return windowVoice ? null : <Sayings said={said} />;
}
