// Each account's attention inbox, and the revisions that tell the window to
// read the inbox and the notification preferences again.

import { api } from "../../../api";
import { createStore } from "../../../store";
import { sliceStore } from "./cacheSlices";

export const inboxCache = sliceStore("inbox");
export type { InboxState } from "./cacheState";

// The ids the account has read or finished, from its latest inbox.
export const inboxItems = createStore({ readIds: [] as string[], doneIds: [] as string[] });

const withId = (ids: string[], id: string) => (ids.includes(id) ? ids : [...ids, id]);

// Changes the local sets at once and tells the account; a failure to tell is
// left for the next inbox snapshot to settle.
function setItemState(profile: string, id: string, read: boolean, done: boolean): void {
  inboxItems.set((s) => ({
    readIds: read ? withId(s.readIds, id) : s.readIds.filter((x) => x !== id),
    doneIds: done ? withId(s.doneIds, id) : s.doneIds.filter((x) => x !== id),
  }));
  api.setInboxItemState(profile, id, read, done).catch(() => {});
}

export function markRead(profile: string, id: string): void {
  setItemState(profile, id, true, inboxItems.get().doneIds.includes(id));
}
export function markDone(profile: string, id: string): void {
  setItemState(profile, id, true, true);
}
export function markUndone(profile: string, id: string): void {
  setItemState(profile, id, inboxItems.get().readIds.includes(id), false);
}
