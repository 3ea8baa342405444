// What older builds left in local storage. The daemon cache is registered
// under a persisted name and version but keeps nothing there: whatever an
// older copy held (rooms, accounts, mentions...) is not read back, the copy
// is written back empty at this version, and the inbox's old local read/done
// sets are removed (the account's inbox carries them now).

export const PERSISTED_NAME = "zel-daemon-cache";
export const PERSISTED_VERSION = 5;
const OLD_INBOX_KEYS = ["zel.inbox.read", "zel.inbox.done"];

export function migratePersistedCache(storage: Storage | undefined = globalThis.localStorage): void {
  if (!storage) return;
  try {
    for (const key of OLD_INBOX_KEYS) storage.removeItem(key);
    storage.setItem(PERSISTED_NAME, JSON.stringify({ state: {}, version: PERSISTED_VERSION }));
  } catch {
    // Storage refused (full, or turned off): it holds nothing of the cache anyway.
  }
}
