// The live node overlay laid over a diagram: what each node's status, note and
// focus are, and which overlay entries name nodes the diagram no longer has.
// The overlay is read leniently: a status this page does not know is shown as
// unknown rather than hiding the node or the plan.

import type { NodeStatus } from "../../../bindings";
import { nodeIds, type ArchDoc } from "./archDoc";

export const NODE_STATUSES: NodeStatus[] = ["active", "done", "blocked", "idle"];
export type ShownStatus = NodeStatus | "unknown";

export interface NodeView {
  status: ShownStatus | null; // null: never annotated
  rawStatus: string; // the overlay's own text, for an unknown status
  note: string;
  at: number;
  focused: boolean;
}

export interface MergedOverlay {
  nodes: Map<string, NodeView>;
  focus: string | null;
  stale: string[];
}

export const STATUS_LABEL: Record<ShownStatus, string> = {
  active: "Active",
  done: "Done",
  blocked: "Blocked",
  idle: "Idle",
  unknown: "Unknown status",
};

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);

function statusOf(raw: unknown): { status: ShownStatus; rawStatus: string } {
  if (typeof raw === "string")
    return { status: (NODE_STATUSES as string[]).includes(raw) ? (raw as NodeStatus) : "unknown", rawStatus: raw };
  // The one-key object form the records also accept: {"done": null}.
  if (isObject(raw)) {
    const keys = Object.keys(raw);
    if (keys.length === 1) return statusOf(keys[0]);
  }
  return { status: "unknown", rawStatus: JSON.stringify(raw) ?? "" };
}

export function mergeOverlay(doc: ArchDoc, overlay: unknown): MergedOverlay {
  const ids = nodeIds(doc);
  const known = new Set(ids);
  const states = isObject(overlay) && isObject(overlay.states) ? overlay.states : {};
  const focusRaw = isObject(overlay) && typeof overlay.focus === "string" ? overlay.focus : "";
  const nodes = new Map<string, NodeView>();
  for (const id of ids) nodes.set(id, { status: null, rawStatus: "", note: "", at: 0, focused: id === focusRaw });
  const stale: string[] = [];
  for (const [id, state] of Object.entries(states)) {
    if (!known.has(id)) {
      stale.push(id);
      continue;
    }
    if (!isObject(state)) continue;
    const { status, rawStatus } = statusOf(state.status);
    nodes.set(id, {
      status,
      rawStatus,
      note: typeof state.note === "string" ? state.note : "",
      at: typeof state.at === "number" && Number.isFinite(state.at) ? state.at : 0,
      focused: id === focusRaw,
    });
  }
  if (focusRaw && !known.has(focusRaw) && !stale.includes(focusRaw)) stale.push(focusRaw);
  return { nodes, focus: focusRaw && known.has(focusRaw) ? focusRaw : null, stale };
}

export function staleNote(stale: string[]): string | null {
  return stale.length
    ? `overlay refers to nodes not in this diagram: ${stale.join(", ")} (stale after an architecture edit?)`
    : null;
}

// Counts per shown status, for a diagram's legend.
export function statusCounts(merged: MergedOverlay): Partial<Record<ShownStatus, number>> {
  const out: Partial<Record<ShownStatus, number>> = {};
  for (const v of merged.nodes.values()) if (v.status) out[v.status] = (out[v.status] ?? 0) + 1;
  return out;
}
