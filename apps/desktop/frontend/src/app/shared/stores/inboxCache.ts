// Each account's attention inbox, and the revisions that tell the window to
// read the inbox and the notification preferences again.

import { createStore } from "../../../store";
import { sliceStore } from "./cacheSlices";

export const inboxCache = sliceStore("inbox");
export type { InboxState } from "./cacheState";

// The ids the account has read or finished, from its latest inbox.
export const inboxItems = createStore({ readIds: [] as string[], doneIds: [] as string[] });
