// How the Rooms section shares the window: which side panels fit inline, and
// whether the room list becomes a drawer.

export const SIDEBAR_EXPANDED = 176;
export const SIDEBAR_COLLAPSED = 56;
export const ROOM_LIST = 260;
export const PARTICIPANTS = 288;
export const PLAN_MIN = 280;
export const PLAN_MAX = 1400;
export const RIGHT_RAIL = 500;

export type Panel = "roomList" | "participants" | "plan";

export interface LayoutInput {
  width: number;  // the page width; 1,100 before it is measured
  collapsed: boolean;
  roomSelected: boolean;
  open: Record<Panel, boolean>;  // the user's intent per panel
  stamps: Record<Panel, number>;  // the newer the opening, the larger
  planWidth: number;
}

export interface Layout {
  drawer: boolean;  // the room list floats over the content
  widths: Partial<Record<Panel, number>>;  // the panels shown inline
}

const TIE_ORDER: Panel[] = ["plan", "participants", "roomList"];

export function clampPlan(width: number): number {
  return Math.min(PLAN_MAX, Math.max(PLAN_MIN, width));
}

export function roomsLayout(input: LayoutInput): Layout {
  const sidebar = input.collapsed ? SIDEBAR_COLLAPSED : SIDEBAR_EXPANDED;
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
  for (const p of candidates) {
    const [want, min] = sizes[p];
    const take = Math.min(want, left);
    if (take < min) continue;
    widths[p] = take;
    left -= take;
  }
  return { drawer, widths };
}
