// The plan rail's state in this window: whether it is open, the plan stamp the
// user last saw per room, the node the Work tab is filtered to, and the view
// remembered per plan document.

import type { RoomPlan } from "../../../bindings";
import { api } from "../../../api";
import { createStore } from "../../../store";
import { stampOpened } from "../../shared/window/roomsLayout";
import { roomsCache } from "../../shared/stores/roomsCache";
import { clampRatio, type PlanView } from "./planShape";

export const planRail = createStore({
  open: false,
  seenStamp: {} as Record<string, number>,
  nodeFilter: {} as Record<string, string | null>,
  ratio: 0.5,
});

export function setRailOpen(chat: string, open: boolean): void {
  if (open) stampOpened("plan");
  planRail.set((s) => ({
    open,
    ...(open ? { seenStamp: { ...s.seenStamp, [chat]: roomsCache.get().roomPlanEventStamp[chat] ?? 0 } } : {}),
  }));
}

// Opening the rail marks the room's current plan stamp as seen.
export function markPlanSeen(chat: string): void {
  const stamp = roomsCache.get().roomPlanEventStamp[chat] ?? 0;
  if ((planRail.get().seenStamp[chat] ?? 0) !== stamp)
    planRail.set((s) => ({ seenStamp: { ...s.seenStamp, [chat]: stamp } }));
}

export const planUpdated = (stamp: number | undefined, seen: number | undefined) => (stamp ?? 0) > (seen ?? 0);

export function setNodeFilter(chat: string, node: string | null): void {
  planRail.set((s) => ({ nodeFilter: { ...s.nodeFilter, [chat]: node } }));
}

export function setSplitRatio(ratio: number): void {
  planRail.set({ ratio: clampRatio(ratio) });
}

// Reads the room's plan into the cache; a newer event for the room wins.
const inFlight = new Map<string, Promise<RoomPlan>>();
export function hydrateRoomPlan(chat: string): Promise<RoomPlan> {
  const running = inFlight.get(chat);
  if (running) return running;
  const before = roomsCache.get().roomPlanByChat[chat];
  const p = api
    .roomPlan(chat)
    .then((plan) => {
      if (roomsCache.get().roomPlanByChat[chat] === before) storePlan(chat, plan);
      return plan;
    })
    .finally(() => inFlight.delete(chat));
  inFlight.set(chat, p);
  return p;
}

export function storePlan(chat: string, plan: RoomPlan): void {
  roomsCache.set((s) => ({ roomPlanByChat: { ...s.roomPlanByChat, [chat]: plan } }));
}

const VIEW_KEY = "zel.planView.v1";
const VIEW_LIMIT = 50;
export function rememberedView(doc: string): PlanView {
  try {
    const v = (JSON.parse(localStorage.getItem(VIEW_KEY) ?? "{}") as Record<string, string>)[doc];
    return v === "plan" || v === "diagram" || v === "both" ? v : "auto";
  } catch {
    return "auto";
  }
}
export function rememberView(doc: string, view: PlanView): void {
  try {
    const all = JSON.parse(localStorage.getItem(VIEW_KEY) ?? "{}") as Record<string, string>;
    delete all[doc];
    const entries = Object.entries({ ...all, [doc]: view }).slice(-VIEW_LIMIT);
    localStorage.setItem(VIEW_KEY, JSON.stringify(Object.fromEntries(entries)));
  } catch {
    // The choice holds until the rail closes.
  }
}
