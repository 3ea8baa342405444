// A decision on an agent's permission ask handed to the daemon, wherever the
// user took it, and what came of it in words the user can act on: the
// daemon's own text and the ask's id go to the log, not on screen.

import type { RuntimePermissionRecord } from "../../../bindings";
import { api, errorText, failureKind, IpcFailure } from "../../../api";
import { logToDesktop } from "../../../shellWindow";
import { activityCache, hydrateRuntimePermissions } from "../stores/activityCache";
import { targetOf } from "../session/target";
import { NOT_PENDING, type Outcome } from "./decisionNotice";

// `gone`: the daemon holds the ask no more, so there is nothing to bring back.
export type DecisionAnswer = { taken: true } | { taken: false; gone: boolean; text: string };

// Why a decision did not reach the agent; the ask is still waiting.
export function decisionFailureText(e: unknown): string {
  // The daemon out of reach, its answer unreadable, the call refused before it ran: their own sentences.
  if (failureKind(e) !== "command") return errorText(e);
  logToDesktop("warn", `[decision] ${e instanceof Error ? e.message : String(e)}`);
  const kind = e instanceof IpcFailure ? e.err.kind : null;
  if (kind === "NotFound") return "Zel couldn't find the agent that asked. The request is still waiting.";
  if (kind === "NotRunning") return "The agent that asked isn't running. Start it, then decide again.";
  return "Zel couldn't hand your decision to the agent. The request is still waiting: try again, or check Logs.";
}

const stillPending = (peer: string, id: string) =>
  ((activityCache.get().runtimePermissionsByPeer[peer] ?? []) as RuntimePermissionRecord[]).some(
    (r) => r?.request?.id === id && r.status === "pending",
  );

export async function sendDecision(peer: string, requestId: string, outcome: Outcome): Promise<DecisionAnswer> {
  try {
    await api.decideRuntimePermission(targetOf(peer), requestId, outcome);
    return { taken: true };
  } catch (e) {
    if (!(e instanceof IpcFailure && e.err.kind === "Conflict"))
      return { taken: false, gone: false, text: decisionFailureText(e) };
    // The daemon's refusal of a decision: the ask is not pending there. What
    // the agent asks now is read again and the ask leaves with that read;
    // should the daemon still list it as waiting, it is not gone after all.
    const read = await hydrateRuntimePermissions(peer).then(
      () => true,
      () => false,
    );
    if (read && stillPending(peer, requestId)) return { taken: false, gone: false, text: decisionFailureText(e) };
    return { taken: false, gone: true, text: NOT_PENDING };
  }
}
