// Usage queries shared by every view that shows them: one entry per key,
// fetched when its first viewer subscribes, every 60 seconds after that, and
// again when the window gains focus or the page becomes visible. Timed
// fetches wait while the page is hidden or the machine is offline.

import { useEffect, useSyncExternalStore } from "react";
import { api, errorText } from "../../../api";
import type { BillingBlock, UsageReport, UsageReportKind, UsageSessionsReport } from "../../../bindings";

export const REFRESH_MS = 60_000;
export const FALLBACK_ERROR = "Unable to load usage data";

export interface QueryState<T> {
  data: T | undefined;
  error: string | null;
  loading: boolean;
}

interface Entry {
  state: QueryState<unknown>;
  fetcher: () => Promise<unknown>;
  viewers: number;
  inFlight: boolean;
  timer: ReturnType<typeof setInterval> | null;
  stopListening: (() => void) | null;
}

export interface Environment {
  hidden(): boolean;
  offline(): boolean;
  // Calls `refresh` on window focus and on the page becoming visible.
  onWake(refresh: () => void): () => void;
}

const browser: Environment = {
  hidden: () => typeof document !== "undefined" && document.visibilityState === "hidden",
  offline: () => typeof navigator !== "undefined" && navigator.onLine === false,
  onWake(refresh) {
    if (typeof window === "undefined") return () => {};
    const onVisible = () => document.visibilityState === "visible" && refresh();
    window.addEventListener("focus", refresh);
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      window.removeEventListener("focus", refresh);
      document.removeEventListener("visibilitychange", onVisible);
    };
  },
};

const IDLE: QueryState<never> = { data: undefined, error: null, loading: false };

export function createUsageCache(env: Environment = browser) {
  const entries = new Map<string, Entry>();
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((l) => l());

  function set(key: string, entry: Entry, patch: Partial<QueryState<unknown>>) {
    entry.state = { ...entry.state, ...patch };
    if (entries.get(key) === entry) notify();
  }

  async function run(key: string, entry: Entry, timed: boolean): Promise<void> {
    if (entry.inFlight) return;
    if (timed && (env.hidden() || env.offline())) return;
    entry.inFlight = true;
    set(key, entry, { loading: true });
    try {
      const data = await entry.fetcher();
      set(key, entry, { data, error: null, loading: false });
    } catch (e) {
      set(key, entry, { error: errorText(e, "Usage data not found.") || FALLBACK_ERROR, loading: false });
    } finally {
      entry.inFlight = false;
      if (entry.viewers === 0 && entries.get(key) === entry) entries.delete(key);
    }
  }

  function subscribe(key: string, fetcher: () => Promise<unknown>): () => void {
    let entry = entries.get(key);
    if (!entry) {
      entry = { state: IDLE, fetcher, viewers: 0, inFlight: false, timer: null, stopListening: null };
      entries.set(key, entry);
    }
    const e = entry;
    e.viewers++;
    if (e.viewers === 1) {
      void run(key, e, false);
      e.timer = setInterval(() => void run(key, e, true), REFRESH_MS);
      e.stopListening = env.onWake(() => void run(key, e, false));
    }
    let left = false;
    return () => {
      if (left) return;
      left = true;
      e.viewers--;
      if (e.viewers > 0) return;
      if (e.timer) clearInterval(e.timer);
      e.stopListening?.();
      e.timer = null;
      e.stopListening = null;
      if (!e.inFlight && entries.get(key) === e) entries.delete(key);
    };
  }

  return {
    subscribe,
    read<T>(key: string): QueryState<T> {
      return (entries.get(key)?.state ?? IDLE) as QueryState<T>;
    },
    refresh(key: string): Promise<void> {
      const e = entries.get(key);
      return e ? run(key, e, false) : Promise.resolve();
    },
    // Every query with a viewer, at once: the daemon is back and what failed meanwhile can load.
    refreshAll(): Promise<void> {
      return Promise.all([...entries].filter(([, e]) => e.viewers > 0).map(([key, e]) => run(key, e, false))).then(
        () => {},
      );
    },
    listen(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    size: () => entries.size,
  };
}

export type UsageCache = ReturnType<typeof createUsageCache>;
export const usageCache = createUsageCache();

export const sessionsKey = (since: string) => `sessions:${since}`;
export const reportKey = (kind: UsageReportKind, since: string) => `report:${kind}:${since}`;
export const ACTIVE_BLOCK_KEY = "active-block";

export function useUsageQuery<T>(
  key: string,
  fetcher: () => Promise<T>,
  cache: UsageCache = usageCache,
): QueryState<T> {
  useEffect(() => cache.subscribe(key, fetcher), [key, cache]); // eslint-disable-line react-hooks/exhaustive-deps
  return useSyncExternalStore(
    cache.listen,
    () => cache.read<T>(key),
    () => cache.read<T>(key),
  );
}

export function useUsageSessions(since: string): QueryState<UsageSessionsReport> {
  return useUsageQuery(sessionsKey(since), () => api.usageSessions({ since }));
}

export function useUsageReport(kind: UsageReportKind, since: string): QueryState<UsageReport> {
  return useUsageQuery(reportKey(kind, since), () => api.usageReport({ kind, since }));
}

export function useActiveBlock(): QueryState<BillingBlock | null> {
  return useUsageQuery(ACTIVE_BLOCK_KEY, () => api.usageActiveBlock());
}
