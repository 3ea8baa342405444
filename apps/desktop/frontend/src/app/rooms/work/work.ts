// The Work tab's model: shared board tasks and the agents' private lane items
// as one kind of card, grouped and ordered for the chosen view, the archive of
// cards kept in the room organisation, and the notes on shared tasks and
// private tasks that disagree about their links.

import type { RoomBoard, RoomOrg, RoomPlan, RoomTask, RoomWorkLane, WorkItem, WorkStatus } from "../../../bindings";
import { nodeIds } from "../plans/archDoc";
import { planShape } from "../plans/planShape";

export type WorkView = "all" | "status" | "agent" | "shared";

export const WORK_VIEWS: { id: WorkView; label: string }[] = [
  { id: "all", label: "All tasks" },
  { id: "status", label: "By status" },
  { id: "agent", label: "By agent" },
  { id: "shared", label: "Shared tasks" },
];

export const STATUS_ORDER: WorkStatus[] = ["pending", "in_progress", "completed"];
export const STATUS_LABEL: Record<WorkStatus, string> = {
  pending: "Pending",
  in_progress: "In progress",
  completed: "Completed",
};
export const UNASSIGNED = "Unassigned";

// One wording of a status wherever the Work tab shows one; a status the page
// does not know (a newer daemon's) shows as it came.
export function statusText(status: string): string {
  return STATUS_LABEL[status as WorkStatus] ?? status.replace(/_/g, " ");
}

export interface WorkCard {
  key: string; // archive key, unique within the profile's organisation
  kind: "shared" | "private";
  id: string; // board uid or lane item id
  subject: string;
  status: WorkStatus;
  agents: string[]; // who holds it: assignees of a shared task, the lane's agent of a private one
  createdAt: number;
  updatedAt: number; // the task's last change, against which an archive stamp is weighed
  nodes: string[];
}

export interface CardGroup {
  id: string;
  title: string;
  cards: WorkCard[];
}

const known = (s: unknown): s is WorkStatus => s === "pending" || s === "in_progress" || s === "completed";
// A status the page does not know (a newer daemon) is shown as pending rather than dropped.
const statusOf = (s: unknown): WorkStatus => (known(s) ? s : "pending");

export function sharedKey(chat: string, uid: string): string {
  return `${chat}\u0000board\u0000${uid}`;
}
export function privateKey(chat: string, laneId: string, itemId: string): string {
  return `${chat}\u0000lane\u0000${laneId}\u0000${itemId}`;
}

export function sharedCards(chat: string, board: RoomBoard | null | undefined): WorkCard[] {
  return (board?.tasks ?? []).map((t) => ({
    key: sharedKey(chat, t.uid),
    kind: "shared",
    id: t.uid,
    subject: t.subject,
    status: statusOf(t.overall),
    agents: [...new Set(t.assignments.map((a) => a.agent || a.peer_id))],
    createdAt: Number(t.created_at) || 0,
    updatedAt: Number(t.updated_at) || 0,
    nodes: t.component_node_ids ?? [],
  }));
}

export function privateCards(chat: string, lanes: RoomWorkLane[], agentOf: (peer: string) => string): WorkCard[] {
  return lanes.flatMap((l) =>
    l.items
      .filter((i) => i.deleted_at == null)
      .map((i): WorkCard => ({
        key: privateKey(chat, l.lane_id, i.id),
        kind: "private",
        id: i.id,
        subject: i.subject,
        status: statusOf(i.status),
        agents: [agentOf(l.peer_id)],
        createdAt: Number(i.first_seen_at) || 0,
        updatedAt: Number(i.updated_at) || 0,
        nodes: (i.component_refs ?? []).map((r) => r.node_id),
      })),
  );
}

// Oldest first; cards created at the same time keep the order the daemon gave.
function byCreation(cards: WorkCard[]): WorkCard[] {
  return cards
    .map((c, i) => ({ c, i }))
    .sort((a, b) => a.c.createdAt - b.c.createdAt || a.i - b.i)
    .map((x) => x.c);
}

// Groups for a view. A card held by several agents shows under each of them.
export function groupCards(
  cards: WorkCard[],
  by: "none" | "status" | "agent",
  node: string | null = null,
): CardGroup[] {
  const shown = byCreation(node ? cards.filter((c) => c.nodes.includes(node)) : cards);
  if (by === "none") return shown.length ? [{ id: "all", title: "", cards: shown }] : [];
  if (by === "status") {
    return STATUS_ORDER.map((s) => ({
      id: s,
      title: STATUS_LABEL[s],
      cards: shown.filter((c) => c.status === s),
    })).filter((g) => g.cards.length);
  }
  const groups = new Map<string, WorkCard[]>();
  for (const c of shown)
    for (const a of c.agents.length ? c.agents : [UNASSIGNED]) {
      if (!groups.has(a)) groups.set(a, []);
      groups.get(a)!.push(c);
    }
  return [...groups.keys()]
    .sort((a, b) => (a === UNASSIGNED ? 1 : b === UNASSIGNED ? -1 : a.localeCompare(b)))
    .map((a) => ({ id: a, title: a, cards: groups.get(a)! }));
}

// A card stays archived while its stamp is set and the task has not changed
// since: fresh activity brings it back to the board.
export function isArchived(card: WorkCard, archived: RoomOrg["archived"]): boolean {
  const at = archived[card.key];
  return at != null && card.updatedAt <= Number(at);
}

