// How the Rooms section shares the window: which side panels fit inline, and
// whether the room list becomes a drawer. The user's intent (which panels are
// open, and in what order they were opened) lives in the stores; the layout is
// worked out from it and the page width on each change.

import { useEffect, useState } from "react";
import { createStore } from "../../../store";

export const SIDEBAR_EXPANDED = 176;
export const SIDEBAR_COLLAPSED = 56;
export const ROOM_LIST = 260;
export const PARTICIPANTS = 288;
export const PLAN_MIN = 280;
export const PLAN_MAX = 1400;
export const PLAN_DEFAULT = 400;
export const RIGHT_RAIL = 500;
export const UNMEASURED_WIDTH = 1100;

export type Panel = "roomList" | "participants" | "plan";

export interface LayoutInput {
  width: number; // the page width; 1,100 before it is measured
  collapsed: boolean;
  roomSelected: boolean;
  open: Record<Panel, boolean>; // the user's intent per panel
  stamps: Record<Panel, number>; // the newer the opening, the larger
  planWidth: number;
  sidebar?: number; // a room window has no sidebar: 0
}

export interface Layout {
  drawer: boolean; // the room list floats over the content
  widths: Partial<Record<Panel, number>>; // the panels shown inline
  // A side panel the user opened last that does not fit: it floats over the
  // conversation's messages (never over the composer) rather than the click
  // doing nothing. Older panels that do not fit are hidden.
  overlay: "participants" | "plan" | null;
}

const TIE_ORDER: Panel[] = ["plan", "participants", "roomList"];

export function clampPlan(width: number): number {
  return Math.min(PLAN_MAX, Math.max(PLAN_MIN, width));
}

export function roomsLayout(input: LayoutInput): Layout {
  const sidebar = input.sidebar ?? (input.collapsed ? SIDEBAR_COLLAPSED : SIDEBAR_EXPANDED);
  const rail = input.roomSelected ? Math.min(RIGHT_RAIL, input.width - sidebar) : 0;
  const drawer = input.roomSelected && input.width < RIGHT_RAIL + sidebar + ROOM_LIST;
  const sizes: Record<Panel, [number, number]> = {
    roomList: [ROOM_LIST, ROOM_LIST],
    participants: [PARTICIPANTS, PARTICIPANTS],
    plan: [clampPlan(input.planWidth), PLAN_MIN],
  };
  const candidates = TIE_ORDER.filter((p) => input.open[p] && !(p === "roomList" && drawer)).sort(
    (a, b) => input.stamps[b] - input.stamps[a] || TIE_ORDER.indexOf(a) - TIE_ORDER.indexOf(b),
  );
  let left = input.width - rail - sidebar;
  const widths: Layout["widths"] = {};
  const newest = Math.max(...Object.values(input.stamps));
  let overlay: Layout["overlay"] = null;
  for (const [i, p] of candidates.entries()) {
    const [want, min] = sizes[p];
    const take = Math.min(want, left);
    if (take < min) {
      if (i === 0 && p !== "roomList" && input.stamps[p] === newest) overlay = p;
      continue;
    }
    widths[p] = take;
    left -= take;
  }
  return { drawer, widths, overlay };
}

// The intent behind the layout that no other store holds: when each panel was
// last opened, whether the drawer is out, and the plan panel's chosen width.
export const roomPanels = createStore({
  stamps: { roomList: 1, participants: 0, plan: 0 } as Record<Panel, number>,
  drawerOpen: false,
  planWidth: PLAN_DEFAULT,
});

// An opening takes a stamp one above the largest, so the panel opened last
// is the last to give way.
export function stampOpened(panel: Panel): void {
  roomPanels.set((s) => ({ stamps: { ...s.stamps, [panel]: Math.max(...Object.values(s.stamps)) + 1 } }));
}

// The plan panel asks for this width (kept within its bounds) and is opened
// anew, so it is the last panel to give way.
export function setPlanWidth(width: number): void {
  roomPanels.set({ planWidth: clampPlan(Math.round(width)) });
  stampOpened("plan");
}

export function setDrawerOpen(open: boolean): void {
  roomPanels.set({ drawerOpen: open });
}

// The page width, followed through resizes.
export function usePageWidth(): number {
  const [width, setWidth] = useState(() => (typeof window !== "undefined" && window.innerWidth) || UNMEASURED_WIDTH);
  useEffect(() => {
    const update = () => setWidth(window.innerWidth || UNMEASURED_WIDTH);
    update();
    window.addEventListener("resize", update);
    return () => window.removeEventListener("resize", update);
  }, []);
  return width;
}
