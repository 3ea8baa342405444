// The paths of files dropped on this window from another application. The web
// view hides them from the page's drop event; the shell, which sees the native
// drop, hands them over just before that event (and lets the core take exactly
// those files).

import { insideShell, listen } from "../../../bridge";

export const DRAG_DROP_EVENT = "zel://drag-drop";
// A drop event later than this after the shell's notice belongs to another drag.
const FRESH_MS = 10_000;

let last: { paths: string[]; at: number } | null = null;
let listening = false;

export function followNativeDrops(): void {
  if (listening || !insideShell()) return;
  listening = true;
  listen<{ paths?: unknown }>(DRAG_DROP_EVENT, (payload) => {
    const paths = Array.isArray(payload?.paths) ? payload.paths.filter((p): p is string => typeof p === "string") : [];
    last = { paths, at: Date.now() };
  }).catch(() => {
    listening = false;
  });
}

// The paths of the drop being handled now, once: a drop of files carries a
// URI list (a drag started in the page without one never takes them).
export function takeNativeDrop(types: readonly string[], now = Date.now()): string[] {
  const held = last;
  last = null;
  return held && types.includes("text/uri-list") && now - held.at <= FRESH_MS ? held.paths : [];
}
