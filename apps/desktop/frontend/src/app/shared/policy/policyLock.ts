// Settings an administrator or a configuration file fixed: what the page shows
// in place of the user's own choice, and where the lock comes from.

import { setting, SOURCE_LABELS } from "../../../policy";

export interface Lock {
  value: unknown;
  source: string; // what the user reads: "Administrator policy", ...
}

// A setting fixed by policy, with where it comes from; null when the user may change it.
export function policyLock(policy: unknown, key: string): Lock | null {
  const entry = setting(policy, key);
  if (!entry?.locked) return null;
  return { value: entry.effectiveValue, source: SOURCE_LABELS[entry.source ?? ""] ?? entry.source ?? "Managed" };
}

// A switch's shown value: policy wins over what the daemon or user chose.
export function lockedSwitch(policy: unknown, key: string, current: boolean): { on: boolean; lock: Lock | null } {
  const lock = policyLock(policy, key);
  return { on: lock && typeof lock.value === "boolean" ? lock.value : current, lock };
}
