// The signed-in accounts, the deployment they belong to, and the state of the
// connection to the daemon.

import type { ConnStatus } from "../../../bindings";
import { api } from "../../../api";
import type { Health } from "./cacheState";
import { loadGeneration, single, sliceStore, wholeCache } from "./cacheSlices";
import { placeMentionsPatch } from "./mentions";

export const accountCache = sliceStore("account");

export function setConn(status: ConnStatus): void {
  const prev = accountCache.get().connStatus;
  const back = status.state === "Online" && prev.state !== "Online";
  // Coming back online also asks the rooms to read their participants again,
  // and every view that follows the epoch to read what it shows.
  wholeCache.set((s) => ({
    connStatus: status,
    ...(back ? { participantRefreshVersion: s.participantRefreshVersion + 1, onlineEpoch: s.onlineEpoch + 1 } : {}),
  }));
}

export function noteStreamCaughtUp(): void {
  accountCache.set((s) => ({ streamEpoch: s.streamEpoch + 1 }));
}

export function setDaemonHealth(health: unknown): void {
  if (health && typeof health === "object" && typeof (health as Health).kind === "string")
    accountCache.set({ daemonHealth: health as Health });
}

export async function hydrateDaemonHealth(): Promise<void> {
  setDaemonHealth(await api.daemonHealth());
}

export async function ensureWhoami(profile: string): Promise<string> {
  const cached = accountCache.get().whoamiByProfile[profile];
  if (cached) return cached;
  try {
    const user = (await api.whoami(profile)) as { id?: unknown; user_id?: unknown } | null;
    return String(user?.id ?? user?.user_id ?? "");
  } catch {
    return "";
  }
}

export function hydrateAccounts(): Promise<void> {
  return single("accounts", async () => {
    const generation = loadGeneration();
    let list = await api.accounts();
    const ids = await Promise.all(list.map((a) => ensureWhoami(a.profile)));
    if (ids.some(Boolean)) list = await api.accounts();
    if (generation !== loadGeneration()) return;
    const whoami = { ...accountCache.get().whoamiByProfile };
    list.forEach((a, i) => {
      if (ids[i]) whoami[a.profile] = ids[i];
    });
    // Knowing the user, the live messages that waited for it are placed in the same change.
    wholeCache.set((s) => {
      const known = {
        accountsByProfile: Object.fromEntries(list.map((a) => [a.profile, a])),
        accountsHydrated: true,
        whoamiByProfile: whoami,
      };
      return { ...known, ...placeMentionsPatch({ ...s, ...known }) };
    });
  });
}

export function hydrateDeploymentStatus(): Promise<void> {
  return single("deployment", async () => {
    const status = await api.deploymentStatus();
    accountCache.set({ deploymentStatus: status, deploymentHydrated: true });
  });
}
