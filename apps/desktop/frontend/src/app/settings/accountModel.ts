// What the Account page shows: the deployment lines, and per account its
// name, badge, kind and the actions it offers.

import type { AccountInfo, DeploymentStatus, ManagedSettingsStatusView } from "../../bindings";
import { POLICY_KEYS, setting, shownServer, SOURCE_LABELS } from "../../policy";

export const DIAGNOSTICS_TEXT =
  "Invalid or unknown managed entries are ignored. The effective fallback remains active.";

export interface DeploymentLines {
  source: string;
  host: string | null;
  managed: boolean;
  diagnostics: string | null;
}

export function deploymentLines(policy: ManagedSettingsStatusView | null): DeploymentLines {
  const server = shownServer(policy);
  const diagnostics = !!policy && (policy.errors.length > 0 || policy.unknownKeys.length > 0);
  return {
    source: server ? (SOURCE_LABELS[server.source] ?? server.source) : "Orvo Cloud default",
    host: server?.host ?? null,
    managed: !!setting(policy, POLICY_KEYS.server)?.locked,
    diagnostics: diagnostics ? DIAGNOSTICS_TEXT : null,
  };
}

export function accountName(a: AccountInfo): string {
  const name = [a.identity?.first_name, a.identity?.last_name].filter(Boolean).join(" ");
  return name || a.identity?.handle || a.profile;
}

// An account whose stored origin conflicts with the server this device now uses.
export function onOtherServer(a: AccountInfo, deployment: DeploymentStatus | null): boolean {
  return !!deployment?.affected_profiles.includes(a.profile);
}

export function accountBadge(a: AccountInfo, otherServer: boolean): string {
  if (otherServer) return "Different server";
  if (a.auth_state === "auth_required") return "Needs sign-in";
  if (a.auth_state === "superseded") return "Signed in on another device";
  return a.signed_in ? "Signed in" : "Signed out";
}

export function accountKind(a: AccountInfo): string {
  return a.auth_kind === "oauth" ? "Orvo ID — session renews automatically" : "API key";
}

// The server an account was stored for, as the user knows it.
export function accountDeployment(a: AccountInfo): string {
  try {
    return new URL(a.base_url).host || "another Orvo server";
  } catch {
    return "another Orvo server";
  }
}

export type AccountAction = "unavailable" | "reconnect" | "signInAgain" | "signOut" | "deleteLocalData";

// An account of another server can only be removed; an expired Orvo ID account
// can be reconnected; a signed-in one can end its session.
export function accountActions(a: AccountInfo, otherServer: boolean): AccountAction[] {
  if (otherServer) return ["unavailable", "deleteLocalData"];
  const actions: AccountAction[] = [];
  if (a.auth_kind === "oauth" && a.auth_state === "auth_required") actions.push("reconnect", "signInAgain");
  if (a.signed_in) actions.push("signOut");
  actions.push("deleteLocalData");
  return actions;
}

export { DELETE_FAILED, deleteConfirmation } from "../shared/session/signInTexts";

export const SIGN_OUT_FAILED =
  "Zel couldn't sign out this account. It may still be stored on this device. Try again or check Logs.";
