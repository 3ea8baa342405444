// The account's contacts and requests, and the people discovered nearby.

import { api } from "../../../api";
import { loadGeneration, single, sliceStore } from "./cacheSlices";

export const contactsCache = sliceStore("contacts");

export function hydrateDiscovered(): Promise<void> {
  return single("discovered", async () => {
    const discovered = await api.listDiscovered();
    contactsCache.set({ discovered });
  });
}

export function hydrateContactsOverview(profile: string): Promise<void> {
  return single(`contacts:${profile}`, async () => {
    const generation = loadGeneration();
    const overview = await api.contactsOverview(profile);
    if (generation !== loadGeneration()) return;
    const scopes = (overview.scopes ?? []) as { snapshot?: { received?: unknown[] } | null }[];
    const pending = scopes.reduce((n, scope) => n + (scope.snapshot?.received?.length ?? 0), 0);
    contactsCache.set({ contactsOverview: overview, contactsPending: pending });
  });
}