export function splitArchived(
  cards: WorkCard[],
  archived: RoomOrg["archived"],
): { active: WorkCard[]; archived: WorkCard[] } {
  return {
    active: cards.filter((c) => !isArchived(c, archived)),
    archived: cards.filter((c) => isArchived(c, archived)),
  };
}

// The node ids of the room's diagram; null while that is not known (no plan
// read yet, or a diagram that does not parse), when no link can be judged.
export function diagramNodes(plan: RoomPlan | null | undefined): Set<string> | null {
  if (plan === undefined) return null;
  const diagram = planShape(plan).diagram;
  if (!diagram) return new Set();
  return diagram.ok ? new Set(nodeIds(diagram.doc)) : null;
}

// A card's links to nodes the diagram no longer has: they stay, shown as unresolved.
export function unresolvedNodes(nodes: string[], diagram: Set<string> | null): Set<string> {
  return new Set(diagram ? nodes.filter((n) => !diagram.has(n)) : []);
}

// The organisation after archiving or restoring one card. Keys of this room's
// cards that no longer exist are dropped on the way; other rooms' keys stay.
// A card that came back by fresh activity still has its old stamp: archiving
// it again stamps it anew (`archive`), rather than dropping the stamp.
export function toggleArchived(
  org: RoomOrg,
  chat: string,
  key: string,
  live: Set<string>,
  now: number,
  archive = org.archived[key] == null,
): RoomOrg {
  const prefix = `${chat}\u0000`;
  const archived: RoomOrg["archived"] = {};
  for (const [k, at] of Object.entries(org.archived)) {
    if (k.startsWith(prefix) && !live.has(k)) continue;
    archived[k] = at;
  }
  if (archive) archived[key] = now;
  else delete archived[key];
  return { ...org, archived };
}

export function progressText(items: WorkItem[]): string {
  const live = items.filter((i) => i.deleted_at == null);
  return `${live.filter((i) => i.status === "completed").length} of ${live.length} done`;
}

const plural = (n: number) => `${n} task${n > 1 ? "s" : ""}`;
export const blockedByText = (n: number) => `blocked by ${plural(n)}`;
export const blocksText = (n: number) => `blocks ${plural(n)}`;

export function durationText(ms: number): string {
  const m = Math.round(ms / 60_000);
  if (m < 1) return "under a minute";
  if (m < 60) return `${m} min`;
  const h = Math.floor(m / 60);
  return m % 60 ? `${h} h ${m % 60} min` : `${h} h`;
}

const sameSet = (a: string[], b: string[]) => {
  const x = new Set(a),
    y = new Set(b);
  return x.size === y.size && [...x].every((v) => y.has(v));
};

// Disagreements between shared tasks and the private tasks that link to them,
// keyed by the card each note shows on.
export function consistencyNotes(
  chat: string,
  tasks: RoomTask[],
  lanes: RoomWorkLane[],
  agentOf: (peer: string) => string,
): Map<string, string[]> {
  const notes = new Map<string, string[]>();
  const add = (key: string, text: string) => notes.set(key, [...(notes.get(key) ?? []), text]);
  const laneOf = new Map(lanes.map((l) => [l.peer_id, l]));
  const byUid = new Map(tasks.map((t) => [t.uid, t]));
  for (const t of tasks) {
    for (const a of t.assignments) {
      if (!a.linked_native_id) continue;
      const lane = laneOf.get(a.peer_id);
      if (!lane) continue; // that agent's lane is not loaded here: nothing to compare
      const item = lane.items.find((i) => i.id === a.linked_native_id && i.deleted_at == null);
      const key = sharedKey(chat, t.uid);
      if (!item)
        add(key, `${t.uid}: linked private task ${a.linked_native_id} was not found for ${agentOf(a.peer_id)}`);
      else if (item.linked_room_task_uid !== t.uid)
        add(key, `${t.uid}: private task ${item.id} does not link back to this shared task`);
      else if (
        t.component_refs_declared &&
        !sameSet(
          t.component_node_ids ?? [],
          (item.component_refs ?? []).map((r) => r.node_id),
        )
      )
        add(key, `${t.uid}: shared and private component references differ`);
    }
  }
  for (const l of lanes) {
    for (const i of l.items) {
      if (!i.linked_room_task_uid || i.deleted_at != null) continue;
      if (i.linked_chat_id != null && String(i.linked_chat_id) !== chat) continue;
      const key = privateKey(chat, l.lane_id, i.id);
      const t = byUid.get(i.linked_room_task_uid);
      if (!t) add(key, `${i.id}: linked shared task ${i.linked_room_task_uid} was not found in this room`);
      else if (!t.assignments.some((a) => a.peer_id === l.peer_id && a.linked_native_id === i.id))
        add(key, `${i.id}: shared task ${t.uid} does not link back to this private task`);
    }
  }
  return notes;
}

// The agent's active lane in this room with the items of the latest work_items
// event for it there; its other lanes (persisted history of earlier sessions)
// keep what the lane read gave.
export function withLiveItems(lanes: RoomWorkLane[], live: Record<string, unknown[]>, chat: string): RoomWorkLane[] {
  return lanes.map((l) => {
    const items = l.active ? live[`${l.peer_id}\u0000${chat}`] : undefined;
    return items ? { ...l, items: items as WorkItem[] } : l;
  });
}

export { lanesFromWorkItems } from "../../shared/stores/workCache";
