// Sends the window's attention report: room views say which messages they
// show, dialogs say they cover the page; one report per task turn, and while
// a room's messages stream in, at most one every REPORT_GAP_MS.

import { api } from "../../../api";
import { buildAttentionReport, type VisibleView } from "./attention";
import { roomInstance, roomSequence } from "../stores/roomMessages";

const views = new Map<string, VisibleView>();
const overlays = new Set<string>();
let revision = 0;
let queued = false;
let listening = false;
let lastSent = -Infinity;
export const REPORT_GAP_MS = 250;

function send(): void {
  queued = false;
  // A page torn down before a delayed report came due has nothing to report.
  if (typeof document === "undefined") return;
  lastSent = performance.now();
  const report = buildAttentionReport(
    [...views.values()],
    overlays.size,
    {
      visible: document.visibilityState === "visible",
      focused: document.hasFocus(),
      timeOrigin: performance.timeOrigin,
      now: performance.now(),
    },
    revision + 1,
    (instance, chat) => roomSequence(instance, chat),
  );
  revision++;
  api.setWindowAttention(report as never).catch(() => {});
}

function schedule(): void {
  if (!listening) {
    listening = true;
    addEventListener("focus", schedule);
    addEventListener("blur", schedule);
    document.addEventListener("visibilitychange", schedule);
  }
  if (queued) return;
  queued = true;
  const wait = lastSent + REPORT_GAP_MS - performance.now();
  if (wait > 0) setTimeout(send, wait);
  else queueMicrotask(send);
}

export function reportVisibleMessages(viewKey: string, profile: string, chatId: string, messageIds: string[]): void {
  const held = views.get(viewKey);
  if (
    held &&
    held.chatId === chatId &&
    held.messageIds.length === messageIds.length &&
    held.messageIds.every((id, i) => id === messageIds[i])
  )
    return;
  views.set(viewKey, { profile, chatId, messageIds, accountInstance: roomInstance(chatId) });
  schedule();
}

export function clearVisibleMessages(viewKey: string): void {
  if (views.delete(viewKey)) schedule();
}

export function setOverlay(name: string, open: boolean): void {
  const had = overlays.has(name);
  if (open) overlays.add(name);
  else overlays.delete(name);
  if (had !== open) schedule();
}
