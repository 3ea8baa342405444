// What a Work card shows beside its task: the agents' open questions about
// it and the permission requests of the agent working on it.

import type { AgentQuestion, RuntimePermissionRecord } from "../../../bindings";
import { parseQuestionKey } from "../../shared/inbox/inboxItems";

export interface TaskRef {
  peerKey: string;
  taskId: string;
}
export interface TaskQuestion {
  peerKey: string;
  taskId: string;
  question: AgentQuestion;
}

// The open questions of the tasks a card stands for, in the order they were asked.
export function taskQuestions(open: Record<string, unknown>, chat: string, refs: TaskRef[]): TaskQuestion[] {
  const wanted = new Set(refs.map((r) => `${r.peerKey}\0${r.taskId}`));
  const out: TaskQuestion[] = [];
  for (const [key, list] of Object.entries(open)) {
    const at = parseQuestionKey(key);
    if (!at || at.chatId !== chat || !wanted.has(`${at.peerKey}\0${at.taskId}`) || !Array.isArray(list)) continue;
    for (const q of list as AgentQuestion[])
      if (q && typeof q.id === "string") out.push({ peerKey: at.peerKey, taskId: at.taskId, question: q });
  }
  return out;
}

// Pending permission asks of the given agents in this room.
export function taskPermissions(
  byPeer: Record<string, RuntimePermissionRecord[]>,
  chat: string,
  peers: string[],
): { peerKey: string; record: RuntimePermissionRecord }[] {
  return peers.flatMap((peerKey) =>
    (byPeer[peerKey] ?? [])
      .filter((r) => r?.status === "pending" && String(r.request?.chat_id ?? "") === chat)
      .map((record) => ({ peerKey, record })),
  );
}

export { completesTask } from "../../shared/work/laneTasks";
