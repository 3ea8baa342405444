// Home's "Active work": the open tasks of the rooms the local agents work in,
// one group a room, tasks in progress before those still to do.

import type { RoomBoard, WorkItem } from "../../bindings";

export const UNASSIGNED = "Unassigned";

export interface ActiveTask {
  key: string;
  subject: string;
  inProgress: boolean;
  owner: string;
}
export interface ActiveRoom {
  chatId: string;
  room: string;
  tasks: ActiveTask[];
}

// One agent's tasks in one room.
export interface AgentLane {
  peerKey: string;
  agent: string;
  chat: string;
  items: WorkItem[];
}

// The room a task of an agent's own list belongs to; none for one made outside a room.
export function taskRoom(item: WorkItem): string {
  return String(item.origin_chat_id ?? item.linked_chat_id ?? "");
}

// An agent's whole list split by room.
export function lanesOf(peerKey: string, agent: string, items: WorkItem[]): AgentLane[] {
  const byRoom = new Map<string, WorkItem[]>();
  for (const item of items) {
    const chat = taskRoom(item);
    if (chat) byRoom.set(chat, [...(byRoom.get(chat) ?? []), item]);
  }
  return [...byRoom].map(([chat, list]) => ({ peerKey, agent, chat, items: list }));
}

const open = (status: unknown) => status !== "completed";

// Groups in the order of `order` (rooms outside it follow, in the order met);
// a room without an open task has no group.
export function activeWork(
  order: string[],
  titleOf: (chat: string) => string,
  lanes: AgentLane[],
  boards: Record<string, RoomBoard | undefined>,
): ActiveRoom[] {
  const byRoom = new Map<string, { task: ActiveTask; at: number }[]>();
  const add = (chat: string, task: ActiveTask, at: number) =>
    byRoom.set(chat, [...(byRoom.get(chat) ?? []), { task, at }]);
  for (const chat of order)
    for (const t of boards[chat]?.tasks ?? [])
      if (open(t.overall)) {
        const holders = [...new Set(t.assignments.map((a) => a.agent || a.peer_id).filter(Boolean))];
        add(
          chat,
          {
            key: `${chat}\u0000board\u0000${t.uid}`,
            subject: t.subject,
            inProgress: t.overall === "in_progress",
            owner: holders.join(", ") || UNASSIGNED,
          },
          Number(t.created_at) || 0,
        );
      }
  for (const lane of lanes)
    for (const i of lane.items)
      if (i.deleted_at == null && open(i.status))
        add(
          lane.chat,
          {
            key: `${lane.chat}\u0000${lane.peerKey}\u0000${i.id}`,
            subject: i.subject,
            inProgress: i.status === "in_progress",
            owner: i.owner || lane.agent || UNASSIGNED,
          },
          Number(i.first_seen_at) || 0,
        );
  const rank = (chat: string) => {
    const at = order.indexOf(chat);
    return at < 0 ? order.length : at;
  };
  return [...byRoom.keys()]
    .map((chat, met) => ({ chat, met }))
    .sort((a, b) => rank(a.chat) - rank(b.chat) || a.met - b.met)
    .map(({ chat }) => ({
      chatId: chat,
      room: titleOf(chat),
      tasks: byRoom
        .get(chat)!
        .map((x, i) => ({ ...x, i }))
        .sort((a, b) => Number(b.task.inProgress) - Number(a.task.inProgress) || a.at - b.at || a.i - b.i)
        .map((x) => x.task),
    }));
}

export const openTaskLabel = (task: string, room: string) => `Open ${task} in ${room}`;
