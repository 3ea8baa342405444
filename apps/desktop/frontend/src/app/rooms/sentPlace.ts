// Where the user's own send lies in its room, as the daemon's time puts it,
// and the walk that brings it into the window: read toward it through the
// room's loaders, for as long as each read gets closer.

import type { RoomMessage } from "../../bindings";
import { byTime } from "../shared/stores/messageRun";
import {
  loadNewerRoomMessages,
  loadOlderRoomMessagesToward,
  messagesCache,
  roomModelOf,
} from "../shared/stores/roomMessages";
import { heldCopy } from "../shared/stores/roomModel";
import type { RoomModel } from "../shared/stores/roomRecords";

export type Side = "above" | "below";

// A message's place in the room: its time and id, the room's order.
export type Place = Pick<RoomMessage, "id" | "inserted_at">;

// The message's place as the room's model holds it; null when it holds none.
export function heldPlace(model: RoomModel | undefined, id: string): Place | null {
  const copy = heldCopy(model, id);
  return copy ? { id: copy.id, inserted_at: copy.inserted_at } : null;
}

// Which way the message lies from the messages shown (oldest first): above
// when older than the newest of them, else below. Null when it is shown or
// nothing is.
export function sideOf(place: Place, shown: readonly Place[]): Side | null {
  if (!shown.length || shown.some((m) => m.id === place.id)) return null;
  return byTime(place as RoomMessage, shown[shown.length - 1] as RoomMessage) < 0 ? "above" : "below";
}

// Whether the message lies beyond the window on its side: between the
// window's ends it would be in it, and reading on cannot bring it.
const beyond = (place: Place, window: readonly Place[], side: Side) =>
  side === "above"
    ? byTime(place as RoomMessage, window[0] as RoomMessage) < 0
    : byTime(place as RoomMessage, window[window.length - 1] as RoomMessage) > 0;

// Loads in a row that leave the window where it was before the walk gives
// up: a numbered page that came too new is asked again one further on, and
// a catch-up on its way down meets the window only after some calls.
const STALLS = 10;

// Reads toward the message until the window holds it: older pages by the
// cursor below the window down to its page (a window's worth a read), or
// newer ones down from the nearest place above it as "Load newer messages"
// reads them. Ends when the window holds it, when the message no longer lies
// beyond the window, when the loaders have nothing more to read that way (or
// STALLS loads bring the window no further), or when `wanted` says the user
// no longer follows it. `known`: where it was last seen, for a send the model
// no longer holds.
export async function walkToMessage(
  chat: string,
  profile: string,
  id: string,
  known: Place | null,
  wanted: () => boolean,
): Promise<void> {
  const window = () => messagesCache.get().roomMessagesByChat[chat] ?? [];
  const ends = () => {
    const w = window();
    return `${w[0]?.id}|${w[w.length - 1]?.id}|${!!messagesCache.get().roomMsgHasNewerByChat[chat]}`;
  };
  let last = known;
  let stalls = 0;
  while (wanted()) {
    const place = heldPlace(roomModelOf(chat), id) ?? last;
    if (!place) return;
    last = place;
    const w = window();
    const side = sideOf(place, w);
    if (!side || !beyond(place, w, side)) return;
    const before = ends();
    const model = roomModelOf(chat);
    await (side === "above"
      ? loadOlderRoomMessagesToward(chat, profile, place as RoomMessage)
      : loadNewerRoomMessages(chat, profile));
    if (ends() !== before) stalls = 0;
    else if (roomModelOf(chat) === model || ++stalls >= STALLS) return;
  }
}
