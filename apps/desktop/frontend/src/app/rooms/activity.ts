// Which agents of a room are in an open turn, and what they are doing, from
// the activity reports the daemon cache keeps per peer.

import type { ActivityKind } from "../../bindings";

export const IDLE_AFTER_MS = 120_000;

export interface ActivityEntry {
  peer: string;
  session: unknown;
  room: unknown;
  activity: unknown;
}

export interface OpenTurn {
  peer: string;
  session: string;
  label: string;
}

export function openTurns(entries: ActivityEntry[], chat: string, now: number): OpenTurn[] {
  const turns = new Map<string, { peer: string; session: string; tools: string[]; at: number }>();
  for (const e of entries) {
    if (String(e.room ?? "") !== chat) continue;
    const report = e.activity as { kind?: ActivityKind; at_epoch_ms?: number } | null;
    const kind = report?.kind;
    if (!kind || typeof kind !== "object") continue;
    const key = `${e.peer}\0${String(e.session ?? "")}`;
    const at = Number(report?.at_epoch_ms) || now;
    const turn = turns.get(key);
    switch (kind.kind) {
      case "turn_started":
        turns.set(key, { peer: e.peer, session: String(e.session ?? ""), tools: [], at });
        break;
      case "tool_call_started":
        if (turn) turns.set(key, { ...turn, tools: [...turn.tools, kind.tool_name], at });
        break;
      case "tool_call_ended":
        if (turn) {
          const i = turn.tools.indexOf(kind.tool_name);
          turns.set(key, { ...turn, tools: i < 0 ? turn.tools : turn.tools.filter((_, j) => j !== i), at });
        }
        break;
      case "turn_ended":
      case "session_ended":
        turns.delete(key);
        break;
      default:
        if (turn) turns.set(key, { ...turn, at });
    }
  }
  return [...turns.values()]
    .filter((t) => now - t.at < IDLE_AFTER_MS)
    .map((t) => ({
      peer: t.peer,
      session: t.session,
      label: t.tools.length
        ? `⚙ ${t.tools[t.tools.length - 1]}${t.tools.length > 1 ? ` (+${t.tools.length - 1})` : ""}`
        : "thinking…",
    }));
}
