// An agent's tasks in a room as the cache holds them (its lane), and the move
// of a task made for asking once its questions are answered.

import type { WorkItem, WorkStatus } from "../../../bindings";
import { roomsCache } from "../stores/roomsCache";

export const laneKey = (peerKey: string, chat: string) => `${peerKey}\u0000${chat}`;

// When every question of a task made for asking ("question-…") is answered, the task is done.
export function completesTask(taskId: string, remaining: number): boolean {
  return taskId.startsWith("question-") && remaining === 0;
}

// Sets one task's status in the cached lane (or in `read`'s list when the cache
// holds none for it), so every view of the lane shows the move at once; the
// agent's next report settles it. False when the lane has no such task.
export async function moveLaneTask(
  peerKey: string,
  chat: string,
  taskId: string,
  status: WorkStatus,
  read: () => Promise<WorkItem[]>,
): Promise<boolean> {
  const key = laneKey(peerKey, chat);
  const cached = () => roomsCache.get().workItemsByLane[key] as WorkItem[] | undefined;
  let items = cached();
  if (!items) {
    const fetched = await read().catch(() => null);
    items = cached() ?? fetched ?? undefined;
  }
  if (!items?.some((i) => i.id === taskId)) return false;
  const moved = items.map((i) => (i.id === taskId ? { ...i, status } : i));
  roomsCache.set((s) => ({ workItemsByLane: { ...s.workItemsByLane, [key]: moved } }));
  return true;
}
